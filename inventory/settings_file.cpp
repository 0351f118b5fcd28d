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
  ZamtwoState& state = zamtwo();
  // The read both finds the file and, when it is there but cannot be read (a
  // directory, a pipe, no permission), says why.
  const files::TextFileLines text = files::read_text_lines(kSettingsFile, kSettingsLines, kMaxSettingsBytes);
  if (!text.opened) {
    const bool missing = text.status == files::kFileNotFound || text.status == files::kPathNotFound;
    state.settings_status =
        missing ? files::kOk : (text.status != files::kOk ? text.status : files::kAccessDenied);
    return false;
  }
  // A file that opens is used as far as it can be read.
  for (std::size_t k = 1; k < text.lines.size(); ++k)
    state.settings[k] = std::string(text::without_blanks_around(text.lines[k]));
  return true;
}

}  // namespace zam::inventory
