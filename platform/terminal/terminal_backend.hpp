// The real backend: the emulated PC on the terminal the program runs in.
//
// A program's main() does:
//
//   zam::terminal::TerminalBackend terminal;
//   if (const int status = terminal.start(); status != 0) {   // not a terminal
//     std::fputs(zam::terminal::TerminalBackend::start_error(status), stderr);
//     return 1;
//   }
//   ... the program's screens (the platform services reach the terminal) ...
//   terminal.shutdown();        // the program ends for good: terminal restored
//
// and hands over with platform::START_PROGRAM("ZAMTWO.EXE") (which comes here
// as start_program): when the status it returns is not 0 the program is still
// running on a usable screen and can say so.
//
// start() puts the terminal into raw mode on the alternate screen with autowrap
// off and installs itself as the platform backend; when this program was
// started by one of ours, it adopts the screen, the lock flags (Insert among
// them) and the terminal settings that program passed on, so nothing flashes.
// start_program("NAME") runs ./NAME in place of this program (execv) after
// bringing the screen up to date, flushing the output, silencing the speaker
// and putting the signal dispositions back. A program of ours (one that
// carries this backend) gets the terminal as it is plus the hand-over state;
// any other program gets the terminal restored first. If execv fails, the
// terminal is taken back and a DOS status comes back (2 not found, 5 access
// denied, 8 no memory, 11 bad format).
// The terminal is restored on every way out: shutdown(), the destructor,
// exit(), std::terminate, the ending and crash signals (signals.hpp), and a
// terminal that hangs up, which ends the program as SIGHUP does even when
// SIGHUP is ignored. SIGTSTP restores it and stops, SIGCONT takes it back and
// repaints, SIGWINCH repaints.
//
// The way out: when the program has set a quit action, the terminal's quit
// character (Ctrl+\, which no key of the package uses) gives the terminal
// back at once and runs that action, which ends the program saving nothing;
// the exit status is then kQuitExitStatus.
//
// Keys: the decoder (key_decoder.hpp) turns the bytes into PC keys, a lone
// Esc after HOST.CNF's lone-Esc delay; the buffer holds a full screen of
// typing and beeps when full; while the terminal is too small for the screen
// the keys wait in it.
#pragma once

#include <termios.h>

#include <chrono>
#include <deque>
#include <memory>
#include <string>

#include "platform/host/host_config.hpp"
#include "platform/host/sound.hpp"
#include "platform/pc.hpp"
#include "platform/terminal/renderer.hpp"

namespace zam::terminal {

inline constexpr int kStartNotATerminal = 1;
inline constexpr int kStartTerminalError = 2;
// The exit status of a program left with the quit character.
inline constexpr int kQuitExitStatus = 3;
// The quit character as the terminal sends it in raw mode (Ctrl+\ pressed).
inline constexpr char kQuitCharacter = '\x1c';

class TerminalBackend final : public platform::Backend {
 public:
  // in_fd and out_fd: the terminal (standard input and output by default).
  explicit TerminalBackend(int in_fd = 0, int out_fd = 1);
  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  // 0 when the terminal is ours; kStartNotATerminal / kStartTerminalError otherwise.
  int start();
  static const char* start_error(int status);
  // Restores the terminal fully and uninstalls the backend (repeatable).
  void shutdown();
  // Whether this program took over a screen from a previous one.
  bool adopted() const { return adopted_; }
  // What Ctrl+\ does: nothing set (the default), it is an ordinary key;
  // set, the terminal is given back and the action runs, then the program
  // ends with kQuitExitStatus.
  using QuitAction = void (*)();
  void set_quit_action(QuitAction action) { quit_action_ = action; }
  // What the speaker is ("console", "pcm", "bell", "off").
  std::string sound_kind() const;

  // --- Backend
  void present(const platform::Screen& screen) override;
  bool poll_key(platform::Key& key) override;
  platform::Key wait_key() override;
  std::uint32_t tick_count() override;
  void wait_tick() override;
  void play(std::span<const platform::Tone> tones) override;
  int start_program(const std::string& name) override;
  void flush_keys() override;
  void read_clock(platform::DateTime& now) override;
  int write_clock(const platform::DateTime& when) override;

 private:
  void enter_raw(bool alternate_screen);
  void leave_raw();
  void write_out(const std::string& bytes);
  // Reads what the terminal has sent, waiting at most timeout_ms (-1: until
  // something happens); decodes keys and handles resizes and SIGCONT. A
  // terminal that hangs up ends the program here.
  void pump(int timeout_ms);
  // What is left of the lone-Esc delay of the pending bytes, and timeout_ms
  // cut to it when bytes are pending.
  int esc_delay_left() const;
  int poll_timeout(int timeout_ms) const;
  void decode_pending(bool at_timeout);
  void handle_events();
  [[noreturn]] void quit();
  void query_size();
  // The next key of the buffer, unless the screen cannot be seen.
  bool take_key(platform::Key& key);

  int in_fd_;
  int out_fd_;
  bool started_ = false;
  bool adopted_ = false;
  termios original_{};
  Renderer renderer_;
  std::unique_ptr<platform::Speaker> speaker_;
  std::string pending_;  // bytes of an unfinished key sequence
  std::chrono::steady_clock::time_point pending_since_{};
  int esc_delay_ms_ = platform::kDefaultEscDelayMs;
  QuitAction quit_action_ = nullptr;
  std::deque<platform::Key> keys_;
  std::chrono::steady_clock::time_point epoch_;
};

}  // namespace zam::terminal
