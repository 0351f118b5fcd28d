// The main menu: every element of its screen, and the prompt's answers.
#include "config/main_menu.hpp"

#include <string>
#include <string_view>

#include "config/menu_choices.hpp"
#include "package_fixture.hpp"

namespace zam::config::testing {
namespace {

namespace keys = platform::keys;

constexpr int kBlueScreen = 31;  // bright white on blue, the cleared screen
const std::string kRule(71, '\xC4');

class MainMenuTest : public PackageTest {};

TEST_F(MainMenuTest, DrawsEveryRowColumnTextAndAttribute) {
  DRAW_MAIN_MENU();

  // Outer frame rows 2..23, columns 3..77 (the title box covers 16..63 of rows 1..3).
  expect_cells(2, 3, "\xC9" + std::string(12, '\xCD'), 63);
  expect_cells(2, 64, std::string(13, '\xCD') + "\xBB", 63);
  expect_cells(23, 3, "\xC8" + std::string(73, '\xCD') + "\xBC", 63);
  for (int row = 3; row <= 22; ++row) {
    expect_cells(row, 3, "\xBA ", 63);
    expect_cells(row, 76, " \xBA", 63);
  }
  expect_cells(3, 5, std::string(11, ' '), 15);
  expect_cells(22, 5, std::string(71, ' '), 15);

  // Title box rows 1..3, columns 16..63, blue on white inside, and its title.
  expect_cells(1, 16, "\xC9" + std::string(46, '\xCD') + "\xBB", 79);
  expect_cells(2, 16, "\xBA ", 79);
  expect_cells(2, 18, std::string(6, ' '), 121);
  expect_cells(2, 24, " ZAM 1.0 - RECONFIGURE PROGRAM ", 112);
  expect_cells(2, 55, std::string(7, ' '), 121);
  expect_cells(2, 62, " \xBA", 79);
  expect_cells(3, 16, "\xC8" + std::string(46, '\xCD') + "\xBC", 79);

  // Column headings between rules.
  expect_cells(4, 5, kRule, 7);
  expect_cells(
      5, 5, "   RUN FILES" + std::string(13, ' ') + "SETTINGS" + std::string(20, ' ') + "FUNCTIONS         ",
      112);
  expect_cells(6, 5, kRule, 7);

  // Items in attribute 14, their numbers written again in 15.
  struct Item {
    int row;
    int column;
    std::string_view text;
    int number_length;
  };
  const Item items[] = {
      {7, 6, "ZAM........ 1", 1},
      {8, 6, "Inventory.. 2", 1},
      {9, 6, "(Reserved). 3", 1},
      {10, 6, "(Reserved). 4", 1},
      {11, 6, "ZAM-Tools.. 5", 1},
      {12, 6, "Convert Old 6", 1},
      {7, 22, "Page Footer Information. 7", 1},
      {8, 22, "Page Header Information. 8", 1},
      {9, 22, "Printed Output Settings. 9", 1},
      {10, 22, "Program Numeric Settings 10", 2},
      {11, 22, "Sales Category Names.... 11", 2},
      {12, 22, "Sales Tax Settings...... 12", 2},
      {13, 22, "Terms & Conditions...... 13", 2},
      {14, 22, "TEXT Assigned To Keys... 14", 2},
      {7, 52, "Backup Data Files.. 15", 2},
      {8, 52, "Erase Data Files... 16", 2},
      {9, 52, "Print ReConfigure.. 17", 2},
      {10, 52, "Reset To Defaults.. 18", 2},
      {11, 52, "Time/Date Formats.. 19", 2},
  };
  for (const Item& item : items) {
    const auto head = item.text.substr(0, item.text.size() - static_cast<std::size_t>(item.number_length));
    expect_cells(item.row, item.column, head, 14);
    expect_cells(item.row, item.column + static_cast<int>(head.size()), item.text.substr(head.size()), 15);
  }
  // Between the items the box interior stays blank.
  expect_cells(13, 5, std::string(17, ' '), 15);
  expect_cells(12, 52, std::string(24, ' '), 15);

  // Exit hint band between rules.
  expect_cells(16, 5, kRule, 7);
  expect_cells(17, 5, std::string(5, ' '), 112);
  expect_cells(17, 10, "(Press 'F-10' Key To Save All Settings & Exit This Program)", 112);
  expect_cells(17, 69, std::string(7, ' '), 112);
  expect_cells(18, 5, kRule, 7);

  // Prompt box rows 19..21, columns 18..63, the prompt and the cursor after it.
  expect_cells(19, 18, "\xC9" + std::string(44, '\xCD') + "\xBB", 79);
  expect_cells(20, 18, "\xBA ", 79);
  expect_cells(20, 21, "Enter The 'NUMBER' Of Your Selection: ", 15);
  expect_cells(20, 59, " ", 15);
  expect_cells(20, 62, " \xBA", 79);
  expect_cells(21, 18, "\xC8" + std::string(44, '\xCD') + "\xBC", 79);
  // The cursor waits after the prompt (the footer hides it until the field shows it).
  const platform::Cursor& cursor = platform::screen().cursor;
  EXPECT_EQ(cursor.row, 20);
  EXPECT_EQ(cursor.col, 59);

  // Footer, and the cleared blue screen around the frame.
  expect_cells(25, 1, " F1 = Previous Menu \xB3" + std::string(38, ' ') + "\xB3 F10 = Exit Program ", 112);
  expect_cells(1, 1, std::string(15, ' '), kBlueScreen);
  expect_cells(1, 64, std::string(17, ' '), kBlueScreen);
  expect_cells(24, 1, std::string(80, ' '), kBlueScreen);
  for (int row = 2; row <= 23; ++row) {
    expect_cells(row, 1, "  ", kBlueScreen);
    expect_cells(row, 78, "   ", kBlueScreen);
  }
}

TEST_F(MainMenuTest, EntryValueReadsDigitsAndSkipsBlanks) {
  struct Case {
    std::string_view entry;
    int value;
  };
  const Case cases[] = {{"", 0}, {"0", 0}, {"7", 7}, {"19", 19}, {"20", 20}, {"05", 5}, {" 5", 5}, {"1 ", 1}};
  for (const Case& c : cases) EXPECT_EQ(entry_value(c.entry), c.value) << '"' << c.entry << '"';
}

// What the prompt does with an entry: whether it sounds SOUND_INVALID and
// whether the menu is drawn again before the next prompt.
struct PromptCase {
  std::string_view name;
  std::string_view typed;  // ended by Enter unless it ends otherwise
  bool esc = false;
  bool invalid_sound = false;
  bool redrawn = false;
};

class PromptTest : public MainMenuTest, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(PromptTest, AnswersEntry) {
  const PromptCase& c = GetParam();
  type(c.typed);
  key(c.esc ? keys::kEsc : keys::kEnter);
  EXPECT_THROW(MAIN_MENU(), headless::ScriptExhausted);  // waiting at the next prompt
  EXPECT_EQ(played_invalid(), c.invalid_sound);
  EXPECT_EQ(main_module().menu_draws, c.redrawn ? 2 : 1);
  EXPECT_TRUE(pc().started_programs().empty());
}

INSTANTIATE_TEST_SUITE_P(Entries, PromptTest,
                         ::testing::Values(PromptCase{"Empty", "", false, true, false},
                                           PromptCase{"Zero", "0", false, true, false},
                                           PromptCase{"DoubleZero", "00", false, true, false},
                                           PromptCase{"Twenty", "20", false, true, false},
                                           PromptCase{"NinetyNine", "99", false, true, false},
                                           PromptCase{"EscEmpty", "", true, true, false},
                                           PromptCase{"LeadingZero", "05", false, false, true},
                                           PromptCase{"LeadingZeroNineteen", "019", false, false, true},
                                           PromptCase{"Reserved3", "3", false, true, true},
                                           PromptCase{"Reserved4", "4", false, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainMenuTest, ChoicesWithoutTheirScreenAnswerLikeReservedOnes) {
  for (int n = 7; n <= kMenuChoices; ++n) {
    if (menu_choice_available(n)) continue;
    pc().clear_tones();
    EXPECT_EQ(RUN_MENU_CHOICE(std::to_string(n)), MenuOutcome::kRedraw) << n;
    EXPECT_TRUE(played_invalid()) << n;
  }
}

TEST_F(MainMenuTest, ChoiceEighteenAsksBeforeResetting) {
  type("18");
  key(keys::kEnter);
  EXPECT_THROW(MAIN_MENU(), headless::ScriptExhausted);  // at the question
  EXPECT_NE(HeadlessBackend::row_text(9).find("Resets EVERYTHING To The Original Default Settings."),
            std::string::npos)
      << HeadlessBackend::row_text(9);
}

TEST_F(MainMenuTest, SettingsAreLoadedOnceAfterTheFirstDrawing) {
  type("3");
  key(keys::kEnter);
  EXPECT_THROW(MAIN_MENU(), headless::ScriptExhausted);
  EXPECT_EQ(main_module().loaded_flag, 1);
  EXPECT_EQ(SETTING(1), "Sales Cat 1");
  EXPECT_EQ(SETTING(108), "ALT+F10 - No Text Assigned");

  // A redraw later in the run keeps what the screens changed.
  SETTING(1) = "Edited";
  type("4");
  key(keys::kEnter);
  EXPECT_THROW(MAIN_MENU(), headless::ScriptExhausted);
  EXPECT_EQ(SETTING(1), "Edited");
}

TEST_F(MainMenuTest, ValidEntryIsKeptAsTheMenuChoice) {
  type("05");
  key(keys::kEnter);
  EXPECT_THROW(MAIN_MENU(), headless::ScriptExhausted);
  EXPECT_EQ(main_module().menu_choice, "05");
}

}  // namespace
}  // namespace zam::config::testing
