// Key to screen, end to end through a pseudo-terminal: the time from a key's
// bytes being written to the terminal until the updated screen has been read
// back from it, and the bytes that update takes. Two real programs:
//  - the line editor (SINPUT) over the CNFZAM10 main menu on the terminal
//    backend, typing one character after another into a 60-character field;
//  - zam-termcheck, which names every key it gets on the bottom rows.
// Last, how long a lone Esc takes to count as the Esc key.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/pty_session.hpp"
#include "config/main_menu.hpp"
#include "platform/host/host_config.hpp"
#include "platform/keys.hpp"
#include "platform/pc.hpp"
#include "platform/terminal/key_decoder.hpp"
#include "platform/terminal/terminal_backend.hpp"
#include "ui/line_editor.hpp"
#include "ui/screen_primitives.hpp"

namespace {

using zam::bench::Clock;
using zam::bench::PtySession;

constexpr int kKeys = 1000;
constexpr int kFieldRow = 22;
constexpr int kFieldCol = 10;
constexpr int kFieldWidth = 60;
constexpr int kCharsPerField = 55;  // then Enter, and the next field starts empty
constexpr int kAnyPrintable = 1 | 2 | 4 | 32;
constexpr double kTargetMs = 1.0;
constexpr std::size_t kTargetBytes = 64;

struct Figures {
  std::vector<double> ms;
  std::vector<std::size_t> bytes;
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

std::size_t median(std::vector<std::size_t> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// bytes_target: whether the update is the one-character field change the
// byte target is for.
void report(const char* what, const Figures& f, bool bytes_target) {
  const double worst = f.ms.empty() ? 0 : *std::max_element(f.ms.begin(), f.ms.end());
  std::vector<double> sorted = f.ms;
  std::sort(sorted.begin(), sorted.end());
  const double p99 = sorted.empty() ? 0 : sorted[sorted.size() * 99 / 100];
  const std::size_t most = f.bytes.empty() ? 0 : *std::max_element(f.bytes.begin(), f.bytes.end());
  std::printf("%s, %zu keys:\n", what, f.ms.size());
  std::printf(
      "  key to screen      median %6.3f ms  99%% %6.3f ms  worst %6.3f ms  (target: median under %.0f ms) "
      "%s\n",
      median(f.ms), p99, worst, kTargetMs, median(f.ms) < kTargetMs ? "ok" : "MISSED");
  std::printf("  bytes for the key  median %6zu     worst %6zu", median(f.bytes), most);
  if (bytes_target)
    std::printf("        (target: at most %zu) %s", kTargetBytes, most <= kTargetBytes ? "ok" : "MISSED");
  std::printf("\n");
}

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The child: the main menu and a field edited again and again until Esc.
[[noreturn]] void field_editor_program() {
  zam::platform::HostConfig config;
  config.sound = zam::platform::SoundMode::kOff;
  zam::platform::set_host_config(config);
  zam::terminal::TerminalBackend terminal;
  if (terminal.start() != 0) _exit(10);
  zam::config::DRAW_MAIN_MENU();
  for (;;) {
    std::string text(kFieldWidth, ' ');
    int active = 0;
    int exit_code = 0;
    zam::platform::set_cursor_position(kFieldRow, kFieldCol);
    zam::ui::SINPUT(text, active, kAnyPrintable, 0, zam::ui::kAttrField, exit_code);
    if (exit_code != 13) break;
  }
  terminal.shutdown();
  _exit(0);
}

bool field_editor(Figures& figures, double& esc_ms) {
  PtySession pty;
  if (!pty.start(field_editor_program)) return false;
  auto& screen = pty.screen();
  const auto empty_field = [&] {
    return screen.at(kFieldRow, kFieldCol) == '_' && screen.cursor_visible() &&
           screen.cursor_row() == kFieldRow && screen.cursor_col() == kFieldCol;
  };
  if (!pty.read_until(empty_field)) return false;
  for (int i = 0; i < kKeys; ++i) {
    const int at = i % kCharsPerField;
    if (i > 0 && at == 0) {
      pty.type("\r");
      if (!pty.read_until(empty_field)) return false;
    }
    const char ch = static_cast<char>('a' + i % 26);
    const std::size_t before = pty.bytes_read;
    const auto start = Clock::now();
    pty.type(std::string(1, ch));
    const bool shown = pty.read_until([&] {
      return screen.at(kFieldRow, kFieldCol + at) == static_cast<std::uint8_t>(ch) &&
             screen.cursor_visible() && screen.cursor_col() == kFieldCol + at + 1;
    });
    if (!shown) return false;
    figures.ms.push_back(ms_since(start));
    figures.bytes.push_back(pty.bytes_read - before);
  }
  // A lone Esc ends the edit, and the program with it: the alternate screen goes.
  const auto start = Clock::now();
  pty.type("\x1b");
  if (!pty.read_until([&] { return !screen.on_alternate_screen(); })) return false;
  esc_ms = ms_since(start);
  return pty.wait_exit() == 0;
}

std::string number(int n, int width) {
  char digits[12];
  std::string text(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
  while (static_cast<int>(text.size()) < width) text.insert(text.begin(), ' ');
  return text;
}

// zam-termcheck's line for its count-th key.
std::string termcheck_line(int count, char ch) {
  const zam::platform::Key key = zam::platform::keys::key_for_char(static_cast<std::uint8_t>(ch));
  std::string line = "Key " + number(count, 4) + ":  character " + number(key.ch, 3) + "  scan code " +
                     number(key.scan, 3) + "  shows  " + std::string(1, ch);
  line.resize(80, ' ');
  return line;
}

bool termcheck(Figures& figures, const std::string& program, const std::string& dir) {
  PtySession pty;
  const bool started = pty.start([&] {
    if (chdir(dir.c_str()) != 0) _exit(11);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(12);
  });
  if (!started) return false;
  auto& screen = pty.screen();
  if (!pty.read_until([&] { return screen.row_text(21).rfind("Press keys", 0) == 0; })) return false;
  pty.settle(50);
  for (int i = 0; i < kKeys; ++i) {
    const char ch = static_cast<char>('a' + i % 26);
    const std::string want = termcheck_line(i + 1, ch);
    const std::size_t before = pty.bytes_read;
    const auto start = Clock::now();
    pty.type(std::string(1, ch));
    if (!pty.read_until([&] { return screen.row_text(24) == want; })) return false;
    figures.ms.push_back(ms_since(start));
    figures.bytes.push_back(pty.bytes_read - before);
  }
  pty.type("\x1b\x1b");
  return pty.wait_exit() == 0;
}

}  // namespace

int main() {
  Figures editor;
  double esc_ms = 0;
  if (!field_editor(editor, esc_ms)) {
    std::printf("key latency: the line editor did not answer as expected\n");
    return 1;
  }
  report("line editor (SINPUT) over the main menu, one character typed", editor, true);
  std::printf("  lone Esc to screen %6.1f ms  (recognised after %d ms without a further byte)\n", esc_ms,
              zam::platform::kDefaultEscDelayMs);

  char dir_template[] = "/tmp/zam-key-latency-XXXXXX";
  const char* dir = mkdtemp(dir_template);
  if (dir == nullptr) return 1;
  Figures check;
  const bool ok = termcheck(check, zam::bench::bin_dir() + "/zam-termcheck", dir);
  rmdir(dir);
  if (!ok) {
    std::printf("key latency: zam-termcheck did not answer as expected\n");
    return 1;
  }
  report("zam-termcheck naming each key (three rows change)", check, false);
  return 0;
}
