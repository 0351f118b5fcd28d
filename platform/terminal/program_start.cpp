// The hand-over of the terminal backend: ./NAME started in place of this
// program (see terminal_backend.hpp).
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/host/host_config.hpp"
#include "platform/terminal/handover.hpp"
#include "platform/terminal/signals.hpp"
#include "platform/terminal/terminal_backend.hpp"

namespace zam::terminal {

namespace {

// execv's errno as the DOS status of a failed program start.
int status_from_exec_errno(int error_number) {
  switch (error_number) {
    case ENOENT:
      return 2;
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
      return 3;
    case ENOMEM:
    case E2BIG:
      return 8;
    case ENOEXEC:
    case ELIBBAD:
      return 11;
    default:
      return 5;
  }
}

}  // namespace

int TerminalBackend::start_program(const std::string& name) {
  const std::string path = "./" + name;
  if (::access(path.c_str(), F_OK) != 0) return status_from_exec_errno(errno);
  const bool hand_over = started_ && carries_handover_marker(path);
  tcdrain(out_fd_);
  if (speaker_) speaker_->stop();

  int state_fd = -1;
  if (hand_over) {
    HandoverState state;
    state.screen = renderer_.shown();
    state.lock_flags = platform::lock_flags();
    state.original = original_;
    winsize size{};
    if (ioctl(out_fd_, TIOCGWINSZ, &size) == 0) {
      state.rows = size.ws_row;
      state.columns = size.ws_col;
    }
    state_fd = publish_handover(state);
  }
  const bool keep_terminal = state_fd >= 0;
  if (!keep_terminal) {
    leave_raw();
    // The run ends here for the user's eyes: what HOST.CNF got wrong is told
    // now, on the normal screen, since exec skips the report at exit.
    platform::report_host_config_warnings(stderr);
  }
  signals::restore_handlers();
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);

  char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
  execv(path.c_str(), argv);
  const int error_number = errno;

  // Still here: take the terminal back so the program can say what happened.
  withdraw_handover(state_fd);
  if (started_) {
    signals::install_handlers();
    if (!keep_terminal) {
      enter_raw(true);
      renderer_.invalidate();
      write_out(renderer_.render(renderer_.shown()));
    }
  }
  return status_from_exec_errno(error_number);
}

}  // namespace zam::terminal
