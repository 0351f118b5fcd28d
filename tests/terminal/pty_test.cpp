// The real backend under a pseudo-terminal, read back through libvterm: the
// glyphs, colours and blink a terminal receives, keys going the other way,
// and the terminal given back when the program ends.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "platform/host/host_config.hpp"
#include "platform/pc.hpp"
#include "platform/terminal/terminal_backend.hpp"

namespace zam::terminal {
namespace {

// The program side's terminal, without sound; exit status 10 if it cannot start.
void start_silent(TerminalBackend& terminal) {
  platform::HostConfig config;
  config.sound = platform::SoundMode::kOff;
  platform::set_host_config(config);
  if (terminal.start() != 0) _exit(10);
}

// The program side: what runs in the child on the pseudo-terminal.
[[noreturn]] void run_program() {
  TerminalBackend terminal;
  start_silent(terminal);
  platform::WRITE_TEXT("\xC9\xCD\xBB Box", 1, 1, 63);
  platform::WRITE_TEXT("Working", 2, 1, 143);
  platform::WRITE_TEXT(
      "\x9C"
      "12",
      3, 5, 0x1E);
  platform::set_cursor_position(5, 10);
  int ch = 0, scan = 0;
  platform::WAIT_KEY(ch, scan);
  platform::WRITE_TEXT("key " + std::to_string(ch) + "/" + std::to_string(scan), 4, 1, 7);
  platform::WAIT_KEY(ch, scan);
  terminal.shutdown();
  _exit(0);
}

// A program that shows a box and reads keys until 'q'; with ignore_hangup it
// was started the way nohup starts a program.
[[noreturn]] void run_until_q(bool ignore_hangup) {
  if (ignore_hangup) signal(SIGHUP, SIG_IGN);
  TerminalBackend terminal;
  start_silent(terminal);
  platform::WRITE_TEXT("\xC9\xCD\xBB Waiting", 1, 1, 63);
  int ch = 0, scan = 0;
  while (ch != 'q') platform::WAIT_KEY(ch, scan);
  terminal.shutdown();
  _exit(0);
}

// A program without a controlling terminal (so a hang-up sends it no SIGHUP)
// whose own SIGHUP handler, installed over the terminal's as the file
// services install theirs, ends it with status 42.
[[noreturn]] void run_with_own_hangup_handler() {
  // Giving up the controlling terminal sends the session SIGHUP once.
  signal(SIGHUP, SIG_IGN);
  if (ioctl(0, TIOCNOTTY) != 0) _exit(11);
  signal(SIGHUP, SIG_DFL);
  TerminalBackend terminal;
  start_silent(terminal);
  signal(SIGHUP, [](int) { _exit(42); });
  platform::WRITE_TEXT("\xC9\xCD\xBB Waiting", 1, 1, 63);
  int ch = 0, scan = 0;
  for (;;) platform::WAIT_KEY(ch, scan);
}

class PtyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vt = vterm_new(25, 80);
    vterm_set_utf8(vt, 1);
    screen = vterm_obtain_screen(vt);
    vterm_screen_enable_altscreen(screen, 1);
    vterm_screen_reset(screen, 1);
  }
  void TearDown() override {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (master >= 0) close(master);
    if (vt != nullptr) vterm_free(vt);
  }

  VTermScreenCell cell(int row, int col) {
    VTermScreenCell c{};
    vterm_screen_get_cell(screen, VTermPos{row - 1, col - 1}, &c);
    return c;
  }

  // Runs child (which never returns) on a new 80 x 25 pseudo-terminal.
  bool start_child(const std::function<void()>& child) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid == 0) {
      child();
      _exit(127);
    }
    return pid > 0;
  }

  // Feeds what the program writes into libvterm until done() holds or 10 s pass.
  bool read_until(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 50) > 0) {
        char buf[4096];
        const ssize_t n = read(master, buf, sizeof buf);
        if (n > 0) {
          vterm_input_write(vt, buf, static_cast<size_t>(n));
        } else {
          usleep(10000);  // the program closed the terminal; it may still be ending
        }
      }
    }
    return true;
  }

  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  int master = -1;
  pid_t pid = -1;
};

