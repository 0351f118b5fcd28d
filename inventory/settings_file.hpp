// ZAM.CNF as ZAMTWO reads it: a version line, then settings 1 to 108, one a
// line. Of them ZAMTWO uses only the printer type of LPT1.
#pragma once

#include <string_view>

#include "fileservices/package_files.hpp"

namespace zam::inventory {

inline constexpr int kSettingCount = 108;
inline constexpr int kLpt1TypeSetting = 86;
inline constexpr std::string_view kSettingsFile = files::kZamCnf;

// Settings 1..108 from ZAM.CNF (its first line, the version, dropped), each
// without leading and trailing blanks, into zamtwo().settings. False when
// there is no ZAM.CNF, or when it is there but cannot be read (its status
// word is then in zamtwo().settings_status).
bool READ_SETTINGS();

}  // namespace zam::inventory
