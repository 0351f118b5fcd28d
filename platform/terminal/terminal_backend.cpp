// The terminal backend (see terminal_backend.hpp).
#include "platform/terminal/terminal_backend.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>

#include "platform/host/host_clock.hpp"
#include "platform/host/host_config.hpp"
#include "platform/host/printer_ports.hpp"
#include "platform/terminal/handover.hpp"
#include "platform/terminal/key_decoder.hpp"
#include "platform/terminal/signals.hpp"

namespace zam::terminal {

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kEnterScreen[] = "\x1b[?1049h";
// Autowrap off, normal cursor keys, numeric keypad, no bracketed paste.
constexpr char kTerminalModes[] = "\x1b[?7l\x1b[?1l\x1b>\x1b[?2004l";
// The keyboard buffer holds a full screen of typing (a paste into the longest
// fields); beyond that keys are refused with a beep, as the PC's buffer does.
constexpr std::size_t kMaxQueuedKeys = platform::kScreenRows * platform::kScreenCols;
// A flood of input (a stuck key, a huge paste) is read in bounded pieces, so
// the program gets back to its screen between them.
constexpr int kMaxReadsPerPump = 32;
// The PC's buffer-full beep: the bell's 896 Hz, shorter.
constexpr platform::Tone kBufferFullTone{896, 2};

}  // namespace

TerminalBackend::TerminalBackend(int in_fd, int out_fd)
    : in_fd_(in_fd), out_fd_(out_fd), epoch_(Clock::now()) {}

TerminalBackend::~TerminalBackend() {
  shutdown();
}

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
  esc_delay_ms_ = config.esc_delay_ms;
  if (!signals::prepare(in_fd_, out_fd_, original_)) return kStartTerminalError;
  signals::install_handlers();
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
  platform::install_printer_ports(&platform::host_printer_ports());
  return 0;
}

void TerminalBackend::shutdown() {
  if (!started_) return;
  started_ = false;
  if (speaker_) speaker_->stop();
  leave_raw();
  signals::restore_handlers();
  if (&platform::backend() == this) platform::install_backend(nullptr);
}

std::string TerminalBackend::sound_kind() const {
  return speaker_ ? speaker_->kind() : "off";
}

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
  signals::mark_raw();
  std::string modes;
  if (alternate_screen) modes += kEnterScreen;
  modes += kTerminalModes;
  write_out(modes);
}

void TerminalBackend::leave_raw() {
  if (!signals::terminal_is_raw()) return;
  tcdrain(out_fd_);
  signals::restore_terminal();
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
  if (signals::take_continued()) {
    enter_raw(true);
    renderer_.invalidate();
    repaint = true;
  }
  if (signals::take_resized()) {
    query_size();
    renderer_.invalidate();
    repaint = true;
  }
  if (repaint) write_out(renderer_.render(renderer_.shown()));
}

void TerminalBackend::quit() {
  const QuitAction action = quit_action_;
  shutdown();
  action();
  std::exit(kQuitExitStatus);
}

void TerminalBackend::decode_pending(bool at_timeout) {
  const DecodedKeys decoded = decode_keys(pending_, at_timeout);
  pending_.erase(0, decoded.consumed);
  bool refused = false;
  for (const platform::Key& key : decoded.keys) {
    if (keys_.size() < kMaxQueuedKeys) {
      keys_.push_back(key);
    } else {
      refused = true;
    }
  }
  if (refused && speaker_) speaker_->play(std::span<const platform::Tone>(&kBufferFullTone, 1));
}

int TerminalBackend::esc_delay_left() const {
  const auto waited =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - pending_since_).count();
  return static_cast<int>(std::max<long long>(0, esc_delay_ms_ - waited));
}

int TerminalBackend::poll_timeout(int timeout_ms) const {
  if (pending_.empty()) return timeout_ms;
  const int left = esc_delay_left();
  return timeout_ms < 0 || timeout_ms > left ? left : timeout_ms;
}

void TerminalBackend::pump(int timeout_ms) {
  if (!pending_.empty() && esc_delay_left() == 0) decode_pending(true);
  std::array<pollfd, 2> fds{{{in_fd_, POLLIN, 0}, {signals::wake_fd(), POLLIN, 0}}};
  const int ready = ::poll(fds.data(), fds.size(), poll_timeout(timeout_ms));
  if (ready > 0 && (fds[1].revents & POLLIN) != 0) signals::drain_wake();
  handle_events();
  bool got = false;
  if (ready > 0 && (fds[0].revents & POLLIN) != 0) {
    char buffer[512];
    for (int reads = 0; reads < kMaxReadsPerPump; ++reads) {
      const ssize_t n = ::read(in_fd_, buffer, sizeof buffer);
      if (n <= 0) break;
      pending_.append(buffer, static_cast<std::size_t>(n));
      pending_since_ = Clock::now();
      got = true;
    }
    if (got && quit_action_ != nullptr && pending_.find(kQuitCharacter) != std::string::npos) quit();
    if (got) decode_pending(false);
  }
  // The terminal went away. In raw mode a read of nothing is no end of file,
  // so the hang-up is told by poll alone (with POLLIN too, and reads of 0, on
  // a pseudo-terminal whose other side closed), once nothing more can be
  // read. The program ends as SIGHUP ends it, also when it was started to
  // ignore SIGHUP: nobody is left to answer.
  if (!got && ready > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
    if (speaker_) speaker_->stop();
    signals::end_as_by(SIGHUP);
  }
  if (!pending_.empty() && esc_delay_left() == 0) decode_pending(true);
}

void TerminalBackend::present(const platform::Screen& screen) {
  handle_events();
  write_out(renderer_.render(screen));
}

bool TerminalBackend::take_key(platform::Key& key) {
  // While the enlarge notice is up the user cannot see what keys would do:
  // they wait in the buffer until the screen is shown again.
  if (keys_.empty() || renderer_.too_small()) return false;
  key = keys_.front();
  keys_.pop_front();
  return true;
}

bool TerminalBackend::poll_key(platform::Key& key) {
  pump(0);
  return take_key(key);
}

platform::Key TerminalBackend::wait_key() {
  platform::Key key;
  while (!take_key(key)) pump(-1);
  return key;
}

void TerminalBackend::read_clock(platform::DateTime& now) {
  now = platform::host_date_time();
}

int TerminalBackend::write_clock(const platform::DateTime& when) {
  return platform::set_host_date_time(when);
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

}  // namespace zam::terminal
