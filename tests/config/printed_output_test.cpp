// The "TYPES OF PRINTED OUTPUT" screen and its sub-screens: the main screen
// cell for cell, and key scripts with the settings they leave.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/screens/screens.hpp"
#include "tests/config/package_fixture.hpp"

namespace zam::config::testing {
namespace {

namespace keys = platform::keys;
using Keys = std::vector<platform::Key>;

// Each character becomes one key press, in text order. The cast to an unsigned byte comes first
// because plain char may be signed, and a character above 0x7F would otherwise reach the lookup as
// a negative value.
Keys typed(std::string_view text) {
  Keys out;
  for (const char c : text) out.push_back(keys::key_for_char(static_cast<std::uint8_t>(c)));
  return out;
}
// Joins two scripts in the order the keys will be read. The left side is taken by value, so a
// chain such as typed("F") + kEnter + kF1 grows its own copy and leaves the shared key constants
// unchanged.
Keys operator+(Keys a, const Keys& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// The special keys are one-element scripts rather than single keys so that + can join them to
// typed text. They have to stay above kScripts, since objects of one file at namespace scope are
// initialised in order of definition and the rows of that table are built from them.
const Keys kEnter{keys::kEnter};
const Keys kEsc{keys::kEsc};
const Keys kF1{keys::function_key(1)};
const Keys kF10{keys::function_key(10)};
// Rubs out a prefilled entry of two characters, such as the page length "66" or the bottom line
// "AB", before a script types its own.
const Keys kRubOut2{keys::kBackspace, keys::kBackspace};

// Each test starts from the default settings, changes what it needs, queues its keys and then
// calls the screen. The call has two possible ends: the script leaves the screen and the call
// returns, or the keys run out and ScriptExhausted is thrown while the screen waits, which leaves
// its picture in place for the cell checks.
class PrintedOutputTest : public PackageTest {
 protected:
  void SetUp() override {
    // The base set-up goes first, so that the defaults assigned after it are the state the test
    // body finds.
    PackageTest::SetUp();
    assign_default_settings();
  }
  // Only queues the keys. The screen reads them once it is called, so the whole script has to be
  // pushed beforehand.
  void push(const Keys& script) {
    for (const platform::Key& k : script) key(k);
  }
  // Counts the recorded tones that match the refusal sound instead of asking whether there was
  // one, so a script with two refused entries is told apart from a script with one. Nothing is
  // cleared here: the count covers the whole recorded list.
  int invalid_sounds() {
    int n = 0;
    for (const platform::Tone& tone : pc().tones()) n += tone == platform::Tone{100, 1} ? 1 : 0;
    return n;
  }
};

// No key is queued, so the screen draws itself once and throws at its first wait for a key. What
// is then compared is the untouched first picture.
TEST_F(PrintedOutputTest, MainScreenCellForCell) {
  // Fixes the value that row 13 is going to show, so the check at column 61 does not depend on the
  // default device.
  SETTING(OUTPUT_DEVICE) = "DISK FILES";
  EXPECT_THROW(PRINTED_OUTPUT_SETTINGS(), headless::ScriptExhausted);

  // One corner, 71 line characters and the other corner make 73 cells, so the box runs from column
  // 4 to column 76. Its bottom edge on row 18 has the same width.
  expect_cells(2, 4, "\xC9" + std::string(71, '\xCD') + "\xBB", 63);
  expect_cells(18, 4, "\xC8" + std::string(71, '\xCD') + "\xBC", 63);
  // The title has 23 characters and 34 blanks follow, which puts SETTINGS at column 8 + 57 = 65.
  expect_cells(4, 8, "TYPES OF PRINTED OUTPUT" + std::string(34, ' ') + "SETTINGS", 15);
  // Row 13 is missing from this table because its value starts further left than the others and is
  // checked on its own below. Values are compared at a width of three cells, so "NO " also proves
  // that the cell after the word is blank. The bottom line has no value here, just three blanks.
  const struct {
    int row;
    std::string name;
    std::string description;
    std::string value;
  } kRows[] = {
      {6, "COMMENT LINES -", "CENTER The Top 5 Invoice 'COMMENT' Lines.   ", "NO "},
      {7, "DOUBLE WIDE ---", "Use Double-Wide Print In Page Headings...   ", "NO "},
      {8, "ENVELOPE ------", "Use Window Envelopes On Invoice/Statemts.   ", "NO "},
      {9, "GRAPHICS ------", "Use Graphic Characters In Page Headings..   ", "NO "},
      {10, "BOTTOM LINE ---", "Change Last Line On Invoice..............   ", "   "},
      {11, "LETTERHEAD ----", "Use Pre-Printed Letterhead Stationery....   ", "NO "},
      {12, "TELEPHONE -----", "Print Customer's Telephone On Invoices...   ", "YES"},
      {14, "FORMFEED ------", "Use 'Simulated' Formfeed To Eject Page...   ", "NO "},
  };
  for (const auto& row : kRows) {
    expect_cells(row.row, 8, row.name, 14);
    expect_cells(row.row, 25, row.description, 7);
    expect_cells(row.row, 69, row.value, 15);
  }
  expect_cells(13, 8, "PRINT REDIRECT-", 14);
  // The first 31 characters are the words up to and including the colon. Starting at column 25
  // they end at column 55, five dots fill columns 56 to 60, and the ten characters of "DISK FILES"
  // take columns 61 to 70.
  expect_cells(13, 25, std::string("Printed Output Will Be Sent To:..........   ").substr(0, 31),
               7);  // dots from 56
  expect_cells(13, 56, std::string(5, '.'), 7);
  expect_cells(13, 61, "DISK FILES", 15);
  expect_centred(16, "Enter The 1st 'LETTER' Of Your Selection: ", 15);
  EXPECT_EQ(platform::screen().cursor.row, 16);
  EXPECT_TRUE(platform::screen().cursor.visible);
  EXPECT_EQ(HeadlessBackend::attr_at(25, 1), 112);
  EXPECT_EQ(HeadlessBackend::attr_at(20, 1), 0x1F);  // cleared in 15 on 1
}

// Settings can hold far more text than a row has room for. Both values here have 200 characters,
// and the checks prove that they are cut at the screen's edges instead of running into the
// neighbouring rows.
TEST_F(PrintedOutputTest, LongHandEditedValuesStayOnTheirRows) {
  SETTING(CENTER_COMMENTS) = std::string(200, 'Y');
  SETTING(OUTPUT_DEVICE) = std::string(200, 'Z');
  EXPECT_THROW(PRINTED_OUTPUT_SETTINGS(), headless::ScriptExhausted);
  // Twelve characters fill columns 69 to 80, the end of the row. The next check shows that row 7
  // still begins with its own label.
  expect_cells(6, 69, std::string(12, 'Y'), 15);
  expect_cells(7, 8, "DOUBLE WIDE ---", 14);
  // The device value ends at column 70, just as "DISK FILES" does, and grows to the left: a value
  // that is too long covers the label and the box side back to column 1, but nothing after column
  // 70 is claimed.
  expect_cells(13, 1, std::string(70, 'Z'), 15);
  expect_cells(14, 4, "\xBA", 63);  // the box side of the row below
}

// One case of the settings test. The last three members have defaults, so a row of the table may
// stop after its expected settings; it then expects no refusal sound and skips the look at the
// main screen.
struct Script {
  const char* name;
  // Pairs of setting number and value, assigned in order on top of the defaults. An empty list
  // means that the case starts from the plain defaults.
  std::vector<std::pair<int, std::string>> before;
  Keys keys;  // the script of the whole screen, ending it
  // Lists just the settings that the case is about. A change to a setting not named here goes
  // unnoticed.
  std::vector<std::pair<int, std::string>> after;
  int invalid = 0;         // refused keys and entries
  // Screen rows count from 1, which leaves 0 free to mean that there is nothing to check.
  int shown_row = 0;       // a main screen row whose value is checked at the end
  std::string shown = "";  // the value at column 69 there
};

// GoogleTest finds this function through the namespace of Script and uses it to print a failing
// parameter. Without it the parameter would appear as a dump of raw bytes, so it must stay in the
// same namespace as the type.
void PrintTo(const Script& script, std::ostream* out) {
  *out << script.name;
}

class PrintedOutputScripts : public PrintedOutputTest, public ::testing::WithParamInterface<Script> {};

// Runs one row of kScripts. The screen has to return normally: a script that is one key short ends
// in ScriptExhausted and fails the case, while a script that is too long is caught by the count of
// keys left over.
TEST_P(PrintedOutputScripts, LeaveTheSettings) {
  const Script& s = GetParam();
  // Comes after the defaults from SetUp and before the screen runs, so these values replace
  // defaults and are what the screen reads.
  for (const auto& [n, value] : s.before) SETTING(n) = value;
  push(s.keys);
  PRINTED_OUTPUT_SETTINGS();
  EXPECT_EQ(pc().keys_left(), 0u);
  for (const auto& [n, value] : s.after) EXPECT_EQ(SETTING(n), value) << "setting " << n;
  EXPECT_EQ(invalid_sounds(), s.invalid);
  // The value is read from the main screen as it stands after the call, so this proves that the
  // screen was redrawn with the new setting and not merely that the setting was stored.
  if (s.shown_row != 0) expect_cells(s.shown_row, 69, s.shown, 15);
}

// Refused entries add to the expected count. In FormfeedOnLimits two backspaces remove the
// prefilled 66, then 59 and 67 are refused and 60 is taken, which gives 2. In StationeryLimits an
// empty entry, 0 and 16 are refused before 15 is taken, which gives 3. The letterhead setting and
// its row are opposites: the setting is YES for plain paper while row 11, which asks about
// pre-printed paper, shows "NO ". The trailing blank in the stored "NO " is part of the
// comparison.
const Script kScripts[] = {
    // Toggles: an empty C or D counts as NO, an empty T as YES; others stay.
    {"CommentOnEmpty", {{CENTER_COMMENTS, ""}}, typed("c") + kF1, {{CENTER_COMMENTS, "YES"}}, 0, 6, "YES"},
    {"CommentTwice", {}, typed("CC") + kF1, {{CENTER_COMMENTS, "NO"}}, 0, 6, "NO "},
    {"DoubleWide", {}, typed("d") + kF10, {{DOUBLE_WIDE_HEADINGS, "YES"}}},
    {"DoubleWideUnknownValue",
     {{DOUBLE_WIDE_HEADINGS, "MAYBE"}},
     typed("D") + kF1,
     {{DOUBLE_WIDE_HEADINGS, "MAYBE"}}},
    {"TelephoneOnEmpty", {{PRINT_TELEPHONE, ""}}, typed("T") + kF1, {{PRINT_TELEPHONE, "NO"}}, 0, 12, "NO "},
    {"TelephoneYes", {}, typed("T") + kF1, {{PRINT_TELEPHONE, "NO"}}},
    // Formfeed: off without a question, on always with a page length 60-66.
    {"FormfeedOff",
     {{SIMULATED_FORMFEED, "YES"}, {PAGE_LENGTH, "62"}},
     typed("F") + kF1,
     {{SIMULATED_FORMFEED, "NO"}, {PAGE_LENGTH, "62"}},
     0,
     14,
     "NO "},
    {"FormfeedOnKeepsLength",
     {},
     typed("F") + kEnter + kF1,
     {{SIMULATED_FORMFEED, "YES"}, {PAGE_LENGTH, "66"}},
     0,
     14,
     "YES"},
    {"FormfeedOnLimits",
     {{SIMULATED_FORMFEED, ""}},
     typed("F") + kRubOut2 + typed("59") + kEnter + typed("67") + kEnter + typed("60") + kEnter + kF1,
     {{SIMULATED_FORMFEED, "YES"}, {PAGE_LENGTH, "60"}},
     2},
    {"FormfeedUnknownValue", {{SIMULATED_FORMFEED, "yes"}}, typed("F") + kF1, {{SIMULATED_FORMFEED, "yes"}}},
    // Print redirect cycle.
    {"RedirectFromEmpty", {{OUTPUT_DEVICE, ""}}, typed("P") + kF1, {{OUTPUT_DEVICE, "PRINTER LPT1"}}},
    {"RedirectCycle", {}, typed("PP") + kF1, {{OUTPUT_DEVICE, "DISK FILES"}}},
    {"RedirectWraps", {}, typed("PPP") + kF1, {{OUTPUT_DEVICE, "PRINTER LPT1"}}},
    {"RedirectUnknownValue", {{OUTPUT_DEVICE, "COM1"}}, typed("P") + kF1, {{OUTPUT_DEVICE, "COM1"}}},
    // M and refused keys sound; Esc redraws the screen instead of leaving it.
    {"MAndOtherKeys", {}, typed("MZ") + kEsc + kF1, {{CENTER_COMMENTS, "NO"}}, 2},
    // Graphics.
    {"GraphicsA",
     {},
     typed("GCA") + kF1,
     {{LINE_CHAR, "\xC4"}, {LEFT_FILLER, "\xB1"}, {RIGHT_FILLER, "\xB1"}},
     0,
     9,
     "YES"},
    {"GraphicsB",
     {},
     typed("GCb") + kF1,
     {{LINE_CHAR, "\xC4"}, {LEFT_FILLER, "\xDB"}, {RIGHT_FILLER, "\xDB"}}},
    {"GraphicsC",
     {},
     typed("GCC") + kF1,
     {{LINE_CHAR, "\xC4"}, {LEFT_FILLER, "\xF0"}, {RIGHT_FILLER, "\xF0"}}},
    {"GraphicsE",
     {},
     typed("GCE") + kF1,
     {{LINE_CHAR, "-"}, {LEFT_FILLER, "<"}, {RIGHT_FILLER, ">"}},
     0,
     9,
     "NO "},
    {"GraphicsXAfterF",
     {},
     typed("GCF") + typed("GCX") + kF1,
     {{LINE_CHAR, "="}, {LEFT_FILLER, " "}, {RIGHT_FILLER, " "}}},
    {"GraphicsQuit", {}, typed("GQ") + kF1, {{LINE_CHAR, "="}}},
    {"GraphicsEscGoesOnF1Stops", {}, typed("G") + kEsc + kF1 + typed("G") + kF1 + kF1, {{LINE_CHAR, "="}}},
    // Letterhead.
    {"PlainPaper",
     {{USE_LETTERHEADS, "NO "}, {INVOICE_START_LINE, "9"}},
     typed("LA") + kF1,
     {{USE_LETTERHEADS, "YES"}, {INVOICE_START_LINE, "0"}},
     0,
     11,
     "NO "},
    {"StationeryLimits",
     {},
     typed("LB") + kEnter + typed("0") + kEnter + typed("16") + kEnter + typed("15") + kEnter + kF1,
     {{USE_LETTERHEADS, "NO "}, {INVOICE_START_LINE, "15"}},
     3,
     11,
     "YES"},
    {"StationeryFirstLine",
     {},
     typed("LB1") + kEnter + kF1,
     {{USE_LETTERHEADS, "NO "}, {INVOICE_START_LINE, "1"}}},
    {"LetterheadEsc", {}, typed("L") + kEsc + kF1, {{USE_LETTERHEADS, "YES"}, {INVOICE_START_LINE, "0"}}},
    // Envelope.
    {"Labels", {{ADDRESS_TAB, "30"}}, typed("EB") + kF1, {{ADDRESS_TAB, "1"}}, 0, 8, "NO "},
    {"EnvelopeEmptyTab",
     {{ADDRESS_TAB, "30"}},
     typed("EA") + kEnter + kF1,
     {{ADDRESS_TAB, "1"}},
     0,
     8,
     "NO "},
    {"EnvelopeLimits",
     {},
     typed("EA0") + kEnter + typed("46") + kEnter + typed("45") + kEnter + kF1,
     {{ADDRESS_TAB, "45"}},
     2,
     8,
     "YES"},
    {"EnvelopeTabWithoutZero", {}, typed("EA05") + kEnter + kF1, {{ADDRESS_TAB, "5"}}, 0, 8, "YES"},
    {"EnvelopeF10", {}, typed("E") + kF10 + kF1, {{ADDRESS_TAB, "1"}}},
    // Bottom line: stored without its trailing blanks, whatever key ends it.
    {"BottomLine",
     {{INVOICE_LAST_LINE, "AB"}},
     typed("B") + kRubOut2 + typed("Thank you  ") + kF1 + kF1,
     {{INVOICE_LAST_LINE, "Thank you"}}},
    {"BottomLineEmptied",
     {{INVOICE_LAST_LINE, "AB"}},
     typed("B") + kRubOut2 + kEnter + kF1,
     {{INVOICE_LAST_LINE, ""}}},
};

// The case name becomes the last part of the test's name. GoogleTest accepts only letters, digits
// and underscores there and wants each name once, so a new row needs a unique name without blanks
// or hyphens.
INSTANTIATE_TEST_SUITE_P(Keys, PrintedOutputScripts, ::testing::ValuesIn(kScripts),
                         [](const ::testing::TestParamInfo<Script>& info) {
                           return std::string(info.param.name);
                         });

// Walks through five sub-screens in one test. Each call starts again at the main screen and ends
// by running out of keys inside the sub-screen, so every block needs the complete key path from
// the main screen.
TEST_F(PrintedOutputTest, SubScreensShowTheirTexts) {
  // Formfeed is off by default, and F asks for a length only when turning it on. With the setting
  // at YES the same key would switch it off without this sub-screen.
  push(typed("F"));
  EXPECT_THROW(PRINTED_OUTPUT_SETTINGS(), headless::ScriptExhausted);
  expect_cells(5, 13, "SIMULATED FORMFEED", 143);
  expect_cells(9, 8, "NOTE: A Full 11\" Page = 66 Lines. But Some Printers Reduce That ", 7);
  expect_centred(15, "Select The Length Of Your Printed Page: (60 to 66):", 15);
  // The current page length already stands in the entry field, which is why scripts that want
  // another length rub out two characters first.
  expect_cells(15, 66, "66", 14);

  // G alone stops at the warning with its continue-or-quit question; C goes on to the samples
  // checked here.
  push(typed("GC"));
  EXPECT_THROW(PRINTED_OUTPUT_SETTINGS(), headless::ScriptExhausted);
  expect_centred(6, "MAKE YOUR SELECTION (A/B/C/D/E/F/X): ", 15);
  expect_centred(13, "A - " + std::string(28, '\xB1') + std::string(10, ' ') + "D - " + std::string(28, ':'),
                 112);
  expect_centred(22, "    " + std::string(28, '\xC4') + std::string(10, ' ') + "    " + std::string(28, '-'),
                 112);

  // L opens the choice between the two kinds of paper, and B brings up the question about the
  // first line.
  push(typed("LB"));
  EXPECT_THROW(PRINTED_OUTPUT_SETTINGS(), headless::ScriptExhausted);
  expect_centred(20, "BEGIN PRINTING HOW MANY LINES DOWN FROM TOP OF PAGE?", 14);
  expect_centred(21, "Make Your Selection (1 to 15): ", 15);

  push(typed("EA"));
  EXPECT_THROW(PRINTED_OUTPUT_SETTINGS(), headless::ScriptExhausted);
  expect_centred(4, "USE WINDOW ENVELOPES OR MAILING LABELS", 15);
  expect_centred(21, "Enter TAB Position For Address - (1 to 45): ", 15);

  push(typed("B"));
  EXPECT_THROW(PRINTED_OUTPUT_SETTINGS(), headless::ScriptExhausted);
  expect_centred(3, "CUSTOMIZED 'LAST PRINTED LINE' ON INVOICE", 15);
  // The entry field starts with the stored bottom line, so the expected text is taken from the
  // setting itself.
  expect_cells(20, 1, SETTING(INVOICE_LAST_LINE), 14);
}

// Every text of the sub-screens, where and in which colour it stands while the
// sub-screen waits for its answer (column 0: centred).
struct ShownText {
  int row;
  // Real columns count from 1, so 0 cannot collide with a position on the screen.
  int column;
  std::string text;
  int attribute;
};
// One sub-screen with the texts expected on it. Its keys pass through typed(), so a path can hold
// character keys but no Esc, Enter or function key constants.
struct SubScreen {
  const char* name;
  const char* keys;  // from the main screen to the wait
  std::vector<ShownText> texts;
};

void PrintTo(const SubScreen& screen, std::ostream* out) {
  *out << screen.name;
}

// Builds the long runs of line and fill characters. A count of zero or less gives an empty string.
std::string times(int n, std::string_view piece) {
  std::string out;
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}

// Unlike the shorter test above, these rows spell out every text, including default values such as
// the bottom line with its 79 characters. Changing a default therefore means changing its row
// here. Positions of entry fields follow from the prompts: the envelope question has 44
// characters, so centred on 80 columns it takes columns 19 to 62, and its two dashes start at
// column 63.
const SubScreen kSubScreens[] = {
    {"Formfeed",
     "F",
     {{5, 13, "SIMULATED FORMFEED", 143},
      {7, 0, "For Use ONLY With 'Not So Compatible' Dot Matrix Printers", 15},
      {9, 8, "NOTE: A Full 11\" Page = 66 Lines. But Some Printers Reduce That ", 7},
      {10, 8, "Number By Adding Automatic Top/Bottom Margins, Page Breaks, etc.. ", 7},
      {11, 8, "Check Your Printer Manual On How To Eliminate Or Change Those", 7},
      {12, 8, "Options Before Changing This '66 Lines Per Page' (Normal) Setting.", 7},
      {15, 0, "Select The Length Of Your Printed Page: (60 to 66):", 15},
      {15, 66, "66", 14}}},
    {"GraphicsWarning",
     "G",
     {{3, 15, "SET UP 'ZAM.EXE' TO USE GRAPHIC OR TEXT CHARACTERS", 15},
      {5, 9, "This routine will configure ZAM.EXE for printouts with Extended", 14},
      {6, 9, "Graphic characters or with Non-Graphic (Text) characters.", 14},
      {8, 9, "WARNING: Some Printers/Computers are NOT capable of printing", 14},
      {9, 9, "Graphic Characters. If you choose one of the Graphic Character", 14},
      {10, 9, "selections, and afterwards ZAM.EXE won't run or print properly,", 14},
      {11, 9, "then come back to here and choose a 'TEXT' selection.", 14},
      {13, 9, "ZAM.EXE's default setting is to print using 'TEXT' Characters.", 14},
      {14, 9, "To reset ZAM.EXE to ALL original defaults, simply select the", 14},
      {15, 9, "'RESET TO DEFAULT SETTINGS' choice on the Main Menu.", 14},
      {20, 0, "  CONTINUE OR QUIT (C/Q):  ", 15}}},
    {"GraphicsSamples",
     "GC",
     {{3, 0, "PRINT USING GRAPHIC CHARACTERS - A, B, or C", 14},
      {4, 0, "PRINT USING 'TEXT'  CHARACTERS - D, E, or F", 14},
      {5, 18, "PRINT BLANK LINES IN HEADING --- X", 14},
      {6, 0, "MAKE YOUR SELECTION (A/B/C/D/E/F/X): ", 15},
      {9, 1, "\xC9" + times(77, "\xCD") + "\xBB", 112},
      {10, 0, "    GRAPHICS" + std::string(32, ' ') + "NORMAL TEXT", 112},
      {12, 0, "    " + times(28, "\xC4") + std::string(10, ' ') + "    " + times(28, "-"), 112},
      {13, 0, "A - " + times(28, "\xB1") + std::string(10, ' ') + "D - " + times(28, ":"), 112},
      {14, 0, "    " + times(28, "\xC4") + std::string(10, ' ') + "    " + times(28, "-"), 112},
      {17, 0, "B - " + times(28, "\xDB") + std::string(10, ' ') + "E - " + times(14, "<") + times(14, ">"),
       112},
      {21, 0, "C - " + times(28, "\xF0") + std::string(10, ' ') + "F - " + times(28, "|"), 112},
      {22, 0, "    " + times(28, "\xC4") + std::string(10, ' ') + "    " + times(28, "-"), 112}}},
    {"Letterhead",
     "LB",
     {{4, 0, "USE PLAIN PAPER OR PRINTED STATIONERY", 15},
      {6, 0, "ZAM II offers you the ability to print Invoices & Statements on ", 14},
      {7, 0, "ordinary  8.5 x 11  continous form computer paper, upon which it", 14},
      {8, 0, "creates a kind of Letterhead containing your return address.    ", 14},
      {10, 0, "But it also has the ability to skip printing the Letterhead and ", 14},
      {11, 0, "allow the use of Pre-Printed User's Stationery for the printing ", 14},
      {12, 0, "of Invoices and Statements (providing the Pre-Printed Letterhead", 14},
      {13, 0, "is completely contained within the top 15 lines of a page).     ", 14},
      {15, 0, "A - Use Blank Unprinted Paper for Invoices & Statements ", 15},
      {16, 0, "B - Use Pre-Printed Stationery for Invoices & Statements", 15},
      {18, 0, "MAKE YOUR SELECTION - (A/B): ", 14},
      {20, 0, "BEGIN PRINTING HOW MANY LINES DOWN FROM TOP OF PAGE?", 14},
      {21, 0, "Make Your Selection (1 to 15): ", 15},
      {21, 57, "--", 15}}},
    {"Envelope",
     "EA",
     {{4, 0, "USE WINDOW ENVELOPES OR MAILING LABELS", 15},
      {6, 0, "ZAM offers the ability to use Mailing Labels or Window Envelopes ", 14},
      {7, 0, "for mailing out your Invoices, Customer Statements, and Reports. ", 14},
      {9, 0, "With Window Envelopes, the Customer's Address  must be positioned", 14},
      {10, 0, "on the ZAM II form in such a manner that (when the form is folded", 14},
      {11, 0, "properly) the address will show through the envelope's window.   ", 14},
      {13, 0, "This routine allows you to set the Left/Right, or TAB position of", 14},
      {14, 0, "where the Address will be printed on the various forms. This will", 14},
      {15, 0, "allow ZAM II to be used with many different styles of Envelopes. ", 14},
      {17, 0, "A - Use Window Envelopes For Mailing Forms", 15},
      {18, 0, "B - Use Mailing Labels For Mailing Forms  ", 15},
      {20, 0, "MAKE YOUR SELECTION - (A/B): ", 15},
      {21, 0, "Enter TAB Position For Address - (1 to 45): ", 15},
      {21, 63, "--", 15}}},
    {"BottomLine",
     "B",
     {{2, 10, "\xC9" + times(58, "\xCD") + "\xBB", 63},
      {3, 0, "CUSTOMIZED 'LAST PRINTED LINE' ON INVOICE", 15},
      {6, 5, "\xC9" + times(68, "\xCD") + "\xBB", 63},
      {8, 0, "This routine allows you to change the last printed line on", 14},
      {9, 0, "each invoice to whatever you wish to have printed there.  ", 14},
      {11, 0, "Your entry will appear on the invoice EXACTLY as you enter", 14},
      {12, 0, "it below (no auto-centering). To erase the entire entry,  ", 14},
      {13, 0, "use the Repeat Backspace, or hit 'Home' and then use the  ", 14},
      {14, 0, "Delete Key. Erasing the entire entry will print a 'Blank' ", 14},
      {15, 0, "line on the invoice in place of the entry.                ", 14},
      {20, 1,
       "Sales Rep.: " + std::string(20, '_') + std::string(12, ' ') +
           "Customer Rep.: " + std::string(20, '_'),
       14}}},
};

// Shares the fixture and its default settings with the other tests, so the prefilled values in the
// table are the defaults.
class PrintedOutputSubScreens : public PrintedOutputTest, public ::testing::WithParamInterface<SubScreen> {};

TEST_P(PrintedOutputSubScreens, ShowEveryTextInPlace) {
  push(typed(GetParam().keys));
  // Each key path stops at a question, so running out of keys is the expected end. A normal return
  // would mean that the path had left the screen.
  EXPECT_THROW(PRINTED_OUTPUT_SETTINGS(), headless::ScriptExhausted);
  for (const ShownText& shown : GetParam().texts) {
    // Centred texts are handed over without a column, so their position comes from the helper; the
    // others are compared at the column given in the table.
    if (shown.column == 0) {
      expect_centred(shown.row, shown.text, shown.attribute);
    } else {
      expect_cells(shown.row, shown.column, shown.text, shown.attribute);
    }
  }
}

// As with the scripts above, the table's names become parts of test names and have to be unique
// and free of blanks.
INSTANTIATE_TEST_SUITE_P(Texts, PrintedOutputSubScreens, ::testing::ValuesIn(kSubScreens),
                         [](const ::testing::TestParamInfo<SubScreen>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace zam::config::testing
