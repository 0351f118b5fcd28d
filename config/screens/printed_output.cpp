// The "TYPES OF PRINTED OUTPUT" screen, reached from the printer setup: one
// letter per choice, each acting at once on the settings table. The toggles
// and the print redirect cycle leave a value they do not know (a hand-edited
// one) alone.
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

// Draws a menu of print options with their current values and runs a loop that acts on one key at
// a time. PRINTED_OUTPUT_SETTINGS draws the page, asks for a letter and hands over to act_on_key,
// whose Next result decides between asking again, redrawing everything and returning. Key handling
// reads ui::EXIT_KEY and ui::ANSWER_KEY, which the key wait leaves behind, and changes go straight
// into the settings table. Choices with a screen of their own always come back to a full redraw,
// since that screen has replaced this one.
constexpr int kNameColumn = 8;
constexpr int kDescriptionColumn = 25;
constexpr int kValueColumn = 69;
// The words of the redirect description fill 31 columns from 25, so they end in column 55 and
// these dots carry on directly after them.
constexpr int kDotsColumn = 56;
constexpr int kRedirectEnd = 70;  // the print redirect value ends in this column
constexpr int kPromptRow = 16;
constexpr int kRedirectRow = 13;

struct Item {
  int row;
  std::string_view name;
  std::string_view description;
};

// Each description is 44 characters long, so from column 25 it ends in column 68, just before the
// values in column 69. Keep that length when a text changes.
constexpr Item kComment{6, "COMMENT LINES -", "CENTER The Top 5 Invoice 'COMMENT' Lines.   "};
constexpr Item kDoubleWide{7, "DOUBLE WIDE ---", "Use Double-Wide Print In Page Headings...   "};
constexpr Item kEnvelope{8, "ENVELOPE ------", "Use Window Envelopes On Invoice/Statemts.   "};
constexpr Item kGraphics{9, "GRAPHICS ------", "Use Graphic Characters In Page Headings..   "};
constexpr Item kBottomLine{10, "BOTTOM LINE ---", "Change Last Line On Invoice..............   "};
constexpr Item kLetterhead{11, "LETTERHEAD ----", "Use Pre-Printed Letterhead Stationery....   "};
constexpr Item kTelephone{12, "TELEPHONE -----", "Print Customer's Telephone On Invoices...   "};
constexpr Item kRedirect{kRedirectRow, "PRINT REDIRECT-", "Printed Output Will Be Sent To:..........   "};
constexpr Item kFormfeed{14, "FORMFEED ------", "Use 'Simulated' Formfeed To Eject Page...   "};

// A value written from `column`, cut at the end of the row so that an overlong
// hand-edited value does not run on into the next line.
void show_value(std::string_view value, int row, int column) {
  // A start left of the screen drops the characters that would fall outside it. A 75-character
  // device gives column -4: five characters go and the other 70 are drawn from column 1, still
  // ending in column 70.
  if (column < 1) {
    value.remove_prefix(static_cast<std::size_t>(1 - column));
    column = 1;
  }
  ui::draw_text_at(value.substr(0, static_cast<std::size_t>(platform::kScreenCols - column + 1)), row, column,
                   ui::kAttrNormal, 0);
}

// A yes/no value, at least three characters wide so that "NO " covers "YES".
void show_yes_no(const Item& item, std::string value) {
  // Only shorter values are padded; the string is a copy, so the added blanks never reach the
  // settings table.
  if (value.size() < 3) value.resize(3, ' ');
  show_value(value, item.row, kValueColumn);
}

void show_redirect() {
  // The 15 dots fill columns 56 to 70 again first, so a short device name leaves nothing of a
  // longer one before it.
  ui::draw_text_at(std::string(15, '.'), kRedirectRow, kDotsColumn, ui::kAttrGrey, 0);
  const std::string& device = SETTING(OUTPUT_DEVICE);
  // The value is right-aligned: a four-character name starts in column 67 and ends in column 70.
  show_value(device, kRedirectRow, kRedirectEnd + 1 - static_cast<int>(device.size()));
}

void show_item(const Item& item) {
  ui::draw_text_at(item.name, item.row, kNameColumn, ui::kAttrField, 0);
  ui::draw_text_at(item.description, item.row, kDescriptionColumn, ui::kAttrGrey, 0);
}

