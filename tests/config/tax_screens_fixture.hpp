// The sales tax screens and the secondary tax editor under scripted keys: the
// settings at their defaults, the tax table empty, no printer codes yet.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/screens/screens.hpp"
#include "package_fixture.hpp"
#include "printing/printer_codes.hpp"

namespace zam::config::testing {

using Keys = std::vector<platform::Key>;
namespace keys = platform::keys;

inline Keys typed(std::string_view text) {
  Keys out;
  for (const char c : text) out.push_back(keys::key_for_char(static_cast<std::uint8_t>(c)));
  return out;
}
inline Keys repeated(platform::Key key, int times) {
  return Keys(static_cast<std::size_t>(times), key);
}
inline Keys operator+(Keys a, const Keys& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
inline Keys operator+(Keys a, platform::Key b) {
  a.push_back(b);
  return a;
}
// Home, Ctrl+End, then the text: a field's old contents replaced.
inline Keys replaced_by(std::string_view text) {
  return Keys{keys::kHome, keys::kCtrlEnd} + typed(text);
}

inline const platform::Key kF1 = keys::function_key(1);
inline const platform::Key kF5 = keys::function_key(5);
inline const platform::Key kF10 = keys::function_key(10);

using SettingValues = std::vector<std::pair<int, std::string>>;

class TaxScreenTest : public PackageTest {
 protected:
  void SetUp() override {
    PackageTest::SetUp();
    assign_default_settings();
    printing::reset_printer_codes();
  }
  void TearDown() override {
    printing::reset_printer_codes();
    PackageTest::TearDown();
  }

  // Runs a screen with the keys; every key must be taken, and no more asked for.
  template <typename Screen>
  void run(Screen screen, const Keys& script) {
    for (const auto& k : script) key(k);
    EXPECT_NO_THROW(screen());
    EXPECT_EQ(pc().keys_left(), 0u);
  }

  static void expect_settings(const SettingValues& values, std::string_view label) {
    for (const auto& [n, value] : values) EXPECT_EQ(SETTING(n), value) << label << ": setting " << n;
  }

  int invalid_sounds() {
    int n = 0;
    for (const auto& tone : pc().tones()) n += tone == platform::Tone{100, 1} ? 1 : 0;
    return n;
  }
};

}  // namespace zam::config::testing
