// Window envelopes (with the tab the address is printed at) or mailing labels.
#include <string>

#include "config/screens/screens.hpp"
#include "config/setting_rules.hpp"
#include "config/settings.hpp"
#include "platform/pc.hpp"
#include "ui/field_input.hpp"
#include "ui/program_state.hpp"
#include "ui/screen_primitives.hpp"

namespace zam::config {

namespace {}  // namespace

// Sets the tab position for printed addresses, which also serves to record the choice between
// window envelopes and mailing labels. Labels store a fixed position at once, while envelopes ask
// for one and repeat the question until address_tab_allowed accepts it. ADDRESS_TAB is written
// just before each successful return, so a refused entry never reaches it.
void ENVELOPE_SCREEN() {
  platform::console_color(15, 1);
  platform::console_clear();
  ui::SHOW_FKEY_FOOTER();
  ui::QOX_BOX(2, 4, 23, 77, ui::kAttrFrame, ui::kAttrNormal);
  ui::draw_centred("USE WINDOW ENVELOPES OR MAILING LABELS", 4, ui::kAttrNormal);
  constexpr struct {
    int row;
    std::string_view text;
  } kLines[] = {
      {6, "ZAM offers the ability to use Mailing Labels or Window Envelopes "},
      {7, "for mailing out your Invoices, Customer Statements, and Reports. "},
      {9, "With Window Envelopes, the Customer's Address  must be positioned"},
      {10, "on the ZAM II form in such a manner that (when the form is folded"},
      {11, "properly) the address will show through the envelope's window.   "},
      {13, "This routine allows you to set the Left/Right, or TAB position of"},
      {14, "where the Address will be printed on the various forms. This will"},
      {15, "allow ZAM II to be used with many different styles of Envelopes. "},
  };
  for (const auto& line : kLines) ui::draw_centred(line.text, line.row, ui::kAttrField);
  ui::draw_centred("A - Use Window Envelopes For Mailing Forms", 17, ui::kAttrNormal);
  ui::draw_centred("B - Use Mailing Labels For Mailing Forms  ", 18, ui::kAttrNormal);
  ui::draw_centred("MAKE YOUR SELECTION - (A/B): ", 20, ui::kAttrNormal, 1);

  ui::GET_KEY_FROM("AB");
  // Must come before the answer is examined: anything other than B falls through to the tab
  // question, which would include a prompt left by an exit key.
  if (ui::EXIT_KEY != ui::kExitNone) return;
  if (ui::ANSWER_KEY == "B") {
    // Labels have no setting of their own here; they are stored as position 1, the same value as a
    // window envelope with its address at tab 1.
    SETTING(ADDRESS_TAB) = "1";
    return;
  }
  // Once envelopes are chosen, an accepted position is the way out; exit_code is not consulted.
  for (;;) {
    ui::draw_centred("Enter TAB Position For Address - (1 to 45): ", 21, ui::kAttrNormal, 1);
    // Declared inside the loop so that each attempt starts with an empty field, not the refused
    // digits.
    std::string tab;
    int exit_code = 0;
    ui::FIELD_INPUT(tab, 2, 21, 63, ui::kAllowDigits, 0, ui::kAttrNormal, exit_code);
    if (address_tab_allowed(tab)) {
      // The text is rebuilt from the number, so "07" is stored as "7". A negative result stands
      // for no number and becomes 1.
      const int position = field_number(tab);
      SETTING(ADDRESS_TAB) = std::to_string(position < 0 ? 1 : position);  // empty counts as 1
      return;
    }
    ui::SOUND_INVALID();
  }
}

}  // namespace zam::config
