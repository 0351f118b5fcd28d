// A value typed for a setting (zam-cnf set): whatever the bytes, the value is
// refused or stored as something the settings files carry back unchanged, so
// that what CNFZAM10 loads next is what was stored. The first byte picks the
// setting, the rest is the value as the shell passes it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/setting_catalogue.hpp"
#include "config/settings.hpp"
#include "config/settings_access.hpp"
#include "platform/text.hpp"
#include "taxes/tax_table.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zam::config;
  if (size == 0) return 0;
  const int n = 1 + data[0] % kSettingCount;
  const std::string_view typed(reinterpret_cast<const char*>(data + 1), size - 1);
  reset_settings();
  zam::taxes::reset_tax_table();
  assign_default_settings();

  std::string value;
  std::string reason;
  if (!typed_value(typed, value, reason)) {
    if (reason.empty()) __builtin_trap();
    return 0;
  }
  const SettingChange change = change_setting(n, value);
  if (!change.stored) {
    if (change.reason.empty()) __builtin_trap();
    return 0;
  }
  const std::string stored = SETTING(n);
  if (stored.find_first_of("\r\n\x1A") != std::string::npos) __builtin_trap();

  // Saved and loaded again, as the next start of CNFZAM10 reads it.
  const std::string text = settings_file_text();
  reset_settings();
  assign_default_settings();
  apply_incoming_settings(text);
  const std::string_view kept = zam::text::without_blanks_around(stored);
  const bool blank_filler = (n == LEFT_FILLER || n == RIGHT_FILLER) && kept.empty();
  if (SETTING(n) != (blank_filler ? std::string_view(" ") : kept)) __builtin_trap();
  reset_settings();
  return 0;
}
