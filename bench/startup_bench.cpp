// How fast CNFZAM10 comes up and hands over, in a real pseudo-terminal:
//  - start-up: from starting ./CNFZAM10.EXE to the complete main menu on the
//    terminal;
//  - hand-over: from F10 at the menu to the complete screen of the next
//    program (ZAM.EXE here is CNFZAM10 itself, so the next program's screen is
//    the main menu again, drawn over the saving notice).
// The terminal output is followed by a small screen model (cursor moves, SGR
// ignored, UTF-8 text) and compared with the menu the headless backend draws.
//
//   bench_startup_bench [BINDIR] [RUNS]     (BINDIR: beside this program)
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "config/main_menu.hpp"
#include "fileservices/file_services.hpp"
#include "platform/headless/headless.hpp"
#include "platform/host/host_config.hpp"
#include "platform/pc.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRows = 25;
constexpr int kCols = 80;
// Each follow() call gets this limit afresh, so start-up and hand-over may each take 5000 ms
// before a run counts as failed.
constexpr int kDeadlineMs = 5000;

// The screen as the terminal would show it: one code point a cell.
class TerminalModel {
 public:
  TerminalModel() { clear(); }

  // The parser's state lives in members, so an escape sequence or UTF-8 character cut in two by a
  // read goes on with the next call. The cast keeps bytes from 0x80 up positive for the
  // comparisons in step().
  void feed(const char* bytes, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) step(static_cast<unsigned char>(bytes[i]));
  }
  // Rows count from 0 here. Trailing blanks are kept, so shows() compares the full 80 columns.
  std::string row(int r) const {
    std::string text;
    for (int c = 0; c < kCols; ++c) append_utf8(text, cells_[static_cast<std::size_t>(r * kCols + c)]);
    return text;
  }
  // Replies the program may wait for (cursor position, device attributes).
  std::string take_replies() { return std::exchange(replies_, {}); }

 private:
  enum class State { kText, kEsc, kCsi, kOsc, kOscEsc, kCharset };

  void clear() { cells_.fill(' '); }

  // For example U+2554 takes the three-byte branch: 0xE0 | 2, 0x80 | 0x15, 0x80 | 0x14, giving E2
  // 95 94.
  static void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }

  // The bounds test is needed because H, G and d can place the cursor outside the grid. In the
  // last column the cursor stays put, so the next character overwrites the same cell.
  void put(char32_t cp) {
    if (row_ >= 0 && row_ < kRows && col_ >= 0 && col_ < kCols) {
      cells_[static_cast<std::size_t>(row_ * kCols + col_)] = cp;
    }
    if (col_ < kCols - 1) ++col_;  // autowrap is off
  }

  // A missing parameter and a zero both yield the fallback: CSI H goes to row_ 0, col_ 0, and CSI
  // 5 H to row_ 4, col_ 0.
  int param(std::size_t i, int fallback) const {
    return i < params_.size() && params_[i] > 0 ? params_[i] : fallback;
  }

  void csi(char final) {
    if (private_) return;  // modes (alternate screen, cursor, wrap)
    switch (final) {
      case 'H':
      case 'f':
        row_ = param(0, 1) - 1;
        col_ = param(1, 1) - 1;
        break;
      case 'A':
        row_ = std::max(0, row_ - param(0, 1));
        break;
      case 'B':
        row_ = std::min(kRows - 1, row_ + param(0, 1));
        break;
      case 'C':
        col_ = std::min(kCols - 1, col_ + param(0, 1));
        break;
      case 'D':
        col_ = std::max(0, col_ - param(0, 1));
        break;
      case 'G':
        col_ = param(0, 1) - 1;
        break;
      case 'd':
        row_ = param(0, 1) - 1;
        break;
      case 'J':
        // The cells are blanked but the cursor stays where it was.
        if (param(0, 0) == 2 || param(0, 0) == 3) clear();
        break;
      case 'K':
        for (int c = (param(0, 0) == 0 ? col_ : 0); c < kCols; ++c) {
          if (row_ >= 0 && row_ < kRows) cells_[static_cast<std::size_t>(row_ * kCols + c)] = ' ';
        }
        break;
      case 'X':
        // Blanks cells from the cursor on without moving it, cut off at the right edge: at col_ 78
        // a count of 5 clears columns 78 and 79.
        for (int c = col_; c < std::min(kCols, col_ + param(0, 1)); ++c) {
          cells_[static_cast<std::size_t>(row_ * kCols + c)] = ' ';
        }
        break;
      case 'n':
        // The report is 1-based, as the terminal protocol has it, while row_ and col_ count from
        // 0. follow() sends it back to the program.
        if (param(0, 0) == 6)
          replies_ += "\x1b[" + std::to_string(row_ + 1) + ";" + std::to_string(col_ + 1) + "R";
        break;
      case 'c':
        replies_ += "\x1b[?1;2c";
        break;
      default:
        break;
    }
  }

  // Takes one byte at a time. Text is drawn at once, whereas a CSI sequence is gathered in params_
  // and private_ and acted on when its final byte arrives.
  void step(unsigned char b) {
    switch (state_) {
      case State::kText:
        if (b == 0x1B) {
          state_ = State::kEsc;
        } else if (b == '\r') {
          col_ = 0;
        } else if (b == '\n') {
          row_ = std::min(kRows - 1, row_ + 1);
        } else if (b == '\b') {
          col_ = std::max(0, col_ - 1);
        } else if (b < 0x20) {
          // other controls (bell) draw nothing
        } else if (pending_ > 0 && (b & 0xC0) == 0x80) {
          // Each continuation byte adds six bits, and the character is drawn once none is pending.
          // E2 95 94 runs through cp_ 0x2, 0x95 and 0x2554.
          cp_ = (cp_ << 6) | (b & 0x3F);
          if (--pending_ == 0) put(cp_);
        } else if (b >= 0xF0) {
          cp_ = b & 0x07;
          pending_ = 3;
        } else if (b >= 0xE0) {
          cp_ = b & 0x0F;
          pending_ = 2;
        } else if (b >= 0xC0) {
          cp_ = b & 0x1F;
          pending_ = 1;
        } else {
          // An ordinary character abandons a UTF-8 sequence that was still waiting for bytes.
          pending_ = 0;
          put(b);
        }
        break;
      case State::kEsc:
        if (b == '[') {
          state_ = State::kCsi;
          // Starting with one zero gives back() an element for the first digit to build on.
          // "12;40" ends as {12, 40}.
          params_.assign(1, 0);
          private_ = false;
        } else if (b == ']') {
          state_ = State::kOsc;
        } else if (b == '(' || b == ')') {
          state_ = State::kCharset;
        } else {
          if (b == 'c') clear();
          state_ = State::kText;
        }
        break;
      case State::kCsi:
        if (b >= '0' && b <= '9') {
          params_.back() = params_.back() * 10 + (b - '0');
        } else if (b == ';') {
          params_.push_back(0);
        } else if (b == '?' || b == '>' || b == '=' || b == ' ' || b == '!') {
          // A space, as in the cursor shape sequence CSI n SP q, does not mark the sequence
          // private; the other four characters do, and csi() then ignores it.
          private_ = private_ || b != ' ';
        } else if (b >= 0x40 && b <= 0x7E) {
          csi(static_cast<char>(b));
          state_ = State::kText;
        }
        break;
      case State::kOsc:
        // The string's text is swallowed so that it never reaches the cells. It ends at BEL, or at
        // ESC together with the byte after it.
        if (b == 0x07) state_ = State::kText;
        if (b == 0x1B) state_ = State::kOscEsc;
        break;
      case State::kOscEsc:
        state_ = State::kText;
        break;
      // Swallows the one byte that names the character set; otherwise the B of ESC ( B would be
      // drawn as text.
      case State::kCharset:
        state_ = State::kText;
        break;
    }
  }

  std::array<char32_t, kRows * kCols> cells_{};
  int row_ = 0;
  int col_ = 0;
  State state_ = State::kText;
  std::vector<int> params_;
  bool private_ = false;
  char32_t cp_ = 0;
  int pending_ = 0;
  std::string replies_;
};

