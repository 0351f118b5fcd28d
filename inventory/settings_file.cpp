#include "inventory/settings_file.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

#include "fileservices/file_services.hpp"
#include "fileservices/text_file.hpp"
#include "inventory/zamtwo_state.hpp"
#include "platform/text.hpp"

namespace zam::inventory {

namespace {

constexpr std::size_t kSettingsLines = kSettingCount + 1;
// No settings file of the package comes near this; a larger file is read only
// this far.
constexpr std::int64_t kMaxSettingsBytes = 1 << 20;

}  // namespace

bool READ_SETTINGS() {
  int exists = 0;
  files::FILE_EXISTS(kSettingsFile, exists);
  if (exists == 0) return false;
  // A file that opens is used as far as it can be read.
  const files::TextFileLines text = files::read_text_lines(kSettingsFile, kSettingsLines, kMaxSettingsBytes);
  if (!text.opened) return false;
  auto& settings = zamtwo().settings;
  for (std::size_t k = 1; k < text.lines.size(); ++k)
    settings[k] = std::string(text::without_blanks_around(text.lines[k]));
  return true;
}

}  // namespace zam::inventory
