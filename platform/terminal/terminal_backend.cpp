// The terminal backend (see terminal_backend.hpp).
#include "platform/terminal/terminal_backend.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "platform/host/host_config.hpp"
#include "platform/terminal/handover.hpp"
#include "platform/terminal/key_decoder.hpp"

namespace zam::terminal {

namespace {

using Clock = std::chrono::steady_clock;

// Every program that carries this backend carries this text, which is how a
// program of ours is told from any other before the hand-over.
constexpr char kOurMarker[] = "\x01ZAM2 terminal hand-over, cells and lock flags v1\x01";

constexpr char kEnterScreen[] = "\x1b[?1049h";
// Autowrap off, normal cursor keys, numeric keypad, no bracketed paste.
constexpr char kTerminalModes[] = "\x1b[?7l\x1b[?1l\x1b>\x1b[?2004l";
constexpr char kRestore[] = "\x1b[0m\x1b[?25h\x1b[0 q\x1b[?7h\x1b[?1049l";
constexpr std::size_t kMaxQueuedKeys = 64;

// What the signal handlers need, set while the terminal is ours.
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
struct sigaction g_old_winch {}, g_old_cont {}, g_old_tstp {};
bool g_handlers_installed = false;

// Async-signal-safe: put the terminal back as it was found.
void restore_now() {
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

void wake_main_loop() {
  if (g_wake[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_wake[1], &byte, 1);
  }
}

void on_fatal(int sig) {
  const int saved = errno;
  restore_now();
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
  restore_now();
  if (was_active) g_continued = 1;
  raise(SIGSTOP);
  errno = saved;
}

void restore_at_exit() { restore_now(); }

std::terminate_handler g_previous_terminate = nullptr;
void restore_on_terminate() {
  restore_now();
  if (g_previous_terminate != nullptr) g_previous_terminate();
  std::abort();
}

int status_from_exec_errno(int error_number) {
  switch (error_number) {
    case ENOENT: return 2;
    case ENOTDIR: case ELOOP: case ENAMETOOLONG: return 3;
    case ENOMEM: case E2BIG: return 8;
    case ENOEXEC: case ELIBBAD: return 11;
    default: return 5;
  }
}

}  // namespace

TerminalBackend::TerminalBackend(int in_fd, int out_fd) : in_fd_(in_fd), out_fd_(out_fd), epoch_(Clock::now()) {}

TerminalBackend::~TerminalBackend() { shutdown(); }

const char* TerminalBackend::start_error(int status) {
  return status == kStartNotATerminal ? "This program needs a terminal (standard input and output).\n"
                                      : "The terminal could not be set up.\n";
}

int TerminalBackend::start() {
  if (started_) return 0;
  if (isatty(in_fd_) == 0 || isatty(out_fd_) == 0) return kStartNotATerminal;
  const platform::HostConfig& config = platform::host_config();
  renderer_ = Renderer(config.blink);

  std::optional<HandoverState> handed = adopt_handover();
  if (handed) {
    original_ = handed->original;
    platform::screen() = handed->screen;
    platform::set_lock_flags(handed->lock_flags);
    adopted_ = true;
  } else if (tcgetattr(in_fd_, &original_) != 0) {
    return kStartTerminalError;
  }
  if (g_wake[0] < 0 && pipe2(g_wake.data(), O_NONBLOCK | O_CLOEXEC) != 0) return kStartTerminalError;

  g_in_fd = in_fd_;
  g_out_fd = out_fd_;
  g_original = original_;
  static bool exit_hooks = false;
  if (!exit_hooks) {
    std::atexit(restore_at_exit);
    g_previous_terminate = std::set_terminate(restore_on_terminate);
    exit_hooks = true;
  }
  install_signals();
  enter_raw(!adopted_);
  query_size();
  // The screen stays as the previous program left it unless the terminal changed size meanwhile.
  if (adopted_ && !renderer_.too_small() && renderer_.rows() == handed->rows &&
      renderer_.columns() == handed->columns) {
    renderer_.assume_shown(handed->screen);
  }
  speaker_ = platform::make_speaker(config.sound, out_fd_, [this] { write_out("\a"); });
  started_ = true;
  platform::install_backend(this);
  return 0;
}

void TerminalBackend::shutdown() {
  if (!started_) return;
  started_ = false;
  if (speaker_) speaker_->stop();
  leave_raw();
  restore_signals();
  if (&platform::backend() == this) platform::install_backend(nullptr);
}

std::string TerminalBackend::sound_kind() const { return speaker_ ? speaker_->kind() : "off"; }

void TerminalBackend::enter_raw(bool alternate_screen) {
  termios raw = original_;
  raw.c_iflag &= static_cast<tcflag_t>(~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON));
  raw.c_oflag &= static_cast<tcflag_t>(~OPOST);
  raw.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHONL | ICANON | ISIG | IEXTEN));
  raw.c_cflag &= static_cast<tcflag_t>(~(CSIZE | PARENB));
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 0;  // reads return at once; poll does the waiting
  raw.c_cc[VTIME] = 0;
  tcsetattr(in_fd_, TCSANOW, &raw);
  g_active = 1;
  std::string modes;
  if (alternate_screen) modes += kEnterScreen;
  modes += kTerminalModes;
  write_out(modes);
}

void TerminalBackend::leave_raw() {
  if (g_active == 0) return;
  tcdrain(out_fd_);
  restore_now();
}

