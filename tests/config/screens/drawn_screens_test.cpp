// Each settings screen as it stands when it first waits for a key, compared
// cell for cell (character and attribute) with a screen painted from its
// boxes and texts, and the cursor where the first field waits.
#include <string>
#include <vector>

#include "config/screens/screens.hpp"
#include "tests/config/screens/screen_fixture.hpp"

namespace zam::config::testing {
namespace {

struct DrawnCase {
  std::string name;
  void (*screen)();
  std::vector<Paint> expected;
  int cursor_row, cursor_column;
};

std::string dashes(int n) { return std::string(static_cast<std::size_t>(n), '-'); }
std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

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
              Text{14, 16, "Enter Money Symbol (\x9C \x9F \x9D) ...........:   -", 14},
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
          8, 61};
}

void PrintTo(const DrawnCase& c, std::ostream* os) { *os << c.name; }

class DrawnScreenTest : public ScreenTest, public ::testing::WithParamInterface<DrawnCase> {};

TEST_P(DrawnScreenTest, MatchesItsLayoutCellForCell) {
  const DrawnCase& c = GetParam();
  paint(c.expected);
  const platform::Screen expected = platform::screen();
  platform::reset_screen();

  EXPECT_THROW(c.screen(), headless::ScriptExhausted);  // waiting in the first field
  const platform::Screen& actual = platform::screen();
  int mismatches = 0;
  for (int row = 1; row <= platform::kScreenRows; ++row) {
    for (int column = 1; column <= platform::kScreenCols; ++column) {
      const platform::Cell want = expected.at(row, column);
      const platform::Cell got = actual.at(row, column);
      if (want == got || ++mismatches > 8) continue;
      ADD_FAILURE() << "row " << row << " column " << column << ": want '" << static_cast<char>(want.ch) << "' "
                    << int{want.attr} << ", got '" << static_cast<char>(got.ch) << "' " << int{got.attr};
    }
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(actual.cursor.row, c.cursor_row);
  EXPECT_EQ(actual.cursor.col, c.cursor_column);
}

INSTANTIATE_TEST_SUITE_P(Screens, DrawnScreenTest, ::testing::Values(numeric_case()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace zam::config::testing
