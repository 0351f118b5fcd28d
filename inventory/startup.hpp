// ZAMTWO's run from start to hand-over: it takes the request that the previous
// program left in RUNWHAT.DAT (or asks for one), reads ZAM.CNF into its
// settings, prepares the printer, runs the inventory manager for the INVENTORY
// request and names the program to start in its place.
#pragma once

#include <string_view>

#include "fileservices/package_files.hpp"
#include "inventory/request.hpp"
#include "inventory/settings_file.hpp"
#include "inventory/zamtwo_state.hpp"

namespace zam::inventory {

inline constexpr std::string_view kConfigurationProgram = files::kCnfzam10Exe;
inline constexpr std::string_view kMainProgram = files::kZamExe;

// The whole run. Returns the process exit status.
int RUN_ZAMTWO();

}  // namespace zam::inventory
