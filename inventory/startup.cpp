#include "inventory/startup.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include "fileservices/package_files.hpp"
#include "fileservices/file_services.hpp"
#include "fileservices/text_file.hpp"
#include "inventory/manager.hpp"
#include "platform/keys.hpp"
#include "platform/pc.hpp"
#include "platform/printer.hpp"
#include "printing/printer_codes.hpp"
#include "ui/program_state.hpp"
#include "ui/screen_primitives.hpp"
#include "platform/text.hpp"

namespace zam::inventory {

namespace {

constexpr std::size_t kRequestLines = 5;  // the request and four values for it
constexpr std::size_t kSettingsLines = kSettingCount + 1;
// No request or settings file of the package comes near this; a larger file is
// read only this far.
constexpr std::int64_t kMaxTextBytes = 1 << 20;
constexpr std::size_t kMaxTypedRequest = 255;

ZamtwoState state;

// One line typed at the console, echoed as it is typed; Backspace takes back
// the last character and Enter ends the line.
std::string typed_line() {
  std::string line;
  for (;;) {
    int character = 0;
    int scan = 0;
    platform::WAIT_KEY(character, scan);
    if (character == 13) {
      platform::console_print("\r");
      return line;
    }
    if (character == 8) {
      if (line.empty()) continue;
      line.pop_back();
      auto& cursor = platform::screen().cursor;
      if (cursor.col > 1) {
        const int row = cursor.row;
        const int col = cursor.col - 1;
        platform::WRITE_TEXT(" ", row, col, platform::screen().console_attr);
        platform::set_cursor_position(row, col);
      }
      continue;
    }
    if (character < 32 || line.size() >= kMaxTypedRequest) continue;
    line.push_back(static_cast<char>(character));
    platform::console_print(std::string(1, static_cast<char>(character)));
  }
}

// A message the user must see before the program ends.
void tell_user(const std::string& message) {
  ui::SOUND_ALARM();
  ui::SHOW_MESSAGE_BOX(message);
  ui::PRESS_ANY_KEY(23);
}

void hand_over(const std::string& program) {
  int status = 0;
  files::close_all_files(status);
  platform::printer_close(printing::kPrinterLpt1);
  const int start_status = platform::START_PROGRAM(program);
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

ZamtwoState& zamtwo() { return state; }

void reset_zamtwo() { state = ZamtwoState{}; }

std::vector<std::string> text_lines(std::string_view bytes, std::size_t max_lines) {
  return files::text_lines(bytes, max_lines);
}

void READ_REQUEST() {
  // The lines after the first carry values the manager has no use for.
  const files::TakenRequest taken = files::take_request_file(kRequestFile, kRequestLines, kMaxTextBytes);
  if (taken.present) {
    state.request = taken.lines.empty() ? std::string() : taken.lines.front();
    return;
  }
  platform::console_clear();
  platform::console_print("Please Press Enter Key: ");
  state.request = typed_line();
}

bool READ_SETTINGS() {
  int exists = 0;
  files::FILE_EXISTS(kSettingsFile, exists);
  if (exists == 0) return false;
  // A file that opens is used as far as it can be read.
  const files::TextFileLines text = files::read_text_lines(kSettingsFile, kSettingsLines, kMaxTextBytes);
  if (!text.opened) return false;
  for (std::size_t k = 1; k < text.lines.size(); ++k) state.settings[k] = std::string(text::without_blanks_around(text.lines[k]));
  return true;
}

int RUN_ZAMTWO() {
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
    // configuration program has prepared: it has to be run first.
    state.settings_missing = true;
    platform::console_color(15, 1);
    platform::console_clear();
    tell_user("ZAM.CNF MISSING - RUN CNFZAM10.EXE FIRST");
  }

  platform::show_cursor(false);
  if (state.next_program.empty()) {
    int status = 0;
    files::close_all_files(status);
    platform::printer_close(printing::kPrinterLpt1);
    state.outcome = ZamtwoOutcome::kEnded;
    return have_settings ? 0 : 1;
  }
  hand_over(state.next_program);
  return state.outcome == ZamtwoOutcome::kStartFailed ? 1 : 0;
}

}  // namespace zam::inventory
