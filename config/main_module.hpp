// The program-wide values of CNFZAM10's main module: the once-only load flag of
// the main menu, the last accepted menu choice, the program the launcher is to
// start, and how the run ended (for main() to report after the terminal is
// given back).
#pragma once

#include <string>

namespace zam::config {

// How the run ends: by handing over to the next program, by ending after a
// compress request, or by ending because the next program could not be started.
enum class RunOutcome { kRunning, kHandedOver, kEnded, kStartFailed };

struct MainModuleValues {
  int loaded_flag = 0;           // 0 until LOAD_SETTINGS has run once in this run
  std::string menu_choice;       // last entry accepted at the main menu prompt
  std::string program_to_start;  // file name the launcher is to start
  RunOutcome outcome = RunOutcome::kRunning;
  int start_status = 0;  // status word of a failed start
  int menu_draws = 0;    // how often the main menu has been drawn in this run
};

MainModuleValues& main_module();
// Back to the start-of-program values (for test fixtures).
void reset_main_module();

// The program's tables (settings, secondary tax sets) created empty at
// start-up, and released the same way just before the next program starts.
void create_program_tables();
void release_program_tables();

}  // namespace zam::config