// The main menu as the program shows it at its prompt (the entry field
// included), row by row in UTF-8: the menu run headless in an empty package
// directory until it waits for the first key.
std::vector<std::string> expected_menu(const fs::path& empty_package) {
  // The working directory belongs to the whole process, so it is remembered here and put back once
  // the menu has run.
  const fs::path back = fs::current_path();
  fs::current_path(empty_package);
  zam::platform::set_host_config(zam::platform::parse_host_config("SOUND = OFF\n", empty_package.string()));
  zam::headless::HeadlessSession session;
  try {
    // No key is queued, so the menu's wait for one throws ScriptExhausted, which ends the call
    // with the finished screen still in place.
    zam::config::MAIN_MENU();
  } catch (const zam::headless::ScriptExhausted&) {
    // waiting at the prompt: the screen is complete
  }
  int status = 0;
  zam::files::close_all_files(status);
  fs::current_path(back);
  std::vector<std::string> rows;
  // Screen rows 1 to 25 land at indexes 0 to 24, matching TerminalModel::row() in shows().
  for (int r = 1; r <= kRows; ++r) rows.push_back(zam::headless::HeadlessBackend::row_text(r));
  return rows;
}

// Nothing is released automatically: each started child has to be handed to stop(), which ends the
// process and closes the terminal.
struct Child {
  pid_t pid = -1;
  int master = -1;
};

