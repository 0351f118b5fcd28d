// Test fixture for the toolkit: a headless backend per test that also keeps
// the cursor and one screen row as they were each time the screen was shown
// (every key wait shows it), so a test can see where an editor's cursor stood
// before each key.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/headless/headless.hpp"
#include "platform/keys.hpp"
#include "platform/pc.hpp"
#include "ui/edit_options.hpp"
#include "ui/program_state.hpp"

namespace zam::ui::testing {

class RecordingBackend : public headless::HeadlessBackend {
 public:
  void present(const platform::Screen& screen) override {
    cursors.push_back(screen.cursor);
    frames.push_back(screen);
    HeadlessBackend::present(screen);
  }
  // The bytes of `length` cells of one row as frame `frame` showed them.
  std::string shown(std::size_t frame, int row, int column, int length) const {
    std::string text;
    for (int col = column; col < column + length; ++col)
      text.push_back(static_cast<char>(frames.at(frame).at(row, col).ch));
    return text;
  }
  std::vector<platform::Cursor> cursors;
  std::vector<platform::Screen> frames;
};

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::install_backend(&keys_);
    reset_program_state();
    reset_edit_options();
  }
  void TearDown() override { platform::install_backend(nullptr); }

  // Tones of the PC bell (character 7 to the console).
  int bells() const { return count_tones({896, 4}); }
  int count_tones(platform::Tone tone) const {
    int n = 0;
    for (const auto& t : keys_.tones()) n += t == tone ? 1 : 0;
    return n;
  }

  headless::HeadlessSession session_;  // fresh screen and lock keys
  RecordingBackend keys_;
};

using Keys = std::vector<platform::Key>;

inline Keys typed(std::string_view text) {
  Keys keys;
  for (const char c : text) keys.push_back(platform::keys::key_for_char(static_cast<std::uint8_t>(c)));
  return keys;
}

inline Keys operator+(Keys a, const Keys& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline platform::Key ctrl(char letter) {
  return platform::keys::ctrl_key(letter);
}

inline std::vector<platform::Cell> snapshot() {
  const auto& cells = platform::screen().cells;
  return {cells.begin(), cells.end()};
}

}  // namespace zam::ui::testing