void TerminalBackend::install_signals() {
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

void TerminalBackend::restore_signals() {
  if (!g_handlers_installed) return;
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) sigaction(kFatalSignals[i], &g_old_fatal[i], nullptr);
  sigaction(SIGWINCH, &g_old_winch, nullptr);
  sigaction(SIGCONT, &g_old_cont, nullptr);
  sigaction(SIGTSTP, &g_old_tstp, nullptr);
  g_handlers_installed = false;
}

void TerminalBackend::write_out(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(out_fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{out_fd_, POLLOUT, 0};
      ::poll(&p, 1, 100);
    } else {
      return;  // the terminal is gone; input will notice
    }
  }
}

void TerminalBackend::query_size() {
  winsize size{};
  if (ioctl(out_fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    renderer_.set_size(size.ws_row, size.ws_col);
  } else {
    renderer_.set_size(platform::kScreenRows, platform::kScreenCols);
  }
}

void TerminalBackend::handle_events() {
  bool repaint = false;
  if (g_continued != 0) {
    enter_raw(true);
    g_continued = 0;
    renderer_.invalidate();
    repaint = true;
  }
  if (g_resized != 0) {
    g_resized = 0;
    query_size();
    renderer_.invalidate();
    repaint = true;
  }
  if (repaint) write_out(renderer_.render(renderer_.shown()));
}

void TerminalBackend::decode_pending(bool at_timeout) {
  const DecodedKeys decoded = decode_keys(pending_, at_timeout);
  pending_.erase(0, decoded.consumed);
  for (const platform::Key& key : decoded.keys) {
    if (keys_.size() < kMaxQueuedKeys) keys_.push_back(key);  // a full buffer drops keys, as the PC's does
  }
}

void TerminalBackend::pump(int timeout_ms) {
  if (!pending_.empty()) {
    const auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - pending_since_).count();
    const int left = static_cast<int>(std::max<long long>(0, kLoneEscMs - waited));
    if (left == 0) {
      decode_pending(true);
    } else if (timeout_ms < 0 || timeout_ms > left) {
      timeout_ms = left;
    }
  }
  std::array<pollfd, 2> fds{{{in_fd_, POLLIN, 0}, {g_wake[0], POLLIN, 0}}};
  const int ready = ::poll(fds.data(), fds.size(), timeout_ms);
  if (ready > 0 && (fds[1].revents & POLLIN) != 0) {
    char drain[64];
    while (::read(g_wake[0], drain, sizeof drain) > 0) {
    }
  }
  handle_events();
  if (ready > 0 && (fds[0].revents & POLLIN) != 0) {
    char buffer[512];
    for (;;) {
      const ssize_t n = ::read(in_fd_, buffer, sizeof buffer);
      if (n <= 0) break;
      pending_.append(buffer, static_cast<std::size_t>(n));
      pending_since_ = Clock::now();
    }
    decode_pending(false);
  } else if (ready > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
    // The terminal went away: nobody is left to answer, so the program ends.
    shutdown();
    std::exit(1);
  }
  if (!pending_.empty() &&
      Clock::now() - pending_since_ >= std::chrono::milliseconds(kLoneEscMs)) {
    decode_pending(true);
  }
}

void TerminalBackend::present(const platform::Screen& screen) {
  handle_events();
  write_out(renderer_.render(screen));
}

bool TerminalBackend::poll_key(platform::Key& key) {
  pump(0);
  if (keys_.empty()) return false;
  key = keys_.front();
  keys_.pop_front();
  return true;
}

platform::Key TerminalBackend::wait_key() {
  while (keys_.empty()) pump(-1);
  const platform::Key key = keys_.front();
  keys_.pop_front();
  return key;
}

void TerminalBackend::flush_keys() {
  pump(0);
  keys_.clear();
}

std::uint32_t TerminalBackend::tick_count() {
  const double seconds = std::chrono::duration<double>(Clock::now() - epoch_).count();
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(seconds * platform::kTicksPerSecond));
}

void TerminalBackend::wait_tick() {
  const std::uint32_t start = tick_count();
  const auto next = epoch_ + std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::duration<double>((start + 1.0) / platform::kTicksPerSecond));
  while (tick_count() == start) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count() + 1;
    pump(static_cast<int>(std::max<long long>(0, left)));
  }
}

void TerminalBackend::play(std::span<const platform::Tone> tones) {
  if (speaker_) speaker_->play(tones);
}

bool TerminalBackend::ours(const std::string& path) const {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool found = false;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    const auto size = static_cast<std::size_t>(st.st_size);
    void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (map != MAP_FAILED) {
      found = memmem(map, size, kOurMarker, sizeof kOurMarker - 1) != nullptr;
      munmap(map, size);
    }
  }
  ::close(fd);
  return found;
}

int TerminalBackend::start_program(const std::string& name) {
  const std::string path = "./" + name;
  if (::access(path.c_str(), F_OK) != 0) return status_from_exec_errno(errno);
  const bool hand_over = started_ && ours(path);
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
  restore_signals();
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);

  char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
  execv(path.c_str(), argv);
  const int error_number = errno;

  // Still here: take the terminal back so the program can say what happened.
  withdraw_handover(state_fd);
  if (started_) {
    install_signals();
    if (!keep_terminal) {
      enter_raw(true);
      renderer_.invalidate();
      write_out(renderer_.render(renderer_.shown()));
    }
  }
  return status_from_exec_errno(error_number);
}

}  // namespace zam::terminal
