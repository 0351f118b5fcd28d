// The last line the main program prints on every invoice, as typed.
#include <string>

#include "config/screens/screens.hpp"
#include "config/settings.hpp"
#include "platform/pc.hpp"
#include "ui/field_input.hpp"
#include "ui/screen_primitives.hpp"

namespace zam::config {

namespace {
// Lets the user edit the invoice's last line in place and then strips its trailing blanks. The
// field starts in column 1, so 79 characters end one short of the right edge of an 80-column
// screen.
constexpr int kLineWidth = 79;
}  // namespace

void BOTTOM_LINE_SCREEN() {
  platform::console_color(15, 1);
  platform::console_clear();
  ui::SHOW_FKEY_FOOTER();
  ui::QOX_BOX(2, 10, 4, 70, ui::kAttrFrame, ui::kAttrNormal);
  ui::draw_centred("CUSTOMIZED 'LAST PRINTED LINE' ON INVOICE", 3, ui::kAttrNormal);
  ui::QOX_BOX(6, 5, 17, 75, ui::kAttrFrame, ui::kAttrNormal);
  constexpr struct {
    int row;
    std::string_view text;
  } kLines[] = {
      {8, "This routine allows you to change the last printed line on"},
      {9, "each invoice to whatever you wish to have printed there.  "},
      {11, "Your entry will appear on the invoice EXACTLY as you enter"},
      {12, "it below (no auto-centering). To erase the entire entry,  "},
      {13, "use the Repeat Backspace, or hit 'Home' and then use the  "},
      {14, "Delete Key. Erasing the entire entry will print a 'Blank' "},
      {15, "line on the invoice in place of the entry.                "},
  };
  for (const auto& line : kLines) ui::draw_centred(line.text, line.row, ui::kAttrField);

  // A reference, not a copy: typing changes the setting itself, and since exit_code is not
  // examined, no key used to leave the field brings the old text back.
  std::string& last_line = SETTING(INVOICE_LAST_LINE);
  int exit_code = 0;
  ui::FIELD_INPUT(last_line, kLineWidth, 20, 1, ui::kAllowEverything, 0, ui::kAttrField, exit_code);
  // Leading blanks stay, because they place the text on the invoice. For "THANKS  " end is 5 and
  // the erase starts at 6; a line of nothing but blanks gives npos and is erased from 0, leaving
  // it empty.
  const auto end = last_line.find_last_not_of(' ');
  last_line.erase(end == std::string::npos ? 0 : end + 1);
}

}  // namespace zam::config
