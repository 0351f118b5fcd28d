// DYN.CNF reader: any bytes overlay the defaults without breaking the table's
// promises (repaired entries filled, values trimmed and single-line), so the
// ZAM.CNF written from it always has exactly 109 lines.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "config/settings.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zam::config;
  reset_settings();
  assign_default_settings();
  apply_incoming_settings(std::string_view(reinterpret_cast<const char*>(data), size));

  for (int n = 1; n <= kSettingCount; ++n) {
    const std::string& value = SETTING(n);
    if (value.find_first_of("\r\n\x1A") != std::string::npos) __builtin_trap();
    const bool filler = (n == LEFT_FILLER || n == RIGHT_FILLER) && value == " ";
    if (!filler && !value.empty() && (value.front() == ' ' || value.back() == ' ')) __builtin_trap();
  }
  for (int n : {int{LEFT_FILLER}, int{RIGHT_FILLER}, int{DYN_PASSWORD}}) {
    if (SETTING(n).empty()) __builtin_trap();
  }
  for (int n = ALT_KEY_TEXT_1; n <= ALT_FKEY_TEXT_10; ++n) {
    if (SETTING(n).empty()) __builtin_trap();
  }
  if (SETTING(SIMULATED_FORMFEED) != "YES" && SETTING(SIMULATED_FORMFEED) != "NO") __builtin_trap();

  const std::string text = settings_file_text();
  std::size_t lines = 0;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '\r' && text[i + 1] == '\n') ++lines;
  }
  if (lines != static_cast<std::size_t>(kSettingsFileLines) || text.size() < 2 ||
      text.substr(text.size() - 2) != "\r\n") {
    __builtin_trap();
  }
  reset_settings();
  return 0;
}
