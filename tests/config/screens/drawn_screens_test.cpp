// Each settings screen as it stands when it first waits for a key, compared
// cell for cell (character and attribute) with a screen painted from its
// boxes and texts, and the cursor where the first field waits.
#include <map>
#include <string>
#include <vector>

#include "config/screens/screens.hpp"
#include "tests/config/screens/screen_fixture.hpp"

namespace zam::config::testing {
namespace {

// One screen to open and the picture it must give. The paints in expected are laid down in order
// and a later one covers an earlier one, so a case lists the frames and empty fields first, then
// the stored values, then the field being edited. A case derived from another copies it and pushes
// its differences at the end.
struct DrawnCase {
  std::string name;
  void (*screen)();
  std::vector<Paint> expected;
  // Both count from 1. The column is often written as a sum, the first column of the field plus
  // the length of its text, because the cursor waits just behind the text.
  int cursor_row, cursor_column;
  std::string keys{};                   // typed before the screen is looked at
  std::map<int, std::string> preset{};  // settings set before the screen opens
};

// n must not be negative: the cast would turn it into a huge length and the string constructor
// would throw.
std::string dashes(int n) {
  return std::string(static_cast<std::size_t>(n), '-');
}
std::string blanks(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}

// The customer number has seven cells, so "3" is followed by six dashes and the cursor waits at 60
// + 1 = 61. Both long-value cases start from this list, so a change here reaches them too.
DrawnCase numeric_case() {
  return {"Numeric",
          &NUMERIC_SCREEN,
          {
              Clear{15, 1},
              Footer{},
              Box{2, 20, 4, 61, 63, 15},
              Box{6, 7, 18, 75, 63, 15},
              Text{3, 25, "SET STARTING NUMBERS & COPIES", 15},
              Text{8, 16, "Enter 'STARTING' Customer ID Number.....:   -------", 14},
              Text{10, 16, "Enter 'STARTING' Invoice Number.........:   -------", 14},
              Text{12, 16, "Print How Many Copies Of Each Invoice?..:   -", 14},
              Text{14, 16, "Enter Money Symbol ($ \x9C \x9F \x9D) ...........:   -", 14},
              Text{16, 16, "Money Fraction Symbol (Comma/Decimal) ..:   -", 14},
              Text{10, 60, "10000", 15},
              Text{12, 60, "1", 15},
              Text{14, 60, "$", 15},
              Text{16, 60, ".", 15},
              // The hint line, and the first field in its editor.
              Text{22, 3, blanks(75), 23},
              Text{22, 0, "Enter Any Number From Three (3) To Nine Million (9,000,000)", 23},
              Text{8, 60, "3" + dashes(6), 15},
          },
          8,
          61};
}

// A stored value wider than its field is drawn whole as far as the frame
// (column 72, the last of the box's fill), never over the frame.
DrawnCase long_numeric_case() {
  DrawnCase c = numeric_case();
  c.name = "NumericLongValueShownToTheFrame";
  // Setting 13 is the invoice number on row 10. Its twenty digits would run from column 60 to 79;
  // only 72 - 60 + 1 = 13 of them are expected, painted over the default "10000".
  c.preset = {{13, "12345678901234567890"}};
  c.expected.push_back(Text{10, 60, "1234567890123", 15});
  return c;
}

// Once such a field is left, what was drawn past its end is covered too, so
// that no old digits stand beside the new value.
DrawnCase long_numeric_left_case() {
  DrawnCase c = long_numeric_case();
  c.name = "NumericLongValueCoveredOnceLeft";
  // The first Enter leaves the customer number and the second the long invoice number, so the
  // screen stops in the copies field on row 12.
  c.keys = "<Enter><Enter>";
  c.expected.push_back(Text{8, 60, "3", 15});
  // The dashes of a field that has been left go back to 14; they were 15 while it was being
  // edited.
  c.expected.push_back(Text{8, 61, dashes(6), 14});
  c.expected.push_back(Text{10, 60, "1234567", 15});
  // Seven digits stay in the field, and the six cells from 67 to 72 that held the rest turn blank:
  // 7 + 6 makes the 13 drawn before.
  c.expected.push_back(Text{10, 67, blanks(6), 15});
  // The old hint has 59 characters and the new one 56, so without these blanks the ends of the old
  // one would stay in the expected picture.
  c.expected.push_back(Text{22, 3, blanks(75), 23});
  c.expected.push_back(Text{22, 0, "(Enter The Number Of Copies Needed For Printed Invoices)", 23});
  c.expected.push_back(Text{12, 60, "1", 15});
  c.cursor_row = 12;
  c.cursor_column = 61;
  return c;
}

// GoogleTest finds this function through the type of its argument, so it must stay in the
// namespace of DrawnCase. A failing case is then shown by its name and not as raw bytes.
void PrintTo(const DrawnCase& c, std::ostream* os) {
  *os << c.name;
}

DrawnCase key_text_case() {
  DrawnCase c{"KeyTexts",
              &KEY_TEXT_SCREEN,
              {
                  Clear{15, 1},
                  Box{3, 1, 24, 81, 63, 15},
                  Text{3, 4, "[Keys]", 63},
                  Text{3, 30, "[Text Assigned To Keys]", 63},
                  Text{1, 0, " ASSIGNING TEXT TO 'ALTERNATE-PLUS' KEYS ", 112},
              },
              4,
              36};
  // Each label is nine characters long, which puts the text at column 3 + 9 = 12. A label of
  // another length would move its dashes away from the text.
  const char* const labels[] = {
      "ALT + 1: ", "ALT + 2: ", "ALT + 3: ", "ALT + 4: ", "ALT + 5: ", "ALT + 6: ", "ALT + 7: ",
      "ALT + 8: ", "ALT + 9: ", "ALT+ 10: ", "ALT+ F1: ", "ALT+ F2: ", "ALT+ F3: ", "ALT+ F4: ",
      "ALT+ F5: ", "ALT+ F6: ", "ALT+ F7: ", "ALT+ F8: ", "ALT+ F9: ", "ALT+F10: "};
  // Settings 89 to 108 stand on rows 4 to 23, hence n - 85. These paints must come before the
  // texts, or their dashes would wipe the texts out.
  for (int n = 89; n <= 108; ++n) c.expected.push_back(Text{n - 85, 3, labels[n - 89] + dashes(67), 7});
  c.expected.push_back(Footer{});
  c.expected.push_back(Text{25, 0, "To Print, Press 'PRINT SCREEN' Key", 112});
  for (int n = 89; n <= 108; ++n) c.expected.push_back(Text{n - 85, 12, std::string(default_setting(n)), 14});
  // The line being edited has its dashes in 14 as well. Its 24 characters and 43 dashes fill the
  // 67 cells, and the cursor waits at 12 + 24 = 36.
  c.expected.push_back(Text{4, 12, "ALT+1 - No Text Assigned" + dashes(43), 14});
  return c;
}

// A text longer than its line, as DYN.CNF may bring, is shown cut to the line
// instead of running on into the frame below.
DrawnCase long_key_text_case() {
  DrawnCase c = key_text_case();
  c.name = "KeyTextsLongTextKeptToItsLine";
  c.preset = {{108, std::string(80, 'w')}};
  // Setting 108 is the last line, on row 23, right above the bottom of the frame. Of its 80
  // letters 67 fit, in columns 12 to 78.
  c.expected.push_back(Text{23, 12, std::string(67, 'w'), 14});
  return c;
}

DrawnCase page_header_case() {
  DrawnCase c{"PageHeader",
              &PAGE_HEADER_SCREEN,
              {
                  Clear{15, 1},
                  Footer{},
                  Box{2, 5, 4, 76, 15, 15},
                  Box{6, 1, 15, 81, 15, 15},
                  Box{19, 9, 21, 72, 79, 15},
                  Text{17, 0, "(All Above Entries Will Be Auto-Centered On ALL Print Outs)", 23},
                  Text{20, 12, "   CHANGE or DELETE ABOVE TEXT - REPLACE WITH YOUR OWN   ", 15},
                  Text{3, 0, "HEADER DATA - YOUR NAME, ADDRESS & TELEPHONE", 15},
              },
              8,
              2 + 39};
  // Each line takes two paints because the dashes behind a text keep attribute 7 while the text
  // itself has 15.
  for (int n = 32; n <= 37; ++n) {
    c.expected.push_back(Text{n - 24, 2, dashes(78), 7});
    c.expected.push_back(Text{n - 24, 2, std::string(default_setting(n)), 15});
  }
  // The line being edited has one attribute throughout: 39 characters and 39 dashes, with the
  // cursor between them at 2 + 39 = 41.
  c.expected.push_back(Text{8, 2, "YOUR COMPANY'S NAME & ADDRESS GOES HERE" + dashes(78 - 39), 14});
  return c;
}

// The 27 in the cursor column is the length expected of the default of setting 38, so the two must
// change together.
DrawnCase page_footer_case() {
  DrawnCase c{"PageFooter",
              &PAGE_FOOTER_SCREEN,
              {
                  Clear{15, 1},
                  Footer{},
                  Box{2, 5, 4, 76, 15, 15},
                  Box{6, 1, 15, 80, 15, 15},
                  Text{8, 3, "Line #1:", 14},
                  Text{9, 3, "Line #2:", 14},
                  Text{10, 3, "Line #3:", 14},
                  Text{11, 3, "Line #4:", 14},
                  Text{12, 3, "Line #5:", 14},
                  Text{13, 3, "Line #6:", 14},
                  Box{19, 9, 21, 72, 79, 15},
                  Text{20, 12, "   CHANGE or DELETE ABOVE TEXT - REPLACE WITH YOUR OWN   ", 15},
                  Text{3, 0, "FOOTER DATA - MOTTOS, THANK YOU MESSAGES, ETC.", 15},
              },
              8,
              12 + 27};
  for (int n = 38; n <= 43; ++n) {
    // Adding 66 dashes and then cutting to 66 gives the exact width for a text of any length, even
    // an empty one. The line being edited looks like the others on this screen, so no further
    // paint follows for it.
    c.expected.push_back(Text{n - 30, 12, (std::string(default_setting(n)) + dashes(66)).substr(0, 66), 15});
  }
  return c;
}

DrawnCase sale_category_case() {
  DrawnCase c{"SaleCategories",
              &SALE_CATEGORY_SCREEN,
              {
                  Clear{15, 1},
                  Footer{},
                  Box{2, 24, 4, 56, 63, 15},
                  Text{3, 25, " RENAME ALL SALES CATEGORIES ", 15},
                  Box{6, 11, 21, 69, 63, 15},
              },
              8,
              65};
  // From #10 on the label is one character longer, so its dashes cover columns 55 to 65 and not 54
  // to 64. The names start at 54 on all twelve rows, which leaves a dash in sight at 65 behind an
  // eleven-character name.
  for (int i = 1; i <= 12; ++i) {
    c.expected.push_back(
        Text{i + 7, 15, "Enter New Name For Sales Category #" + std::to_string(i) + ":  -----------", 7});
  }
  for (int i = 1; i <= 12; ++i) {
    // The twelfth name is kept in setting 57, because setting 12 is the starting customer number.
    c.expected.push_back(Text{i + 7, 54, std::string(default_setting(i == 12 ? 57 : i)), 15});
  }
  // Eleven characters fill the field, so no dash follows and the cursor waits one cell past its
  // end, at 54 + 11 = 65.
  c.expected.push_back(Text{8, 54, "Sales Cat 1", 14});
  return c;
}

DrawnCase terms_case() {
  DrawnCase c{"Terms",
              &TERMS_SCREEN,
              {
                  Clear{15, 1},
                  Footer{},
                  Box{2, 22, 4, 57, 63, 15},
                  Text{3, 0, " CHANGE THE TERMS & CONDITIONS ", 15},
                  Box{7, 7, 18, 75, 63, 15},
              },
              8,
              46 + 11};
  // These labels carry no dashes of their own. Only the term being edited shows them, 14 behind
  // its 11 characters to fill the 25 cells.
  for (int i = 1; i <= 10; ++i) {
    c.expected.push_back(Text{i + 7, 11, "Enter New Terms For Selection #" + std::to_string(i) + ":", 7});
  }
  for (int n = 18; n <= 27; ++n) c.expected.push_back(Text{n - 10, 46, std::string(default_setting(n)), 15});
  c.expected.push_back(Text{8, 46, "PAID - CASH" + dashes(14), 14});
  return c;
}

DrawnCase erase_data_case() {
  return {"EraseData",
          &ERASE_DATA_SCREEN,
          {
              Clear{15, 1},
              Box{2, 24, 4, 55, 79, 15},
              Text{3, 0, " ERASE EXISTING DATA FILES ", 15},
              Box{6, 4, 20, 78, 79, 15},
              Text{7, 0, "CAUTION: CARELESS USE OF THIS ROUTINE CAN DELETE IMPORTANT FILES", 15},
              Text{9, 0, "This routine is intended for use ONLY when you wish to clear out", 14},
              Text{10, 0, "ALL existing records in either the Customer or Invoice (or both)", 14},
              Text{11, 0, "files. You might use this routine to eliminate the 'Sample' data", 14},
              Text{12, 0, "files we included with ZAM, or you might use this routine at the", 14},
              Text{13, 0, "end of a year (or any period of time) to delete the old records,", 14},
              Text{14, 0, "(after you have Backup Copies made). When these routines are run", 14},
              Text{15, 0, "the selected type of records will be removed from the data file.", 14},
              Text{16, 0, "Once erased those records can't be recovered. USE WITH CAUTION!!", 14},
              Text{18, 0, "Continue Or Quit? (C/Q): ", 15},
          },
          18,
          28 + 25};
}

// The page behind the warning, shared by the two cases below. It begins with a Clear because
// nothing of the warning may remain.
std::vector<Paint> erase_choices() {
  return {
      Clear{15, 1},
      Box{2, 24, 4, 55, 79, 15},
      Text{3, 0, " ERASE EXISTING DATA FILES ", 15},
      Box{6, 15, 22, 65, 79, 15},
      Text{8, 0, "ERASE: ALL DATA RECORDS      ", 14},
      Text{10, 0, "ERASE: CUSTOMER DATA RECORDS ", 14},
      Text{12, 0, "ERASE: INVOICE DATA RECORDS  ", 14},
      Text{14, 0, "QUIT -- DON'T DELETE ANYTHING", 14},
      Text{16, 0, "Delete Which File? (A/C/I/Q): ", 15},
  };
}

DrawnCase erase_choice_case() {
  return {"EraseDataChoice", &ERASE_DATA_SCREEN, erase_choices(), 16, 25 + 30, "C"};
}

// "C" passes the warning and "I" picks the invoices. A text given column 0 is centred, and the
// cursor sum names its start: 43 characters leave 37, half of that is 18.5 and the text starts at
// 18, while the 25 characters of the warning's question give 27.5 and start at 28.
DrawnCase erase_confirm_case() {
  DrawnCase c{"EraseDataConfirm", &ERASE_DATA_SCREEN, erase_choices(), 20, 18 + 43, "CI"};
  c.expected.push_back(Text{16, 55, "I", 15});  // the choice echoed
  c.expected.push_back(Text{18, 0, " Once Erased - Gone Forever ", 207});
  c.expected.push_back(Text{20, 0, "DELETE INVOICE FILE - Are You Sure? (Y/N): ", 15});
  return c;
}

// ScreenTest already brings the GoogleTest base class, so only the parameter interface is added;
// TestWithParam would bring that base a second time.
class DrawnScreenTest : public ScreenTest, public ::testing::WithParamInterface<DrawnCase> {};

TEST_P(DrawnScreenTest, MatchesItsLayoutCellForCell) {
  const DrawnCase& c = GetParam();
  paint(c.expected);
  // This has to be a copy. Both pictures are drawn on the one platform screen, and a reference
  // would end up comparing that screen with itself.
  const platform::Screen expected = platform::screen();
  platform::reset_screen();

  for (const auto& [n, value] : c.preset) SETTING(n) = value;
  script(c.keys);
  // The screen is stopped by the script running out, at the first wait that finds no key, and what
  // it has drawn stays to be compared. With empty keys that is its very first wait.
  EXPECT_THROW(c.screen(), headless::ScriptExhausted);  // waiting for a key
  const platform::Screen& actual = platform::screen();
  int mismatches = 0;
  for (int row = 1; row <= platform::kScreenRows; ++row) {
    for (int column = 1; column <= platform::kScreenCols; ++column) {
      const platform::Cell want = expected.at(row, column);
      const platform::Cell got = actual.at(row, column);
      // Differing cells are all counted but only the first eight are described: with 20 of them
      // there are eight messages, and the check after the loops gives the 20.
      if (want == got || ++mismatches > 8) continue;
      ADD_FAILURE() << "row " << row << " column " << column << ": want '" << static_cast<char>(want.ch)
                    << "' " << int{want.attr} << ", got '" << static_cast<char>(got.ch) << "' "
                    << int{got.attr};
    }
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(actual.cursor.row, c.cursor_row);
  EXPECT_EQ(actual.cursor.col, c.cursor_column);
}

// The case names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Screens, DrawnScreenTest,
                         ::testing::Values(numeric_case(), long_numeric_case(), long_numeric_left_case(),
                                           key_text_case(), long_key_text_case(), page_header_case(),
                                           page_footer_case(), sale_category_case(), terms_case(),
                                           erase_data_case(), erase_choice_case(), erase_confirm_case()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace zam::config::testing