Child start(const fs::path& package) {
  Child child;
  winsize size{};
  size.ws_row = kRows;
  size.ws_col = kCols;
  child.pid = forkpty(&child.master, nullptr, nullptr, &size);
  // The child leaves by _exit if anything fails, so it does not flush the parent's copied output
  // buffers or run its exit handlers. The fixed TERM keeps the output independent of the terminal
  // the benchmark is run from.
  if (child.pid == 0) {
    if (chdir(package.c_str()) != 0) _exit(127);
    setenv("TERM", "xterm-256color", 1);
    execl("./CNFZAM10.EXE", "./CNFZAM10.EXE", static_cast<char*>(nullptr));
    _exit(127);
  }
  return child;
}

void stop(Child& child) {
  if (child.pid > 0) {
    kill(child.pid, SIGTERM);
    // Drain so the program is never blocked writing while it ends.
    char buffer[4096];
    // At most 200 polls of 10 ms each, about two seconds. A read that yields nothing means the
    // program's side of the terminal has closed, so the wait that follows can block.
    for (int i = 0; i < 200; ++i) {
      int status = 0;
      if (waitpid(child.pid, &status, WNOHANG) == child.pid) break;
      pollfd fd{child.master, POLLIN, 0};
      if (poll(&fd, 1, 10) > 0 && read(child.master, buffer, sizeof buffer) <= 0) {
        waitpid(child.pid, &status, 0);
        break;
      }
    }
  }
  if (child.master >= 0) close(child.master);
  // With both members back at -1, a second stop() does nothing.
  child = Child{};
}

bool shows(const TerminalModel& model, const std::vector<std::string>& rows) {
  for (int r = 0; r < kRows; ++r) {
    if (model.row(r) != rows[static_cast<std::size_t>(r)]) return false;
  }
  return true;
}

// The name the process runs under: exec sets it from the program's file name.
std::string command_of(const Child& child) {
  // If the process has gone, the name stays empty and matches no program.
  std::ifstream in("/proc/" + std::to_string(child.pid) + "/comm");
  std::string name;
  std::getline(in, name);
  return name;
}

// Reads the program's output into the model until the predicate holds.
template <typename Predicate>
bool follow(Child& child, TerminalModel& model, Predicate done) {
  // One deadline covers the whole call, so a program that keeps writing without reaching the
  // expected screen still runs out of time.
  const auto deadline = Clock::now() + std::chrono::milliseconds(kDeadlineMs);
  char buffer[16384];
  // The predicate is tried before the first read and again after each chunk, so the time measured
  // ends with the read that completed the screen.
  while (!done(model)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd fd{child.master, POLLIN, 0};
    // A timeout or an interrupted poll goes round again, and the check of the time left decides
    // whether to give up.
    if (poll(&fd, 1, static_cast<int>(left)) <= 0) continue;
    const ssize_t n = read(child.master, buffer, sizeof buffer);
    if (n <= 0) return false;
    model.feed(buffer, static_cast<std::size_t>(n));
    const std::string replies = model.take_replies();
    // Replies go out before the next wait, since the program may hold back its output until it has
    // them.
    if (!replies.empty() && write(child.master, replies.data(), replies.size()) < 0) return false;
  }
  return true;
}

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Returns an empty path if the directory cannot be made. The programs are links, so removing the
// package later leaves the real binary alone.
fs::path make_package(const fs::path& bin) {
  std::string pattern = (fs::temp_directory_path() / "zam-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return {};
  const fs::path dir = pattern;
  fs::create_symlink(bin / "cnfzam10", dir / "CNFZAM10.EXE");
  fs::create_symlink(bin / "cnfzam10", dir / "ZAM.EXE");  // the next program is CNFZAM10 again
  // The temporary stream closes at the end of this statement, so the file is complete before any
  // program starts.
  std::ofstream(dir / "HOST.CNF") << "SOUND = OFF\nSET_CLOCK = NO\nLPT1 = FILE:LPT1.PRN\n";
  return dir;
}

void print_figures(const char* what, std::vector<double> ms, int failures) {
  if (ms.empty()) {
    std::printf("%-44s no successful run (%d failed)\n", what, failures);
    return;
  }
  std::sort(ms.begin(), ms.end());
  // The index is rounded down and nothing is interpolated: with 30 runs the median is ms[14] and
  // p90 is ms[26], from 26.1.
  const auto at = [&](double q) {
    return ms[static_cast<std::size_t>(q * static_cast<double>(ms.size() - 1))];
  };
  std::printf("%-44s median %7.2f ms  min %7.2f  p90 %7.2f  max %7.2f  (%zu runs%s)\n", what, at(0.5),
              ms.front(), at(0.9), ms.back(), ms.size(), failures ? ", some failed" : "");
}

}  // namespace

