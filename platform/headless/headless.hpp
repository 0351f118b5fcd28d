// The test backend: keys come from a script, the clock is virtual, tones and
// started programs are recorded, and the screen is read back as cells and text.
#pragma once

#include <exception>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc.hpp"

namespace zam::headless {

// Thrown by the backend when a screen asks for a key the script does not have,
// so a test fails at once instead of hanging.
struct ScriptExhausted : std::exception {
  const char* what() const noexcept override { return "key script ran out"; }
};

class HeadlessBackend : public platform::Backend {
 public:
  // --- scripting
  void push_key(platform::Key key);
  void push_keys(std::initializer_list<platform::Key> keys);
  // Each byte becomes a key with that character code and its usual scan code.
  void push_text(std::string_view text);
  std::size_t keys_left() const;

  // --- what the program did
  const std::vector<platform::Tone>& tones() const { return tones_; }
  void clear_tones() { tones_.clear(); }
  const std::vector<std::string>& started_programs() const { return started_; }
  // Status start_program returns (0: recorded as started).
  void set_start_result(int status) { start_result_ = status; }
  int presents() const { return presents_; }

  // --- screen helpers (row, column from 1)
  static std::string row_text(int row);           // the 80 cells as UTF-8
  static std::string text_at(int row, int column, int length);  // UTF-8
  static std::uint8_t char_at(int row, int column);
  static std::uint8_t attr_at(int row, int column);

  // --- Backend
  void present(const platform::Screen& screen) override;
  bool poll_key(platform::Key& key) override;
  platform::Key wait_key() override;
  std::uint32_t tick_count() override { return ticks_; }
  void wait_tick() override { ++ticks_; }
  void play(std::span<const platform::Tone> tones) override;
  int start_program(const std::string& name) override;

  void advance_ticks(std::uint32_t n) { ticks_ += n; }

 private:
  std::vector<platform::Key> script_;
  std::size_t next_ = 0;
  std::vector<platform::Tone> tones_;
  std::vector<std::string> started_;
  int start_result_ = 0;
  int presents_ = 0;
  std::uint32_t ticks_ = 0;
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
