// LAUNCH: the common way out of CNFZAM10. It checks that the next program is
// there, saves every setting, leaves the INVENTORY request for ZAMTWO, closes
// all files and starts the program in place of this one.
#pragma once

#include <string>
#include <string_view>

#include "fileservices/package_files.hpp"

namespace zam::config {

inline constexpr std::string_view kMainProgram = files::kZamExe;
inline constexpr std::string_view kInventoryProgram = files::kZamtwoExe;
inline constexpr std::string_view kToolsProgram = "TOOLS.EXE";
inline constexpr std::string_view kConvertProgram = "CONVERT.EXE";

enum class LaunchResult {
  kMissing,      // not there: the missing-file message was shown, nothing saved
  kCancelled,    // the settings could not be written and the user stayed
  kStarted,      // handed over (only a test backend comes back with this)
  kStartFailed,  // saved, but the program could not be started; the run ends
};

LaunchResult LAUNCH(const std::string& program);

// The loading notice's name: the program, or "INVENTORY" for ZAMTWO.EXE.
std::string loading_name(std::string_view program);

}  // namespace zam::config
