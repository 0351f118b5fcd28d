// Signal handling of the terminal backend (see signals.hpp).
#include "platform/terminal/signals.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <exception>

namespace zam::terminal::signals {

namespace {

// Normal colours, cursor shown and its shape reset, autowrap on, main screen.
constexpr char kRestore[] = "\x1b[0m\x1b[?25h\x1b[0 q\x1b[?7h\x1b[?1049l";

// What the handlers need, set while the terminal is ours.
volatile sig_atomic_t g_active = 0;
int g_in_fd = 0;
int g_out_fd = 1;
termios g_original{};
std::array<int, 2> g_wake{-1, -1};
volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_continued = 0;

constexpr std::array<int, 9> kFatalSignals{SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV,
                                           SIGBUS,  SIGFPE, SIGILL, SIGABRT};
std::array<struct sigaction, 9> g_old_fatal{};
struct sigaction g_old_winch {
}, g_old_cont{}, g_old_tstp{};
bool g_handlers_installed = false;

void wake_main_loop() {
  if (g_wake[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_wake[1], &byte, 1);
  }
}

void on_fatal(int sig) {
  const int saved = errno;
  restore_terminal();
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
    if (kFatalSignals[i] == sig) sigaction(sig, &g_old_fatal[i], nullptr);
  }
  errno = saved;
  // Raised again for the old disposition, which gets it when this handler
  // returns (the signal is blocked until then). A real fault would also come
  // back by itself, but a crash signal sent with kill would not: the program
  // must not go on running on a terminal that is no longer raw.
  raise(sig);
}

void on_winch(int) {
  g_resized = 1;
  wake_main_loop();
}

void on_cont(int) {
  g_continued = 1;
  wake_main_loop();
}

void on_tstp(int) {
  const int saved = errno;
  const bool was_active = g_active != 0;
  restore_terminal();
  if (was_active) g_continued = 1;
  raise(SIGSTOP);
  errno = saved;
}

void restore_at_exit() {
  restore_terminal();
}

std::terminate_handler g_previous_terminate = nullptr;
void restore_on_terminate() {
  restore_terminal();
  if (g_previous_terminate != nullptr) g_previous_terminate();
  std::abort();
}

}  // namespace

bool prepare(int in_fd, int out_fd, const termios& original) {
  if (g_wake[0] < 0 && pipe2(g_wake.data(), O_NONBLOCK | O_CLOEXEC) != 0) return false;
  g_in_fd = in_fd;
  g_out_fd = out_fd;
  g_original = original;
  static bool exit_hooks = false;
  if (!exit_hooks) {
    std::atexit(restore_at_exit);
    g_previous_terminate = std::set_terminate(restore_on_terminate);
    exit_hooks = true;
  }
  return true;
}

void mark_raw() {
  g_active = 1;
}

bool terminal_is_raw() {
  return g_active != 0;
}

void restore_terminal() {
  if (g_active == 0) return;
  g_active = 0;
  const char* p = kRestore;
  std::size_t left = sizeof kRestore - 1;
  while (left > 0) {
    const ssize_t n = ::write(g_out_fd, p, left);
    if (n > 0) {
      p += n;
      left -= static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  tcsetattr(g_in_fd, TCSANOW, &g_original);
}

void install_handlers() {
  if (g_handlers_installed) return;
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = on_fatal;
  action.sa_flags = 0;
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
    sigaction(kFatalSignals[i], &action, &g_old_fatal[i]);
    // A signal the program was started to ignore (nohup) stays ignored.
    if (g_old_fatal[i].sa_handler == SIG_IGN && (g_old_fatal[i].sa_flags & SA_SIGINFO) == 0) {
      sigaction(kFatalSignals[i], &g_old_fatal[i], nullptr);
    }
  }
  action.sa_handler = on_winch;
  action.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &action, &g_old_winch);
  action.sa_handler = on_cont;
  sigaction(SIGCONT, &action, &g_old_cont);
  action.sa_handler = on_tstp;
  sigaction(SIGTSTP, &action, &g_old_tstp);
  g_handlers_installed = true;
}

void restore_handlers() {
  if (!g_handlers_installed) return;
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i)
    sigaction(kFatalSignals[i], &g_old_fatal[i], nullptr);
  sigaction(SIGWINCH, &g_old_winch, nullptr);
  sigaction(SIGCONT, &g_old_cont, nullptr);
  sigaction(SIGTSTP, &g_old_tstp, nullptr);
  g_handlers_installed = false;
}

int wake_fd() {
  return g_wake[0];
}

void drain_wake() {
  char drain[64];
  while (::read(g_wake[0], drain, sizeof drain) > 0) {
  }
}

bool take_continued() {
  if (g_continued == 0) return false;
  g_continued = 0;
  return true;
}

bool take_resized() {
  if (g_resized == 0) return false;
  g_resized = 0;
  return true;
}

void end_as_by(int sig) {
  restore_terminal();
  // The handlers in place (the file services' clean-up, then ours) run as for
  // a signal from outside; one the program was started to ignore ends it now.
  struct sigaction current {};
  if (sigaction(sig, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) == 0 &&
      current.sa_handler == SIG_IGN) {
    struct sigaction by_default {};
    by_default.sa_handler = SIG_DFL;
    sigemptyset(&by_default.sa_mask);
    sigaction(sig, &by_default, nullptr);
  }
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(sig);
  _exit(128 + sig);  // a signal whose default is not to end the program
}

}  // namespace zam::terminal::signals
