// The one-key choice and the yes/no pop-up.
#include <string>

#include "ui/screen_primitives.hpp"
#include "ui_fixture.hpp"

namespace zam::ui::testing {
namespace {

namespace k = platform::keys;
using headless::HeadlessBackend;

struct ChoiceCase {
  const char* name;
  std::string allowed;
  EndingKeys ending;
  Keys keys;
  std::string answer;
  int exit_key;
  std::string echo;  // what the console shows at the cursor afterwards
  int refusals;      // SOUND_INVALID tones
};

TEST_F(UiTest, KeyChoiceAnswersEchoesAndRefuses) {
  const std::string yn = "YN\r";
  const std::vector<ChoiceCase> cases = {
      {"Enter in YN+Enter counts as Y", yn, EndingKeys::kConfiguration, {k::kEnter}, "Y", 0, "Y", 0},
      {"lower case is taken in upper case", yn, EndingKeys::kConfiguration, typed("n"), "N", 0, "N", 0},
      {"Down is refused and the wait goes on", yn, EndingKeys::kConfiguration,
       Keys{k::kDown, k::kHome} + typed("y"), "Y", 0, "Y", 2},
      {"F10 ends without echo",
       yn,
       EndingKeys::kConfiguration,
       {k::function_key(10)},
       std::string("\0D", 2),
       -68,
       "",
       0},
      {"Esc ends", "EPQS", EndingKeys::kConfiguration, {k::kEsc}, "\x1B", -27, "", 0},
      {"Left ends the configuration choice",
       "EPQS",
       EndingKeys::kConfiguration,
       {k::kLeft},
       std::string("\0K", 2),
       -75,
       "",
       0},
      {"Left is refused by the inventory choice",
       "EPQS",
       EndingKeys::kInventory,
       {k::kLeft, k::kDown},
       std::string("\0P", 2),
       -80,
       "",
       1},
      {"Down ends the inventory choice",
       "EPQS",
       EndingKeys::kInventory,
       {k::kDown},
       std::string("\0P", 2),
       -80,
       "",
       0},
      {"a key outside the set, then one in it", "EPQS", EndingKeys::kConfiguration, typed("x3s"), "S", 0, "S",
       2},
      {"Enter elsewhere is only Enter", "AB\r", EndingKeys::kConfiguration, {k::kEnter}, "\r", 0, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::reset_screen();
    keys_.clear_tones();
    for (const auto& key : c.keys) keys_.push_key(key);
    platform::set_cursor_position(10, 20);
    EXIT_KEY = 99;
    GET_KEY_FROM(c.allowed, c.ending);
    EXPECT_EQ(ANSWER_KEY, c.answer);
    EXPECT_EQ(EXIT_KEY, c.exit_key);
    EXPECT_EQ(count_tones({100, 1}), c.refusals);
    EXPECT_EQ(keys_.keys_left(), 0u);
    const auto& cursor = platform::screen().cursor;
    if (c.echo.empty()) {
      EXPECT_EQ(HeadlessBackend::char_at(10, 20), ' ');
      if (c.answer != "\r") {
        EXPECT_EQ(cursor.row, 10);
        EXPECT_EQ(cursor.col, 20);
      } else {
        EXPECT_EQ(cursor.row, 11);  // an accepted Enter is a carriage return
        EXPECT_EQ(cursor.col, 1);
      }
    } else {
      EXPECT_EQ(HeadlessBackend::text_at(10, 20, 1), c.echo);
      EXPECT_EQ(cursor.col, 21);
    }
    EXPECT_TRUE(cursor.visible);
  }
}

TEST_F(UiTest, YesNoPopUpPutsBackExactlyWhatItCovered) {
  for (int row = 1; row <= 25; ++row) {
    std::string pattern;
    for (int col = 1; col <= 80; ++col) pattern.push_back(static_cast<char>('A' + (row * 7 + col) % 26));
    platform::WRITE_TEXT(pattern, row, 1, (row * 16 + 3) & 0x7F);
  }
  for (const Keys& answer : {Keys{k::kEnter}, typed("y"), typed("N"), Keys{k::kEsc}, Keys{k::kPgUp}}) {
    const auto before = snapshot();
    for (const auto& key : answer) keys_.push_key(key);
    std::string question = "SAVE CHANGES? (Y/N):";
    int column = 0;
    ASK_YES_NO(question, 12, column);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(question, " SAVE CHANGES? (Y/N): ");
    EXPECT_EQ(column, 29);  // 40 - 22 / 2
  }
  EXPECT_EQ(keys_.keys_left(), 0u);
}

TEST_F(UiTest, YesNoPopUpDrawsItsBoxAndWaitsAtTheEndOfTheQuestion) {
  // A script with no key: the pop-up is on the screen when the wait fails.
  std::string question = "OK?";
  int column = 0;
  EXPECT_THROW(ASK_YES_NO(question, 6, column), headless::ScriptExhausted);
  EXPECT_EQ(column, 38);  // " OK? " is 5 long: 37.5 goes to the even 38
  EXPECT_EQ(HeadlessBackend::char_at(5, 36), 201);
  EXPECT_EQ(HeadlessBackend::char_at(5, 45), 187);  // right edge E+3 = 46 is not drawn
  EXPECT_EQ(HeadlessBackend::char_at(5, 46), ' ');
  EXPECT_EQ(HeadlessBackend::attr_at(6, 36), kAttrNotice);
  EXPECT_EQ(HeadlessBackend::text_at(6, 38, 5), " OK? ");
  EXPECT_EQ(HeadlessBackend::attr_at(6, 38), kAttrNormal);
  EXPECT_EQ(keys_.cursors.back().row, 6);
  EXPECT_EQ(keys_.cursors.back().col, 43);
  EXPECT_TRUE(keys_.cursors.back().visible);
}

TEST_F(UiTest, YesNoAnswersThroughTheProgramWideValues) {
  struct Case {
    Keys keys;
    EndingKeys ending;
    std::string answer;
    int exit_key;
  };
  const std::vector<Case> cases = {
      {{k::kEnter}, EndingKeys::kConfiguration, "Y", 0},
      {typed("xn"), EndingKeys::kConfiguration, "N", 0},
      {{k::function_key(1)}, EndingKeys::kConfiguration, std::string("\0;", 2), -59},
      {{k::kRight, k::kEsc}, EndingKeys::kInventory, "\x1B", -27},
  };
  for (const auto& c : cases) {
    for (const auto& key : c.keys) keys_.push_key(key);
    std::string question = "Q";
    int column = 10;
    ASK_YES_NO(question, 20, column, c.ending);
    EXPECT_EQ(column, 10);
    EXPECT_EQ(ANSWER_KEY, c.answer);
    EXPECT_EQ(EXIT_KEY, c.exit_key);
  }
}

}  // namespace
}  // namespace zam::ui::testing