int main(int argc, char** argv) {
  fs::path bin = argc > 1 ? fs::path(argv[1]) : fs::read_symlink("/proc/self/exe").parent_path();
  // Text that is not a number reads as 0 and is raised to one run.
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 30;
  // The links are made in another directory, where a relative target would no longer lead to the
  // binary.
  bin = fs::absolute(bin);
  if (!fs::exists(bin / "cnfzam10")) {
    std::printf("startup_bench: %s/cnfzam10 is not built; nothing measured\n", bin.c_str());
    return 0;
  }
  signal(SIGPIPE, SIG_IGN);
  const fs::path scratch = make_package(bin);
  if (scratch.empty()) return 1;
  // The reference screen is drawn once, before any timing, in a package of its own that is then
  // removed.
  const std::vector<std::string> menu = expected_menu(scratch);
  std::error_code ignored;
  fs::remove_all(scratch, ignored);

  std::vector<double> startup;
  std::vector<double> handover;
  int startup_failures = 0;
  int handover_failures = 0;
  for (int run = 0; run < runs; ++run) {
    // A new package for each run keeps files written by one run from affecting the next.
    const fs::path package = make_package(bin);
    if (package.empty()) return 1;
    TerminalModel model;
    // The clock starts before the fork, so process creation and exec are part of the start-up
    // figure.
    const auto started = Clock::now();
    Child child = start(package);
    if (follow(child, model, [&](const TerminalModel& m) { return shows(m, menu); })) {
      startup.push_back(ms_since(started));
      const auto pressed = Clock::now();
      const char f10[] = "\x1b[21~";
      // The size less one leaves out the terminating NUL: five bytes are sent.
      bool ok = write(child.master, f10, sizeof f10 - 1) == static_cast<ssize_t>(sizeof f10 - 1);
      // Done when ./ZAM.EXE runs in place of CNFZAM10 and its menu is whole.
      ok = ok && follow(child, model, [&](const TerminalModel& m) {
             // The menu alone would not do, because the model still holds the old one when this
             // wait begins and the test would pass at once.
             return command_of(child) == "ZAM.EXE" && shows(m, menu);
           });
      if (ok) {
        handover.push_back(ms_since(pressed));
      } else {
        ++handover_failures;
      }
    } else {
      // Without a menu F10 is not sent, so such a run adds nothing to either hand-over count.
      ++startup_failures;
    }
    // True just when the first run has failed: one run counted, and that one a failure. Later
    // failures print no screen.
    if (startup.size() + static_cast<std::size_t>(startup_failures) == 1 && startup_failures == 1) {
      std::printf("the first run never showed the menu; the terminal showed:\n");
      for (int r = 0; r < kRows; ++r) std::printf("|%s|\n", model.row(r).c_str());
    }
    // The program is stopped before its working directory is removed.
    stop(child);
    fs::remove_all(package, ignored);
  }
  std::printf("CNFZAM10 in an 80 x 25 pseudo-terminal, %d runs (target: both under 20 ms)\n", runs);
  print_figures("start-up to the complete main menu:", startup, startup_failures);
  print_figures("hand-over F10 -> next program's screen:", handover, handover_failures);
  // A missed target does not change the exit status; the 20 ms is printed for the reader to
  // compare.
  return 0;
}