TEST_F(PtyTest, GlyphsColoursBlinkAndKeysThroughARealTerminal) {
  ASSERT_TRUE(start_child([] { run_program(); }));

  ASSERT_TRUE(read_until([&] { return cell(3, 5).chars[0] == 0xA3; })) << "the screen never arrived";
  EXPECT_EQ(cell(1, 1).chars[0], 0x2554u);
  EXPECT_EQ(cell(1, 2).chars[0], 0x2550u);
  EXPECT_EQ(cell(1, 5).chars[0], static_cast<uint32_t>('B'));

  // 63: bright white (15) on cyan (6).
  const VTermScreenCell frame = cell(1, 1);
  ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&frame.fg));
  EXPECT_EQ(frame.fg.indexed.idx, 15);
  EXPECT_EQ(frame.bg.indexed.idx, 6);
  EXPECT_EQ(frame.attrs.blink, 0u);
  // 143: blinking bright white on black.
  const VTermScreenCell working = cell(2, 1);
  EXPECT_EQ(working.attrs.blink, 1u);
  EXPECT_EQ(working.fg.indexed.idx, 15);
  EXPECT_EQ(working.bg.indexed.idx, 0);
  // 0x1E: yellow (DOS 14, ANSI bright 3) on blue (DOS 1, ANSI 4).
  EXPECT_EQ(cell(3, 5).fg.indexed.idx, 11);
  EXPECT_EQ(cell(3, 5).bg.indexed.idx, 4);

  // Alt+I arrives as the PC gives it.
  ASSERT_EQ(write(master, "\x1bi", 2), 2);
  ASSERT_TRUE(read_until([&] { return cell(4, 5).chars[0] == '0'; }));
  std::string row4;
  for (int c = 1; c <= 8; ++c) row4.push_back(static_cast<char>(cell(4, c).chars[0]));
  EXPECT_EQ(row4, "key 0/23");

  // Ending the program leaves the alternate screen: the shell's blank screen is back.
  ASSERT_EQ(write(master, "q", 1), 1);
  EXPECT_TRUE(read_until([&] { return cell(1, 1).chars[0] != 0x2554u; }));
  int status = -1;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  pid = -1;
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Whatever ends the program gives the terminal back: cooked mode, the shell's
// screen. Crash signals sent from outside (no fault behind them) end it too,
// and a signal the program was started to ignore leaves it running, raw.
TEST_F(PtyTest, SignalsThatEndTheProgramGiveTheTerminalBack) {
  struct Case {
    int signal;
    bool ignore_hangup;
    bool ends;
  };
  const Case cases[] = {
      {SIGTERM, false, true}, {SIGHUP, false, true}, {SIGQUIT, false, true}, {SIGSEGV, false, true},
      {SIGBUS, false, true},  {SIGFPE, false, true}, {SIGILL, false, true},  {SIGHUP, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(strsignal(c.signal) + std::string(c.ignore_hangup ? " (ignored)" : ""));
    vterm_screen_reset(screen, 1);
    ASSERT_TRUE(start_child([&] { run_until_q(c.ignore_hangup); }));
    ASSERT_TRUE(read_until([&] { return cell(1, 5).chars[0] == 'W'; }));
    termios raw{};
    ASSERT_EQ(tcgetattr(master, &raw), 0);
    EXPECT_EQ(raw.c_lflag & (ECHO | ICANON), 0u);

    ASSERT_EQ(kill(pid, c.signal), 0);
    int status = 0;
    pid_t ended = 0;
    read_until([&] {
      ended = waitpid(pid, &status, WNOHANG);
      return ended != 0 || !c.ends;
    });
    // The pty may report the end before the process can be reaped: poll on, to a deadline.
    for (int tries = 0; c.ends && ended == 0 && tries < 500; ++tries) {
      usleep(10000);
      ended = waitpid(pid, &status, WNOHANG);
    }
    termios after{};
    ASSERT_EQ(tcgetattr(master, &after), 0);
    if (c.ends) {
      ASSERT_EQ(ended, pid) << "the program went on running";
      pid = -1;
      EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      EXPECT_EQ(after.c_lflag & (ECHO | ICANON), static_cast<tcflag_t>(ECHO | ICANON));
      EXPECT_TRUE(read_until([&] { return cell(1, 1).chars[0] != 0x2554u; }))
          << "still on the program's screen";
    } else {
      EXPECT_EQ(after.c_lflag & (ECHO | ICANON), 0u);
      ASSERT_EQ(write(master, "q", 1), 1);
      ended = 0;
      read_until([&] {
        ended = waitpid(pid, &status, WNOHANG);
        return ended != 0;
      });
      // As above: the pty may close before the process can be reaped.
      for (int tries = 0; ended == 0 && tries < 500; ++tries) {
        usleep(10000);
        ended = waitpid(pid, &status, WNOHANG);
      }
      ASSERT_EQ(ended, pid) << "q did not end the program";
      pid = -1;
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    close(master);
    master = -1;
  }
}

// A terminal that hangs up leaves nobody to answer: the program ends as on
// SIGHUP, also when it was started to ignore SIGHUP (then the hang-up shows
// only as POLLHUP and reads of nothing), instead of spinning for ever.
TEST_F(PtyTest, HangUpEndsTheProgramEvenWhenSighupIsIgnored) {
  struct Case {
    const char* what;
    void (*program)();
    int signal;  // the signal that ends it, or 0
    int status;  // else its exit status
  };
  const Case cases[] = {
      {"SIGHUP ignored", [] { run_until_q(true); }, SIGHUP, 0},
      {"no SIGHUP sent, handlers chained", [] { run_with_own_hangup_handler(); }, 0, 42},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vterm_screen_reset(screen, 1);
    ASSERT_TRUE(start_child(c.program));
    ASSERT_TRUE(read_until([&] { return cell(1, 5).chars[0] == 'W'; }));
    close(master);
    master = -1;

    int status = 0;
    pid_t ended = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((ended = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
      usleep(10000);
    }
    ASSERT_EQ(ended, pid) << "the program went on running after the hang-up";
    pid = -1;
    if (c.signal != 0) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << "status " << status;
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.status) << "status " << status;
    }
  }
}

}  // namespace
}  // namespace zam::terminal
