// The secondary tax editor: an explanation screen, then a small menu that opens
// the rate grid (E), prints the list of sets (P) or leaves (Q).
#include <array>
#include <string>
#include <string_view>

#include "config/screens/screens.hpp"
#include "config/settings.hpp"
#include "platform/pc.hpp"
#include "taxes/tax_table.hpp"
#include "ui/program_state.hpp"
#include "ui/screen_primitives.hpp"

namespace zam::config {

namespace {

// Leads the user from an optional explanation to a menu that opens the rate grid or prints the
// list of tax sets. SECONDARY_TAX_EDITOR first makes sure the tax has a name, since both screens
// put it in their title, then loops over the menu until a key or the grid ends it. It shares
// ui::EXIT_KEY with its callers: the value on entry decides whether the explanation appears, and
// later values come from the menu's own key wait. Drawing the menu also tidies the names in the
// shared tax set table.
constexpr std::array<std::string_view, 6> kAboutCounties = {
    " This 'ZAM' routine is intended for the use of firms who operate",
    " within the boundries of ONE State, but who also do business in ",
    " more than one County within that same State. In such instances,",
    " it is NOT unusual to be required to Collect and Track Sales Tax",
    " for the State, and also for other Sales Tax Authorities in many",
    " of the local Counties or Cities in which sales were made.      ",
};
constexpr std::array<std::string_view, 5> kAboutSets = {
    " This routine will allow you to track up to 96 different sets of",
    " Secondary Sales Tax Rates for multiple taxing areas within your",
    " State. ZAM is still limited to a maximum of TWO Sales Taxes per",
    " Invoice. But with this feature, ZAM can now cover entire States",
    " instead of just one or two taxing areas within your state.     ",
};
constexpr std::array<std::string_view, 7> kAboutCodes = {
    " Each set of Secondary Tax Rates are given a Name & Code Number.",
    " On the 'Customer Data Entry Screen' a 'Tax Code Field' has been",
    " added where appropriate sets of tax rates are selected for each",
    " individual customer. The DEFAULT Tax Code is '1' to continue to",
    " provide compatability with older versions of ZAM. In situations",
    " where an Invoice is Tax Exempt, 'Just Say NO' when asked about ",
    " taxation on the Invoice Screen.                                ",
};

template <std::size_t N>
void centred_lines(const std::array<std::string_view, N>& lines, int first_row) {
  for (std::size_t i = 0; i < N; ++i)
    ui::draw_centred(lines[i], first_row + static_cast<int>(i), ui::kAttrGrey);
}

std::string editor_title() {
  return " SECONDARY SALES TAXES - \"" + SETTING(SECONDARY_TAX_NAME) + "\"";
}

void clear_in_blue() {
  platform::console_color(15, 1);
  platform::console_clear();
}

void SHOW_TAX_EXPLANATION() {
  clear_in_blue();
  ui::QOX_BOX(2, 3, 25, 78, ui::kAttrFrame, ui::kAttrNormal);
  // Drawn after the large frame because it overlaps that frame's top line: this box covers rows 1
  // to 3 and the frame starts in row 2.
  ui::QOX_BOX(1, 16, 3, 65, ui::kAttrNotice, ui::kAttrTitleBand);
  ui::draw_centred(editor_title(), 2, ui::kAttrReverse);
  // The three texts have 6, 5 and 7 lines, so they fill rows 4 to 9, 11 to 15 and 17 to 23. One
  // more line in the last would run into the key prompt in row 24.
  centred_lines(kAboutCounties, 4);
  centred_lines(kAboutSets, 11);
  centred_lines(kAboutCodes, 17);
  ui::draw_centred(" Press Any Key To Continue... ", 24, ui::kAttrField, 1);
  int character = 0;
  int scan = 0;
  platform::WAIT_KEY(character, scan);
}

void SHOW_TAX_EDITOR_MENU() {
  // Runs each time the menu is drawn, so names are tidied before the grid or the list is opened
  // and again after a return from the grid.
  for (taxes::TAX_SET& set : taxes::TAX_SET_TABLE) {
    // The length is passed because the name may hold zero characters, and a string built from the
    // pointer alone would stop at the first one.
    std::string name(set.name.data(), set.name.size());
    // The explicit length 1 is needed here too: built from the literal alone, the view would be
    // empty and there would be no character to search for.
    platform::REPLACE_CHAR(name, std::string_view("\0", 1), " ");
    taxes::set_tax_set_name(set, name);
  }
  clear_in_blue();
  ui::QOX_BOX(2, 16, 4, 65, ui::kAttrNotice, ui::kAttrTitleBand);
  ui::draw_centred(editor_title(), 3, ui::kAttrReverse);
  ui::QOX_BOX(8, 3, 19, 78, ui::kAttrFrame, ui::kAttrNormal);
  ui::draw_text_at("[Esc=Exit]", 19, 8, ui::kAttrFrame, 0);
  ui::draw_text_at("EDIT ------ Create/Edit/Delete Sets Of Sales Tax Rates", 10, 14, ui::kAttrField, 0);
  ui::draw_text_at("PRINT ----- Print A List Of Secondary Sales Tax Rates", 12, 14, ui::kAttrField, 0);
  ui::draw_text_at("QUIT ------ Exit From This 'SALES TAX' Routine", 14, 14, ui::kAttrField, 0);
  ui::draw_centred("Enter Your Selection: (E/P/Q): ", 17, ui::kAttrNormal, 1);
}

bool blank(std::string_view text) {
  // Finding no character other than a blank also covers an empty text, so both count as blank.
  return text.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace

void SECONDARY_TAX_EDITOR() {
  // Changes the setting itself, not just the title, and must come before either screen is drawn.
  if (blank(SETTING(SECONDARY_TAX_NAME))) SETTING(SECONDARY_TAX_NAME) = "OTHER TAX";
  // EXIT_KEY has to be read before the menu's GET_KEY_FROM replaces it. Arriving with F5 goes
  // straight to the menu.
  if (ui::EXIT_KEY != ui::kExitF5) SHOW_TAX_EXPLANATION();
  for (;;) {
    SHOW_TAX_EDITOR_MENU();
    ui::GET_KEY_FROM("EPQ");
    switch (ui::EXIT_KEY) {
      case ui::kExitEsc:
      // Esc, F1 and F10 all return with EXIT_KEY as the key wait left it.
      case ui::kExitF1:
      case ui::kExitF10:
        return;
      case ui::kExitNone:
        break;
      default:
        continue;  // another extended key: the menu again
    }
    if (ui::ANSWER_KEY == "Q") return;
    // After printing, the loop shows the menu again. E takes the other branch, where the grid runs
    // inside the condition: kLeaveEditor ends the editor as well, while kMenu falls through to the
    // next round.
    if (ui::ANSWER_KEY == "P") {
      PRINT_SECONDARY_TAXES();
    } else if (SECONDARY_TAX_GRID() == TaxGridExit::kLeaveEditor) {
      return;
    }
  }
}

}  // namespace zam::config
