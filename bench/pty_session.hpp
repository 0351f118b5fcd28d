// A program of ours on a pseudo-terminal, seen from the terminal's side: the
// benchmarks start it under forkpty, type bytes at it and read back what it
// writes, interpreted into an 80 x 25 grid of code page 437 characters so a
// benchmark can tell when the screen it expects has fully arrived.
//
// The reader understands what the terminal backend sends: cursor positioning
// (CSI row;col H), clearing (CSI 2J), colours (CSI ... m, ignored), cursor
// showing and hiding (CSI ?25h / ?25l), the alternate screen (CSI ?1049h/l),
// cursor shape (CSI n SP q, ignored) and UTF-8 glyphs; autowrap is off.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

#include "platform/cp437.hpp"

namespace zam::bench {

using Clock = std::chrono::steady_clock;

class ScreenReader {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;

  ScreenReader() { clear(); }

  void feed(std::string_view bytes) {
    for (const char byte : bytes) step(static_cast<std::uint8_t>(byte));
  }
  // The code page 437 character at row, col (1-based).
  std::uint8_t at(int row, int col) const {
    return cells_[static_cast<std::size_t>((row - 1) * kCols + (col - 1))];
  }
  std::string row_text(int row) const {
    std::string text;
    for (int c = 1; c <= kCols; ++c) text.push_back(static_cast<char>(at(row, c)));
    return text;
  }
  int cursor_row() const { return row_; }
  int cursor_col() const { return col_; }
  bool cursor_visible() const { return cursor_visible_; }
  bool on_alternate_screen() const { return alternate_; }

 private:
  enum class State { kText, kEsc, kCsi, kUtf8 };

  void clear() { cells_.fill(' '); }

  void put(std::uint8_t ch) {
    if (row_ >= 1 && row_ <= kRows && col_ >= 1 && col_ <= kCols) {
      cells_[static_cast<std::size_t>((row_ - 1) * kCols + (col_ - 1))] = ch;
    }
    if (col_ < kCols) ++col_;  // autowrap off: the last column keeps the cursor
  }

  void csi(char final_byte) {
    if (final_byte == 'H') {
      int row = 0, col = 0;
      const std::size_t semi = params_.find(';');
      row = std::atoi(params_.substr(0, semi).c_str());
      if (semi != std::string::npos) col = std::atoi(params_.substr(semi + 1).c_str());
      row_ = row > 0 ? row : 1;
      col_ = col > 0 ? col : 1;
    } else if (final_byte == 'J' && params_ == "2") {
      clear();
    } else if (final_byte == 'h' || final_byte == 'l') {
      const bool set = final_byte == 'h';
      if (params_ == "?25") cursor_visible_ = set;
      if (params_ == "?1049") {
        alternate_ = set;
        clear();
      }
    }
  }

  void step(std::uint8_t b) {
    switch (state_) {
      case State::kText:
        if (b == 0x1B) {
          state_ = State::kEsc;
        } else if (b >= 0xC0) {
          code_ = b >= 0xF0 ? (b & 0x07) : b >= 0xE0 ? (b & 0x0F) : (b & 0x1F);
          need_ = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
          state_ = State::kUtf8;
        } else if (b == '\r') {
          col_ = 1;
        } else if (b == '\n') {
          if (row_ < kRows) ++row_;
        } else if (b >= 0x20 && b < 0x7F) {
          put(b);
        }
        break;
      case State::kUtf8: {
        code_ = (code_ << 6) | (b & 0x3F);
        if (--need_ == 0) {
          const int ch = platform::unicode_to_cp437(static_cast<char32_t>(code_));
          put(static_cast<std::uint8_t>(ch < 0 ? '?' : ch));
          state_ = State::kText;
        }
        break;
      }
      case State::kEsc:
        if (b == '[') {
          params_.clear();
          state_ = State::kCsi;
        } else {
          state_ = State::kText;  // ESC > and the like: nothing to show
        }
        break;
      case State::kCsi:
        if (b >= 0x40 && b <= 0x7E) {
          csi(static_cast<char>(b));
          state_ = State::kText;
        } else if (b != ' ') {
          params_.push_back(static_cast<char>(b));
        }
        break;
    }
  }

  std::array<std::uint8_t, kRows * kCols> cells_{};
  State state_ = State::kText;
  std::string params_;
  std::uint32_t code_ = 0;
  int need_ = 0;
  int row_ = 1, col_ = 1;
  bool cursor_visible_ = true;
  bool alternate_ = false;
};

// A child on a pseudo-terminal of 80 x 25 (or the size given).
class PtySession {
 public:
  // Runs body() in the child (it must not return) on a fresh terminal.
  bool start(const std::function<void()>& body, int rows = 25, int cols = 80) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) return false;
    if (pid_ == 0) {
      body();
      _exit(127);
    }
    // Never blocked on a full input queue while the program waits to write.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    return true;
  }

  ~PtySession() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }

  pid_t pid() const { return pid_; }
  ScreenReader& screen() { return screen_; }

  void type(std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
      } else {
        // The terminal's input queue is full: let the program read on.
        drain(5);
      }
    }
  }

  void resize(int rows, int cols) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    ioctl(master_, TIOCSWINSZ, &size);
  }

  // Reads what the program writes until done() holds; false after the deadline
  // or when the program has gone. bytes_read counts everything read.
  bool read_until(const std::function<bool()>& done,
                  std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto deadline = Clock::now() + limit;
    while (!done()) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      if (!drain(static_cast<int>(left))) return done();
    }
    return true;
  }

  // Reads until the program has written nothing for quiet_ms.
  void settle(int quiet_ms) {
    for (;;) {
      const std::size_t before = bytes_read;
      if (!drain(quiet_ms) || bytes_read == before) return;
    }
  }

  // Waits for the program's end; its exit status, or -1.
  int wait_exit(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
      int status = 0;
      const pid_t got = waitpid(pid_, &status, WNOHANG);
      if (got == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      drain(10);
    }
    return -1;
  }

  std::size_t bytes_read = 0;

 private:
  // One read of what is there, waiting at most timeout_ms; false at the end.
  bool drain(int timeout_ms) {
    pollfd p{master_, POLLIN, 0};
    const int ready = poll(&p, 1, timeout_ms);
    if (ready <= 0) return ready == 0;
    char buffer[8192];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    bytes_read += static_cast<std::size_t>(n);
    screen_.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    return true;
  }

  int master_ = -1;
  pid_t pid_ = -1;
  ScreenReader screen_;
};

// The folder of this program (build/bin), where the other programs are.
inline std::string bin_dir() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  std::string dir(path, static_cast<std::size_t>(n));
  return dir.substr(0, dir.rfind('/'));
}

}  // namespace zam::bench
