// ZAMTWO's run from start to hand-over: it takes the request that the previous
// program left in RUNWHAT.DAT (or asks for one), reads ZAM.CNF into its
// settings, prepares the printer, runs the inventory manager for the INVENTORY
// request and names the program to start in its place.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "fileservices/package_files.hpp"

namespace zam::inventory {

inline constexpr int kSettingCount = 108;
inline constexpr int kLpt1TypeSetting = 86;

inline constexpr std::string_view kRequestFile = files::kRunwhatDat;
inline constexpr std::string_view kSettingsFile = files::kZamCnf;
inline constexpr std::string_view kInventoryRequest = "INVENTORY";
inline constexpr std::string_view kPacklistRequest = "PACKLIST";
inline constexpr std::string_view kConfigurationProgram = "CNFZAM10.EXE";
inline constexpr std::string_view kMainProgram = "ZAM.EXE";

// How the run ended, for main() to report once the terminal is given back.
enum class ZamtwoOutcome {
  kRunning,
  kHandedOver,   // the next program was started (only a test backend comes back)
  kEnded,        // nothing was named to start next (PACKLIST, or no ZAM.CNF)
  kStartFailed,  // the next program could not be started
};

// The program-wide values of ZAMTWO's main module.
struct ZamtwoState {
  std::array<std::string, kSettingCount + 1> settings{};  // 1..108; [0] unused
  std::string request;
  std::string next_program;  // empty until the INVENTORY request is served
  ZamtwoOutcome outcome = ZamtwoOutcome::kRunning;
  int start_status = 0;      // status word of a failed start
  bool settings_missing = false;  // there was no ZAM.CNF to read
};

ZamtwoState& zamtwo();
// Back to the start-of-program values (for test fixtures).
void reset_zamtwo();

// The lines of a text file's bytes: ended by CR LF, LF or CR, up to an
// end-of-file mark (26); at most max_lines of them.
std::vector<std::string> text_lines(std::string_view bytes, std::size_t max_lines);

// RUNWHAT.DAT's first line, read and the file deleted; without the file the
// user is asked to type the request. Stored in zamtwo().request.
void READ_REQUEST();
// Settings 1..108 from ZAM.CNF (its first line, the version, dropped), each
// without leading and trailing blanks. False when there is no ZAM.CNF.
bool READ_SETTINGS();

// The whole run. Returns the process exit status.
int RUN_ZAMTWO();

}  // namespace zam::inventory
