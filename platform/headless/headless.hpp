// The test backend: keys come from a script, the clock is virtual, tones and
// started programs are recorded, and the screen is read back as cells and text.
//
// Keys: push_key/push_keys/push_text add to the script, which the program
// reads as if the user typed each key when the program waits for one. A key
// the program only polls for (key_waiting) appears once the program has waited
// at least one clock tick since it last took a key, so a loop of "do work,
// check the keyboard" sees the next scripted key only when it pauses. Keys
// pushed with push_typeahead are in the keyboard buffer at once (and are what
// FLUSH_KEYBOARD throws away); the script itself survives FLUSH_KEYBOARD.
// Waiting for a key the script does not have, or idling for more than
// kMaxIdleTicks without taking a key, throws ScriptExhausted.
//
// Printers: every byte sent to LPT1..LPT3 is recorded (printer_bytes). With
// set_printer_ready(n, ...) printer n becomes a virtual one: it reports the
// given readiness and keeps the bytes, nothing reaches the HOST.CNF port.
//
// Clock: a virtual date and time that starts at kStartDateTime and moves on
// with the virtual ticks; setting it never touches the host clock (it is still
// refused under SET_CLOCK = NO, as on a real machine). fix_date_time stops it
// at a date and time that no tick moves on, so what a screen test sees does
// not depend on how many ticks the program waited (at 23:59:59 on the last day
// of a year, the next tick would be another day); the program's own setting of
// the clock keeps it fixed at the new value.
#pragma once

#include <array>
#include <exception>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.hpp"
#include "platform/pc.hpp"
#include "platform/printer.hpp"

namespace zam::headless {

// Thrown by the backend when a screen asks for a key the script does not have,
// so a test fails at once instead of hanging.
struct ScriptExhausted : std::exception {
  const char* what() const noexcept override { return "key script ran out"; }
};

inline constexpr platform::DateTime kStartDateTime{2024, 6, 15, 10, 30, 0, 0};
// About one virtual hour of clock ticks.
inline constexpr std::uint32_t kMaxIdleTicks = 65536;

class HeadlessBackend : public platform::Backend, public platform::PrinterHook {
 public:
  // --- scripting
  void push_key(platform::Key key);
  void push_keys(std::initializer_list<platform::Key> keys);
  // Each byte becomes a key with that character code and its usual scan code.
  void push_text(std::string_view text);
  std::size_t keys_left() const;
  // Keys already in the keyboard buffer (seen by key_waiting, dropped by FLUSH_KEYBOARD).
  void push_typeahead(platform::Key key);

  // --- what the program did
  const std::vector<platform::Tone>& tones() const { return tones_; }
  void clear_tones() { tones_.clear(); }
  const std::vector<std::string>& started_programs() const { return started_; }
  // Status start_program returns (0: recorded as started).
  void set_start_result(int status) { start_result_ = status; }
  int presents() const { return presents_; }
  // The screen as it was last brought up to date (what a user would see).
  const platform::Screen& presented() const { return presented_; }

  // --- printers (n = 1..3)
  const std::string& printer_bytes(int n) const;
  void clear_printer_bytes();
  // How many times printer n's channel was closed (a job ended).
  int printer_closes(int n) const;
  void set_printer_ready(int n, bool ready);

  // --- clock
  void set_date_time(const platform::DateTime& when);
  void fix_date_time(const platform::DateTime& when);
  int clock_sets() const { return clock_sets_; }

  // --- screen helpers (row, column from 1)
  static std::string row_text(int row);                         // the 80 cells as UTF-8
  static std::string text_at(int row, int column, int length);  // UTF-8
  static std::uint8_t char_at(int row, int column);
  static std::uint8_t attr_at(int row, int column);
  // The bytes of a row, unconverted (CP437).
  static std::string row_bytes(int row);

  // --- Backend
  void present(const platform::Screen& screen) override;
  bool poll_key(platform::Key& key) override;
  platform::Key wait_key() override;
  std::uint32_t tick_count() override { return ticks_; }
  void wait_tick() override;
  void play(std::span<const platform::Tone> tones) override;
  int start_program(const std::string& name) override;
  void flush_keys() override;
  void read_clock(platform::DateTime& now) override;
  int write_clock(const platform::DateTime& when) override;

  void advance_ticks(std::uint32_t n) { ticks_ += n; }

  // --- PrinterHook
  bool on_write(int printer_number, std::string_view bytes) override;
  void on_close(int printer_number) override;
  std::optional<bool> on_ready(int printer_number) override;

 private:
  bool take_scripted(platform::Key& key);

  std::vector<platform::Key> script_;
  std::size_t next_ = 0;
  std::vector<platform::Key> typeahead_;
  bool idle_ = false;             // waited a tick since the last key was taken
  std::uint32_t idle_ticks_ = 0;  // ticks waited since then
  std::vector<platform::Tone> tones_;
  std::vector<std::string> started_;
  int start_result_ = 0;
  int presents_ = 0;
  platform::Screen presented_{};
  std::uint32_t ticks_ = 0;
  std::array<std::string, 3> printed_{};
  std::array<int, 3> closes_{};
  std::array<std::optional<bool>, 3> virtual_ready_{};
  platform::DateTime clock_ = kStartDateTime;
  std::uint32_t clock_base_ticks_ = 0;
  int clock_sets_ = 0;
  bool clock_fixed_ = false;  // ticks do not move the clock
};

// Installs a fresh headless backend for the lifetime of the object and resets
// the screen and the lock keys; test fixtures hold one per test.
class HeadlessSession {
 public:
  HeadlessSession();
  ~HeadlessSession();
  HeadlessSession(const HeadlessSession&) = delete;
  HeadlessSession& operator=(const HeadlessSession&) = delete;
  HeadlessBackend& backend() { return *backend_; }

 private:
  std::unique_ptr<HeadlessBackend> backend_;
};

}  // namespace zam::headless
