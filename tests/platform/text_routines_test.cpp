// The text routines of the machine services.
#include <gtest/gtest.h>

#include <string>

#include "platform/pc.hpp"

namespace zam::platform {
namespace {

TEST(TextRoutines, CharClassTestFindsTheFirstCharacterOfAClass) {
  struct Case {
    std::string text;
    int mask;
    int position;
  };
  // Positions count from 1, and 0 means no match. As the rows show, bit 1 matches letters, 2
  // digits, 4 punctuation, 8 control characters including 0x7F, 16 high bytes and 32 the space;
  // added bits match either class.
  const Case cases[] = {
      {"", 63, 0},      {"abc", 2, 0},     {"ab1", 2, 3}, {"12 x", 32, 3},   {"12-x", 4, 3}, {"ok\x07", 8, 3},
      {"ok\x7f", 8, 3}, {"ok\x9c", 16, 3}, {"9Z", 1, 2},  {"--a", 1 | 2, 3}, {"~", 4, 1},    {" ", 4, 0},
  };
  for (const Case& c : cases) {
    int position = -1;
    CHAR_CLASS_TEST(c.text, c.mask, position);
    EXPECT_EQ(position, c.position) << c.text << " mask " << c.mask;
  }
}

TEST(TextRoutines, ReplaceCharUsesTheFirstCharacterOfEach) {
  std::string text = "1,234,567";
  REPLACE_CHAR(text, ",x", ".y");
  EXPECT_EQ(text, "1.234.567");
  // An empty search text names no character, so nothing is replaced.
  REPLACE_CHAR(text, "", ".");
  EXPECT_EQ(text, "1.234.567");
}

TEST(TextRoutines, RemoveCharsMovesTheRestLeftAndKeepsTheLength) {
  std::string text = "(555) 123-4567";
  int length = 0;
  REMOVE_CHARS(text, "()- ", length);
  EXPECT_EQ(length, 10);
  // Four of the 14 characters go, but the string is not shortened. Callers must use the returned
  // length, since what follows the first 10 characters is leftover.
  EXPECT_EQ(text.size(), 14u);
  EXPECT_EQ(text.substr(0, 10), "5551234567");
}

TEST(TextRoutines, TextToDate) {
  struct Case {
    std::string text;
    int month, day, year;
  };
  // Digits are read from fixed places as code minus 48. In "7/4/76" the slash counts as -1, so the
  // month is 70 - 1 = 69 and the day -10 + 7 = -3; the year's place lies past the end and reads as
  // 00, giving 2000.
  const Case cases[] = {
      // Two digits: 80..99 are 19yy, 00..79 are 20yy.
      {"07/04/80", 7, 4, 1980},
      {"12/31/99", 12, 31, 1999},
      {"07/04/76", 7, 4, 2076},
      {"02/29/00", 2, 29, 2000},
      {"01/01/79", 1, 1, 2079},
      // Four digits are the year as written.
      {"12/31/1999", 12, 31, 1999},
      {"01/02/2024", 1, 2, 2024},
      {"01/01/1900", 1, 1, 1900},
      {"01/01/1850", 1, 1, 1850},
      {"01/01/0005", 1, 1, 5},
      {"1A/02/03", 1 * 10 + ('A' - 48), 2, 2003},                  // digits are not checked
      {"7/4/76", 7 * 10 + ('/' - 48), ('/' - 48) * 10 + 7, 2000},  // fixed places; none past the end
  };
  for (const Case& c : cases) {
    int month = 0, day = 0, year = 0;
    TEXT_TO_DATE(month, day, year, c.text);
    EXPECT_EQ(month, c.month) << c.text;
    EXPECT_EQ(day, c.day) << c.text;
    EXPECT_EQ(year, c.year) << c.text;
  }
}

}  // namespace
}  // namespace zam::platform
