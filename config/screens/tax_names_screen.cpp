// The names of the sales taxes: the primary one always, the secondary one with
// two taxes. A name may not be empty, and the two may not be equal.
#include <algorithm>
#include <string>
#include <string_view>

#include "config/screens/screens.hpp"
#include "config/setting_rules.hpp"
#include "config/settings.hpp"
#include "platform/text.hpp"
#include "ui/field_input.hpp"
#include "ui/program_state.hpp"
#include "ui/screen_primitives.hpp"

namespace zam::config {

namespace {

constexpr int kNameWidth = 11;
constexpr int kFrameRight = 78;
constexpr int kFrameInnerRight = kFrameRight - 2;  // the box ends a column short of its right
constexpr int kPrimaryRow = 13;
constexpr int kPrimaryColumn = 57;
constexpr int kSecondaryRow = 17;
constexpr int kSecondaryColumn = 58;
constexpr int kMessageRow = 10;

constexpr std::string_view kNameNeeded = "The Sales Tax Fields MUST Be Given A Name For Reference:";
constexpr std::string_view kNamesEqual = "Each Of The Two Tax Fields MUST Have A Unique Name:";

// Trailing blanks removed, upper case: how a tax name is kept.
void clean(std::string& name) {
  clean_tax_text(name);
}

void refuse(std::string_view message) {
  ui::SOUND_INVALID();
  std::string question(message);
  int column = 0;
  ui::ASK_YES_NO(question, kMessageRow, column);
}

// Edits one name in place and shows it cleaned.
void edit_name(int setting, int row, int column) {
  std::string& name = SETTING(setting);
  ui::FIELD_INPUT(name, kNameWidth, row, column, ui::kAllowEverything, 0, ui::kAttrField, ui::EXIT_KEY);
  clean(name);
  ui::draw_text_at(name, row, column, ui::kAttrField, 0);
}

void draw_names_screen() {
  ui::QOX_BOX(6, 3, 22, kFrameRight, ui::kAttrFrame, ui::kAttrNormal);
  ui::draw_text_at("[Esc=Exit]", 22, 8, ui::kAttrFrame, 0);
  ui::draw_centred(" SALES TAX NAMES ", 3, ui::kAttrField);
  ui::draw_centred(" In The Space Below, Please Enter The Name Of Your Sales Tax(es) As ", 8, ui::kAttrField);
  ui::draw_centred(" You Would Like Them To Appear On Your Invoices, Display Screens And", 9, ui::kAttrField);
  ui::draw_centred(" Anywhere Else The Tax(es) Are Referred To In This Program.         ", 10,
                   ui::kAttrField);
  ui::draw_centred("ENTER THE NAME FOR YOUR 'PRIMARY' SALES TAX: -----------", kPrimaryRow, ui::kAttrNormal);
  ui::draw_centred("(Examples: Sales Tax, Nationl Tax, State Tax, Fed Tax, Etc.)", 14, ui::kAttrGrey);
  ui::draw_centred("ENTER THE NAME FOR YOUR 'SECONDARY' SALES TAX: -----------", kSecondaryRow,
                   ui::kAttrNormal);
  ui::draw_centred("(Examples: SalesTax II, County Tax, City Tax, Local Tax, Etc.)", 18, ui::kAttrGrey);
  clean(SETTING(PRIMARY_TAX_NAME));
  clean(SETTING(SECONDARY_TAX_NAME));
  // Stored names are shown whole, as far as the frame (a longer one, as
  // DYN.CNF may bring, would run over the frame into the next row).
  ui::draw_text_at(SETTING(PRIMARY_TAX_NAME).substr(0, kFrameInnerRight - kPrimaryColumn + 1), kPrimaryRow,
                   kPrimaryColumn, ui::kAttrField, 0);
  ui::draw_text_at(SETTING(SECONDARY_TAX_NAME).substr(0, kFrameInnerRight - kSecondaryColumn + 1),
                   kSecondaryRow, kSecondaryColumn, ui::kAttrField, 0);
}

}  // namespace

TaxStep TAX_NAMES_SCREEN() {
  draw_names_screen();
  const std::string& primary = SETTING(PRIMARY_TAX_NAME);
  const std::string& secondary = SETTING(SECONDARY_TAX_NAME);
  for (;;) {
    edit_name(PRIMARY_TAX_NAME, kPrimaryRow, kPrimaryColumn);
    if (primary.empty()) {
      refuse(kNameNeeded);
      continue;
    }
    if (primary == secondary) {
      // The secondary name is the one to change.
      refuse(kNamesEqual);
    } else if (ui::EXIT_KEY == ui::kExitEsc || ui::EXIT_KEY == ui::kExitF1) {
      return TaxStep::kBack;
    } else if (ui::EXIT_KEY == ui::kExitF10) {
      return TaxStep::kEnd;
    }
    if (SETTING(SALES_TAX_COUNT) != "2") return TaxStep::kOnward;

    for (;;) {
      edit_name(SECONDARY_TAX_NAME, kSecondaryRow, kSecondaryColumn);
      if (secondary == primary) {
        refuse(kNamesEqual);
      } else if (secondary.empty()) {
        refuse(kNameNeeded);
      } else {
        break;
      }
    }
    switch (ui::EXIT_KEY) {
      case ui::kExitUp:
      case ui::kExitPgUp:
        continue;
      case ui::kExitEsc:
      case ui::kExitF1:
        return TaxStep::kBack;
      case ui::kExitF10:
        return TaxStep::kEnd;
      default:
        return TaxStep::kOnward;
    }
  }
}

}  // namespace zam::config
