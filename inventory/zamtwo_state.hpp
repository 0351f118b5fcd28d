// The program-wide values of ZAMTWO's main module: its settings, the request
// it serves, the program it names to start next and how its run ended.
#pragma once

#include <array>
#include <string>

#include "inventory/settings_file.hpp"

namespace zam::inventory {

// How the run ended, for main() to report once the terminal is given back.
enum class ZamtwoOutcome {
  kRunning,
  kHandedOver,   // the next program was started (only a test backend comes back)
  kEnded,        // nothing was named to start next (PACKLIST, or no ZAM.CNF)
  kStartFailed,  // the next program could not be started
};

struct ZamtwoState {
  std::array<std::string, kSettingCount + 1> settings{};  // 1..108; [0] unused
  std::string request;
  std::string next_program;  // empty until the INVENTORY request is served
  ZamtwoOutcome outcome = ZamtwoOutcome::kRunning;
  int start_status = 0;           // status word of a failed start
  bool settings_missing = false;  // there was no ZAM.CNF to read
  int settings_status = 0;        // why a ZAM.CNF that is there could not be read (0: it could)
};

ZamtwoState& zamtwo();
// Back to the start-of-program values (for test fixtures).
void reset_zamtwo();

}  // namespace zam::inventory
