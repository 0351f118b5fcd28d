// Main menu choice 12 and its first screen: how many sales taxes (none, one or
// two). Choosing a count resets what the smaller counts do not use.
#include <array>
#include <string>
#include <string_view>

#include "config/screens/screens.hpp"
#include "config/setting_rules.hpp"
#include "config/settings.hpp"
#include "platform/pc.hpp"
#include "ui/program_state.hpp"
#include "ui/screen_primitives.hpp"

namespace zam::config {

namespace {

// Asks how many sales taxes apply and leads through the screens that follow from the answer.
// TAX_COUNT_SCREEN draws the question, stores the choice and returns a TaxStep; SALES_TAX_SETTINGS
// turns these steps into a sequence of count, names and primary rates. The names screen can send
// the user back to the count, and a count of 0 ends the sequence at once.
constexpr std::string_view kEditorHint = "F5 = Secondary Tax Screen";

constexpr std::array<std::string_view, 4> kAboutLaws = {
    "Sales Tax Laws vary a great deal from place to place. This routine",
    "will help you adapt 'ZAM' to your own special Sales Tax Laws. All ",
    "you need to know is your Sales Tax Percentage Rate For Each Sales ",
    "Category, and which items are Taxable or Tax Exempt.              ",
};
constexpr std::array<std::string_view, 2> kAboutCounts = {
    "This program is also designed to be configured for use where there",
    "is either 'NO' Sales Tax, 'ONE' Sales Tax, or 'TWO' Sales Taxes.  ",
};
// The choices are blank-filled to the same 37 characters, because each line is centred by itself
// and unequal lengths would put the digits out of line.
constexpr std::array<std::string_view, 3> kCountChoices = {
    "0 - Set Program For 'NO' Sales Tax   ",
    "1 - Set Program For 'ONE' Sales Tax  ",
    "2 - Set Program For 'TWO' Sales Taxes",
};

template <std::size_t N>
void centred_lines(const std::array<std::string_view, N>& lines, int first_row, int attribute) {
  for (std::size_t i = 0; i < N; ++i) ui::draw_centred(lines[i], first_row + static_cast<int>(i), attribute);
}

void draw_count_screen() {
  platform::console_color(15, 1);
  platform::console_clear();
  ui::SHOW_FKEY_FOOTER();
  ui::QOX_BOX(2, 25, 4, 57, ui::kAttrFrame, ui::kAttrNormal);
  ui::QOX_BOX(6, 4, 22, 77, ui::kAttrFrame, ui::kAttrNormal);
  ui::draw_text_at("[Esc=Exit]", 22, 8, ui::kAttrFrame, 0);
  ui::draw_centred("SALES TAX CHARGES", 3, ui::kAttrField);
  centred_lines(kAboutLaws, 8, ui::kAttrField);
  centred_lines(kAboutCounts, 13, ui::kAttrField);
  centred_lines(kCountChoices, 16, ui::kAttrNormal);
  ui::draw_centred("How Many Sales Taxes For Your Area? (0/1/2): ", 20, ui::kAttrNormal, 1);
  // The hint depends on the count stored before this visit, not on the answer about to be given.
  if (SETTING(SALES_TAX_COUNT) == "2") ui::draw_centred(kEditorHint, 25, ui::kAttrReverse);
}

}  // namespace

TaxStep TAX_COUNT_SCREEN() {
  draw_count_screen();
  // Flushed after drawing, so that a key typed ahead does not pick a count, which would change
  // settings at once.
  platform::FLUSH_KEYBOARD();
  for (;;) {
    ui::GET_KEY_FROM("012");
    switch (ui::EXIT_KEY) {
      case ui::kExitNone:
        break;
      case ui::kExitF5:
        // EXIT_KEY still holds F5 here, which makes the editor skip its explanation screen.
        SECONDARY_TAX_EDITOR();
        return TaxStep::kEnd;
      case ui::kExitEsc:
      case ui::kExitF1:
      case ui::kExitF10:
        return TaxStep::kEnd;
      default:
        continue;  // cursor and page keys: the wait goes on
    }
    // Reached only from kExitNone: the break inside the switch leaves just the switch, and this
    // one ends the wait.
    break;
  }
  choose_tax_count(ui::ANSWER_KEY[0]);
  // With no tax there is nothing to name or rate, so the sequence stops after the message and one
  // key.
  if (ui::ANSWER_KEY == "0") {
    ui::SOUND_SUCCESS();
    ui::draw_centred("SALES TAX HAS BEEN RECONFIGURED - SET TO 'NO' SALES TAX:", 20, ui::kAttrNormal, 1);
    int character = 0;
    int scan = 0;
    platform::WAIT_KEY(character, scan);
    return TaxStep::kEnd;
  }
  if (ui::ANSWER_KEY == "1") {
    // Thirty blanks cover the 25-character F5 hint, which may be on the row from an earlier count
    // of 2.
    ui::draw_centred(std::string(30, ' '), 25, ui::kAttrReverse);
  }
  return TaxStep::kOnward;
}

void SALES_TAX_SETTINGS() {
  for (;;) {
    if (TAX_COUNT_SCREEN() == TaxStep::kEnd) return;
    switch (TAX_NAMES_SCREEN()) {
      case TaxStep::kBack:
        // Inside the switch, continue applies to the outer loop, so the count question is drawn
        // and asked again.
        continue;
      case TaxStep::kEnd:
        return;
      case TaxStep::kOnward:
        break;
    }
    // Only kOnward gets here. The rates screen returns no step, so the sequence ends after it.
    PRIMARY_RATES_SCREEN();
    return;
  }
}

}  // namespace zam::config
