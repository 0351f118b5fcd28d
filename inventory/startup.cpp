#include "inventory/startup.hpp"

#include <string>

#include "fileservices/file_services.hpp"
#include "fileservices/package_lock.hpp"
#include "inventory/screens/manager.hpp"
#include "platform/pc.hpp"
#include "platform/printer.hpp"
#include "platform/text.hpp"
#include "printing/printer_codes.hpp"
#include "ui/program_state.hpp"
#include "ui/screen_primitives.hpp"

namespace zam::inventory {

namespace {

// A message the user must see before the program ends.
void tell_user(const std::string& message) {
  ui::SOUND_ALARM();
  ui::SHOW_MESSAGE_BOX(message);
  ui::PRESS_ANY_KEY(23);
}

void close_everything() {
  int status = 0;
  files::close_all_files(status);
  platform::printer_close(printing::kPrinterLpt1);
}

void hand_over(const std::string& program) {
  ZamtwoState& state = zamtwo();
  close_everything();
  const int start_status = files::start_package_program(program);
  if (start_status == 0) {
    state.outcome = ZamtwoOutcome::kHandedOver;
    return;
  }
  state.outcome = ZamtwoOutcome::kStartFailed;
  state.start_status = start_status;
  tell_user("CANNOT START " + program);
  platform::show_cursor(false);
}

}  // namespace

int RUN_ZAMTWO() {
  ZamtwoState& state = zamtwo();
  files::tidy_package_files();  // what a run that was killed left behind
  READ_REQUEST();
  const std::string request = text::upper_case(state.request);
  if (request != kInventoryRequest && request != kPacklistRequest) {
    platform::console_clear();
    platform::console_print("\r");
    platform::console_print("Loading Main Program - ZAM.EXE");
    hand_over(std::string(kMainProgram));
    return state.outcome == ZamtwoOutcome::kStartFailed ? 1 : 0;
  }

  const bool have_settings = READ_SETTINGS();
  if (have_settings) {
    printing::SET_PRINTER_CODES(state.settings[kLpt1TypeSetting], ui::EndingKeys::kInventory);
    if (request == kInventoryRequest) {
      INVENTORY_MANAGER();
      state.next_program = std::string(kConfigurationProgram);
    }
  } else {
    // Without the settings there is no printer type and no way back that the
    // configuration program has prepared: it has to be run first. A file in
    // the way that is no readable settings file is named as such.
    state.settings_missing = state.settings_status == 0;
    platform::console_color(15, 1);
    platform::console_clear();
    tell_user(state.settings_missing ? "ZAM.CNF MISSING - RUN CNFZAM10.EXE FIRST" : "ZAM.CNF CANNOT BE READ");
  }

  platform::show_cursor(false);
  if (state.next_program.empty()) {
    close_everything();
    state.outcome = ZamtwoOutcome::kEnded;
    return have_settings ? 0 : 1;
  }
  hand_over(state.next_program);
  return state.outcome == ZamtwoOutcome::kStartFailed ? 1 : 0;
}

}  // namespace zam::inventory