void draw_main_screen() {
  ui::ANSWER_KEY.clear();
  platform::console_color(15, 1);
  platform::console_clear();
  ui::SHOW_FKEY_FOOTER();
  ui::QOX_BOX(2, 4, 18, 77, ui::kAttrFrame, ui::kAttrNormal);
  // The first title is 23 characters long, so with 34 blanks after it SETTINGS starts in column
  // 65, above the values.
  ui::draw_text_at("TYPES OF PRINTED OUTPUT" + std::string(34, ' ') + "SETTINGS", 4, kNameColumn,
                   ui::kAttrNormal, 0);
  for (const Item* item : {&kComment, &kDoubleWide, &kEnvelope, &kGraphics, &kBottomLine, &kLetterhead,
                           &kTelephone, &kRedirect, &kFormfeed}) {
    show_item(*item);
  }
  // The values go on after the loop has drawn the rows. BOTTOM LINE gets none, as its choice only
  // opens a screen.
  show_yes_no(kComment, SETTING(CENTER_COMMENTS));
  show_yes_no(kDoubleWide, SETTING(DOUBLE_WIDE_HEADINGS));
  // This compares text, not numbers: an empty tab or "1" shows NO, while "8" and "12" show YES.
  show_yes_no(kEnvelope, SETTING(ADDRESS_TAB) > "1" ? "YES" : "NO ");
  const std::string& rule = SETTING(LINE_CHAR);
  // The cast matters where char is signed: character 196 would otherwise read as -60 and show NO.
  // The empty check comes first and also gives NO.
  show_yes_no(kGraphics, !rule.empty() && static_cast<unsigned char>(rule[0]) > 128 ? "YES" : "NO ");
  // The row shows the opposite of the stored setting: YES appears as NO, and any other value, even
  // an empty one, as YES.
  show_yes_no(kLetterhead, SETTING(USE_LETTERHEADS) == "YES" ? "NO " : "YES");
  show_yes_no(kTelephone, SETTING(PRINT_TELEPHONE));
  show_redirect();
  show_yes_no(kFormfeed, SETTING(SIMULATED_FORMFEED));
}

// kPrompt asks again on the page as it stands, kRedraw builds the page anew and kEnd returns to
// the caller.
enum class Next { kPrompt, kRedraw, kEnd };

// What one key at the prompt does.
Next act_on_key() {
  // The ending keys are tested before ANSWER_KEY, so a letter counts only when no such key ended
  // the wait.
  if (ui::EXIT_KEY == ui::kExitF1 || ui::EXIT_KEY == ui::kExitF10) return Next::kEnd;
  if (ui::EXIT_KEY != ui::kExitNone) return Next::kRedraw;  // Esc and the other ending keys
  const char key = ui::ANSWER_KEY.empty() ? '\0' : ui::ANSWER_KEY[0];
  switch (key) {
    case 'C':
    case 'D':
    case 'T': {
      const Item& item = key == 'C' ? kComment : key == 'D' ? kDoubleWide : kTelephone;
      // A reference into the settings table, so a change made through it takes effect without a
      // separate store.
      std::string& value = SETTING(key == 'C'   ? CENTER_COMMENTS
                                   : key == 'D' ? DOUBLE_WIDE_HEADINGS
                                                : PRINT_TELEPHONE);
      if (!toggled(value, key == 'T' ? "YES" : "NO")) return Next::kRedraw;
      show_yes_no(item, value);
      return Next::kPrompt;
    }
    case 'F': {
      std::string& value = SETTING(SIMULATED_FORMFEED);
      // An empty setting counts as NO, so F turns it on. The copy leaves the stored value
      // untouched until one of the two known cases applies.
      const std::string current = value.empty() ? std::string("NO") : value;
      if (current == "YES") {
        value = "NO";
        show_yes_no(kFormfeed, value);
        return Next::kPrompt;
      }
      if (current == "NO") {
        // YES is stored before the sub-screen opens, so that screen starts with the option already
        // on.
        value = "YES";
        FORMFEED_SCREEN();
      }
      return Next::kRedraw;
    }
    case 'P':
      cycle_output_device(SETTING(OUTPUT_DEVICE));
      show_redirect();
      return Next::kPrompt;
    // M is among the accepted keys but changes no setting; it only sounds and redraws.
    case 'M':
      ui::SOUND_INVALID();
      return Next::kRedraw;
    case 'G':
      GRAPHICS_SCREEN();
      return Next::kRedraw;
    case 'L':
      LETTERHEAD_SCREEN();
      return Next::kRedraw;
    case 'E':
      ENVELOPE_SCREEN();
      return Next::kRedraw;
    case 'B':
      BOTTOM_LINE_SCREEN();
      return Next::kRedraw;
    default:
      return Next::kRedraw;
  }
}

}  // namespace

void PRINTED_OUTPUT_SETTINGS() {
  for (;;) {
    draw_main_screen();
    Next next = Next::kPrompt;
    // Only the prompt row is wiped and written again here, so a toggle redraws its own value and
    // not the whole page.
    while (next == Next::kPrompt) {
      ui::draw_centred(std::string(65, ' '), kPromptRow, ui::kAttrNormal);
      ui::draw_centred("Enter The 1st 'LETTER' Of Your Selection: ", kPromptRow, ui::kAttrNormal, 1);
      ui::GET_KEY_FROM("BCDEFGLPMT");
      next = act_on_key();
    }
    if (next == Next::kEnd) return;
  }
}

}  // namespace zam::config
