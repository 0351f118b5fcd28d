/*
 * Draws the numbered main menu and acts on what is entered at its prompt. MAIN_MENU redraws the
 * screen in an outer loop and reads entries in an inner one, turning the typed text into a number
 * with entry_value and passing accepted text on to RUN_MENU_CHOICE. The MenuOutcome that comes
 * back steers both loops: prompt again, redraw, or return to the caller. The typed text and the
 * exit key travel through the shared ui::ANSWER_KEY and ui::EXIT_KEY.
 */
#include "config/main_menu.hpp"

#include <array>
#include <string>

#include "config/launcher.hpp"
#include "config/main_module.hpp"
#include "config/menu_choices.hpp"
#include "config/settings.hpp"
#include "platform/pc.hpp"
#include "ui/field_input.hpp"
#include "ui/program_state.hpp"
#include "ui/screen_primitives.hpp"

namespace zam::config {

namespace {

constexpr int kRuleColumn = 5;
constexpr int kRuleLength = 71;
constexpr char kRuleChar = '\xC4';  // 196, single horizontal line

struct MenuItem {
  std::string_view text;
  int row;
  int column;
  int number_column;  // where the item's number is written again in attribute 15
};

// Order matters: DRAW_MAIN_MENU numbers the items by position, so entry i must carry i + 1 in its
// text. number_column is where that number starts: "ZAM........ 1" at column 6 has its digit 12
// places on, at 18.
constexpr std::array<MenuItem, kMenuChoices> kItems = {{
    {"ZAM........ 1", 7, 6, 18},
    {"Inventory.. 2", 8, 6, 18},
    {"(Reserved). 3", 9, 6, 18},
    {"(Reserved). 4", 10, 6, 18},
    {"ZAM-Tools.. 5", 11, 6, 18},
    {"Convert Old 6", 12, 6, 18},
    {"Page Footer Information. 7", 7, 22, 47},
    {"Page Header Information. 8", 8, 22, 47},
    {"Printed Output Settings. 9", 9, 22, 47},
    {"Program Numeric Settings 10", 10, 22, 47},
    {"Sales Category Names.... 11", 11, 22, 47},
    {"Sales Tax Settings...... 12", 12, 22, 47},
    {"Terms & Conditions...... 13", 13, 22, 47},
    {"TEXT Assigned To Keys... 14", 14, 22, 47},
    {"Backup Data Files.. 15", 7, 52, 72},
    {"Erase Data Files... 16", 8, 52, 72},
    {"Print ReConfigure.. 17", 9, 52, 72},
    {"Reset To Defaults.. 18", 10, 52, 72},
    {"Time/Date Formats.. 19", 11, 52, 72},
}};

void rule(int row) {
  ui::draw_text_at(std::string(kRuleLength, kRuleChar), row, kRuleColumn, ui::kAttrGrey, 0);
}

}  // namespace

// Blanks are skipped wherever they stand and the first other non-digit ends the number, so "1 2"
// gives 12, "7x" gives 7 and an empty entry 0. Stopping above 99999 keeps a long entry from
// overflowing the int.
int entry_value(std::string_view entry) {
  int value = 0;
  for (char c : entry) {
    if (c == ' ') continue;
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    if (value > 99999) break;  // far out of range already
  }
  return value;
}

void DRAW_MAIN_MENU() {
  platform::console_color(ui::kColourBrightWhite, ui::kColourBlue);
  platform::console_clear();

  ui::QOX_BOX(2, 3, 23, 78, ui::kAttrFrame, ui::kAttrNormal);
  ui::QOX_BOX(1, 16, 3, 64, ui::kAttrNotice, ui::kAttrTitleBand);
  ui::draw_centred(" " + std::string(kVersionText) + " - RECONFIGURE PROGRAM ", 2, ui::kAttrReverse, 0);

  rule(4);
  ui::draw_text_at(
      "   RUN FILES" + std::string(13, ' ') + "SETTINGS" + std::string(20, ' ') + "FUNCTIONS         ", 5,
      kRuleColumn, ui::kAttrReverse, 0);
  rule(6);

  for (std::size_t i = 0; i < kItems.size(); ++i) {
    const MenuItem& item = kItems[i];
    ui::draw_text_at(item.text, item.row, item.column, ui::kAttrField, 0);
    ui::draw_text_at(std::to_string(i + 1), item.row, item.number_column, ui::kAttrNormal, 0);
  }

  rule(16);
  // The blanks lay the full-width band first; the centred text then overwrites its middle.
  ui::draw_text_at(std::string(kRuleLength, ' '), 17, kRuleColumn, ui::kAttrReverse, 0);
  ui::draw_centred("(Press 'F-10' Key To Save All Settings & Exit This Program)", 17, ui::kAttrReverse, 0);
  rule(18);

  ui::QOX_BOX(19, 18, 21, 64, ui::kAttrNotice, ui::kAttrNormal);
  ui::draw_centred("Enter The 'NUMBER' Of Your Selection: ", kPromptRow, ui::kAttrNormal, 1);
  ui::SHOW_FKEY_FOOTER();
}

void MAIN_MENU() {
  MainModuleValues& values = main_module();
  for (;;) {
    DRAW_MAIN_MENU();
    ++values.menu_draws;
    // Loading waits until the menu has been drawn once, and the flag keeps later redraws from
    // loading again over edited settings.
    if (values.loaded_flag == 0) {
      values.loaded_flag = 1;
      LOAD_SETTINGS();
    }

    MenuOutcome outcome = MenuOutcome::kPrompt;
    while (outcome == MenuOutcome::kPrompt) {
      platform::console_color(ui::kColourBrightWhite, ui::kColourBlack);
      ui::ANSWER_KEY.clear();
      ui::FIELD_INPUT(ui::ANSWER_KEY, kPromptWidth, kPromptRow, kPromptColumn, ui::kAllowDigits, 0,
                      ui::kAttrNormal, ui::EXIT_KEY);
      if (ui::EXIT_KEY == ui::kExitF10) {
        outcome = RUN_MENU_LAUNCH(kMainProgram);
        // Goes back to the loop test, so any outcome but kPrompt ends the prompting.
        continue;
      }
      const int value = entry_value(ui::ANSWER_KEY);
      // An empty entry arrives here as 0 and is refused too.
      if (value < 1 || value > kMenuChoices) {
        ui::SOUND_INVALID();
        continue;
      }
      values.menu_choice = ui::ANSWER_KEY;
      outcome = RUN_MENU_CHOICE(values.menu_choice);
    }
    if (outcome == MenuOutcome::kLeave) return;
  }
}

}  // namespace zam::config
