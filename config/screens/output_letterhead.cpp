// Plain paper (the main program prints its letterhead) or pre-printed
// stationery, with the line the printing starts on.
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

// Chooses between plain paper and pre-printed stationery for invoices and statements. Plain paper
// is settled by one call, while stationery is selected first and then needs the line where
// printing starts. That number is typed straight into INVOICE_START_LINE, trimmed and checked, and
// asked again until start_line_allowed accepts it.
void LETTERHEAD_SCREEN() {
  platform::console_color(15, 1);
  platform::console_clear();
  ui::SHOW_FKEY_FOOTER();
  ui::QOX_BOX(2, 5, 23, 75, ui::kAttrFrame, ui::kAttrNormal);
  ui::draw_centred("USE PLAIN PAPER OR PRINTED STATIONERY", 4, ui::kAttrNormal);
  constexpr struct {
    int row;
    std::string_view text;
  } kLines[] = {
      {6, "ZAM II offers you the ability to print Invoices & Statements on "},
      {7, "ordinary  8.5 x 11  continous form computer paper, upon which it"},
      {8, "creates a kind of Letterhead containing your return address.    "},
      {10, "But it also has the ability to skip printing the Letterhead and "},
      {11, "allow the use of Pre-Printed User's Stationery for the printing "},
      {12, "of Invoices and Statements (providing the Pre-Printed Letterhead"},
      {13, "is completely contained within the top 15 lines of a page).     "},
  };
  for (const auto& line : kLines) ui::draw_centred(line.text, line.row, ui::kAttrField);
  ui::draw_centred("A - Use Blank Unprinted Paper for Invoices & Statements ", 15, ui::kAttrNormal);
  ui::draw_centred("B - Use Pre-Printed Stationery for Invoices & Statements", 16, ui::kAttrNormal);
  ui::draw_centred("MAKE YOUR SELECTION - (A/B): ", 18, ui::kAttrField, 1);

  ui::GET_KEY_FROM("AB");
  // Leaving at this prompt happens before either choose function runs, so the earlier choice
  // stands.
  if (ui::EXIT_KEY != ui::kExitNone) return;
  if (ui::ANSWER_KEY == "A") {
    choose_plain_paper();
    return;
  }
  // Comes before the question, so the stationery choice is already made while the start line is
  // being typed; the loop below then fills in the line.
  choose_printed_stationery("");

  // A reference, so the setting itself changes with every attempt and the previous start line is
  // not kept. The loop must therefore not be left before a value has passed the check.
  std::string& start_line = SETTING(INVOICE_START_LINE);
  for (;;) {
    ui::draw_centred("BEGIN PRINTING HOW MANY LINES DOWN FROM TOP OF PAGE?", 20, ui::kAttrField);
    ui::draw_centred("Make Your Selection (1 to 15): ", 21, ui::kAttrNormal, 1);
    start_line.clear();
    int exit_code = 0;
    ui::FIELD_INPUT(start_line, 2, 21, 57, ui::kAllowDigits, 0, ui::kAttrNormal, exit_code);
    const auto first = start_line.find_first_not_of(' ');
    // Blanks are cut from both ends before the check. For " 5" first is 1 and the last non-blank
    // is also 1, so one character, "5", remains. An all-blank entry is handled apart because
    // substr throws when given npos as its start.
    start_line = first == std::string::npos
                     ? std::string()
                     : start_line.substr(first, start_line.find_last_not_of(' ') - first + 1);
    if (start_line_allowed(start_line)) return;
    ui::SOUND_INVALID();
  }
}

}  // namespace zam::config
