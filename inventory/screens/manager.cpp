#include "inventory/screens/manager.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "inventory/inventory_file.hpp"
#include "inventory/inventory_print.hpp"
#include "inventory/inventory_sort.hpp"
#include "inventory/screens/edit_screen.hpp"
#include "platform/pc.hpp"
#include "ui/program_state.hpp"
#include "ui/screen_primitives.hpp"

namespace zam::inventory {

namespace {

// Two clock ticks (at least one whole tick, 55 ms) outlast the terminal's
// wait before a lone Esc counts as the Esc key.
constexpr int kPrintTypeaheadTicks = 2;

// The failed-save notices: the message box on rows 19 to 21, the key prompt on
// rows 22 to 24 around row 23.
constexpr int kMessageTop = 19;
constexpr int kPressKeyRow = 23;
constexpr int kMessageBottom = kPressKeyRow + 1;

constexpr std::string_view kTitle = "INVENTORY MANAGER FOR ZAM II";
constexpr std::string_view kUnreadableAtStart = "INVNTORY.DAT CANNOT BE READ OR SAVED";
constexpr std::string_view kUnreadableNotSaved = "INVNTORY.DAT CANNOT BE READ - NOT SAVED";
constexpr std::string_view kNotWritten = "ERROR WRITING INVNTORY.DAT - NOT SAVED";
constexpr std::string_view kMenuPrompt = "Enter The First 'LETTER' Of Your Selection: (E/P/S/Q):";

void title_screen() {
  platform::console_color(15, 1);
  platform::console_clear();
  platform::console_color(14, 0);
  ui::QOX_BOX(2, 20, 4, 60, ui::kAttrFrame, ui::kAttrNormal);
  ui::draw_centred(kTitle, 3, ui::kAttrNormal);
}

std::string menu_footer() {
  return std::string(" ESC = QUIT ") + "\xB3" + std::string(54, ' ') + "\xB3" + " F10 = QUIT ";
}

void ask(std::string_view text, int row) {
  std::string question(text);
  int column = 0;
  ui::ASK_YES_NO(question, row, column, ui::EndingKeys::kInventory);
}

}  // namespace

void SHOW_INVENTORY_MENU() {
  title_screen();
  ui::QOX_BOX(6, 8, 18, 72, ui::kAttrFrame, ui::kAttrNormal);
  ui::draw_centred("EDIT  - Create Or Change The Inventory List", 8, ui::kAttrField);
  ui::draw_centred("PRINT - Print A Copy Of The Inventory List ", 10, ui::kAttrField);
  ui::draw_centred("SORT  - The Inventory List By Descriptions ", 12, ui::kAttrField);
  ui::draw_centred("QUIT  - Exit This Inventory Program        ", 14, ui::kAttrField);
  ui::draw_text_at(menu_footer(), 25, 1, ui::kAttrReverse, 0);
}

void PRINT_CHOICE() {
  ui::SOUND_INVALID();
  ask("Hit 'ENTER' When Your Printer Is Ready... ", 22);
  if (ui::EXIT_KEY == ui::kExitEsc || ui::EXIT_KEY == ui::kExitF1 || ui::EXIT_KEY == ui::kExitF10) return;
  ui::draw_centred(" PRINTING INVENTORY LIST ", 21, ui::kAttrPrinting);
  ui::draw_centred("(Press 'ESC' To Quit Printing)", 23, ui::kAttrHint);
  platform::show_cursor(false);
  const int status = PRINT_INVENTORY();
  // Keys typed while the list printed (an Esc meant to stop it, pressed once
  // too often or too late) were meant for the print, not for the menu: they
  // are discarded, as the date entry discards type-ahead. The short wait lets
  // a lone Esc still on its way from the terminal arrive first.
  platform::WAIT_TICKS(kPrintTypeaheadTicks);
  platform::FLUSH_KEYBOARD();
  ui::draw_centred(std::string(30, ' '), 22, ui::kAttrHint);
  if (status != 0) {
    // The printer port could not be written: the list did not reach it.
    ui::SOUND_ALARM();
    ask("PRINTER ERROR - THE LIST WAS NOT PRINTED:", 22);
  }
}

void SORT_CHOICE() {
  ui::draw_centred(" SORTING INVENTORY LIST ", 22, ui::kAttrWorking);
  SORT_INVENTORY();
  ui::SOUND_SUCCESS();
  ask(" FILE HAS BEEN SORTED: ", 22);
}

void QUIT_INVENTORY() {
  ui::SOUND_INVALID();
  ask(" SAVE ENTRIES TO THE INVENTORY FILE? (Y/N): ", 22);
  if (ui::ANSWER_KEY == "Y") {
    ui::QOX_BOX(21, 25, 23, 54, ui::kAttrNotice, ui::kAttrNormal);
    ui::draw_centred("SAVING INVENTORY DATA: ", 22, ui::kAttrWorking, 1);
    const int status = SAVE_INVENTORY();
    if (status != 0) {
      // The list could not be written: the old file is still there, and the
      // user must know that the changes of this run are not in it. The screen
      // under the two notices is put back afterwards, so that the standby
      // notice stands on the same screen as after a save that worked.
      std::vector<std::uint8_t> screen;
      platform::SCREEN_SAVE(screen, kMessageTop, 1, kMessageBottom, platform::kScreenCols, 0, -1);
      ui::SOUND_ALARM();
      ui::SHOW_MESSAGE_BOX(inventory_load_failure() != 0 ? kUnreadableNotSaved : kNotWritten);
      ui::PRESS_ANY_KEY(kPressKeyRow);
      platform::SCREEN_RESTORE(screen, kMessageTop, 1, kMessageBottom, platform::kScreenCols, 0, -1);
    }
  }
  ui::QOX_BOX(21, 14, 23, 66, ui::kAttrNotice, ui::kAttrNormal);
  ui::draw_centred("STANDBY" + std::string(32, ' ') + "STANDBY", 22, ui::kAttrWorking);
  ui::draw_centred("LOADING RECONFIGURE MODULE", 22, ui::kAttrNormal);
  platform::set_cursor_position(25, 80);
  platform::show_cursor(false);
}

void INVENTORY_MANAGER() {
  title_screen();
  ui::QOX_BOX(10, 25, 12, 54, ui::kAttrNotice, ui::kAttrNormal);
  ui::draw_centred("LOADING INVENTORY DATA: ", 11, ui::kAttrWorking, 1);
  if (LOAD_INVENTORY() != 0) {
    // The file is there but its list could not be read: the user works on an
    // empty list, which must not replace the file, and has to know both before
    // any work is done rather than at the end.
    ui::SOUND_ALARM();
    ui::SHOW_MESSAGE_BOX(kUnreadableAtStart);
    ui::PRESS_ANY_KEY(kPressKeyRow);
  }

  for (;;) {
    SHOW_INVENTORY_MENU();
    ui::draw_centred(kMenuPrompt, 16, ui::kAttrNormal, 1);
    ui::GET_KEY_FROM("EPQS", ui::EndingKeys::kInventory);
    if (ui::EXIT_KEY == ui::kExitEsc || ui::EXIT_KEY == ui::kExitF10) break;
    if (ui::EXIT_KEY != 0) continue;
    if (ui::ANSWER_KEY == "E") {
      EDIT_INVENTORY();
    } else if (ui::ANSWER_KEY == "P") {
      PRINT_CHOICE();
    } else if (ui::ANSWER_KEY == "S") {
      SORT_CHOICE();
    } else if (ui::ANSWER_KEY == "Q") {
      break;
    }
  }
  QUIT_INVENTORY();
}

}  // namespace zam::inventory
