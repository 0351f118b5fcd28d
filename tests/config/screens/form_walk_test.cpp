// The settings screens driven by key scripts: what each script leaves in the
// settings table (every other setting keeps its default), in EXIT_KEY, and how
// often SOUND_INVALID sounded. The screen must return having read every key.
#include <map>
#include <string>

#include "config/screens/screens.hpp"
#include "tests/config/screens/screen_fixture.hpp"

namespace zam::config::testing {
namespace {

struct WalkCase {
  std::string name;
  void (*screen)();
  std::string keys;
  std::map<int, std::string> changed;  // setting -> value after the screen
  int exit_key;
  int invalid_sounds = 0;
  std::map<int, std::string> preset{};  // settings set before the screen opens
};

void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

class FormWalkTest : public ScreenTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(FormWalkTest, LeavesSettingsAndExitKey) {
  const WalkCase& c = GetParam();
  for (const auto& [n, value] : c.preset) SETTING(n) = value;
  script(c.keys);
  ASSERT_NO_THROW(c.screen()) << "the screen wanted more keys";
  EXPECT_EQ(pc().keys_left(), 0u) << "the screen left before the script ended";
  for (int n = 1; n <= kSettingCount; ++n) {
    const auto changed = c.changed.find(n);
    const auto preset = c.preset.find(n);
    const std::string want = changed != c.changed.end() ? changed->second
                             : preset != c.preset.end() ? preset->second
                                                        : std::string(default_setting(n));
    EXPECT_EQ(SETTING(n), want) << "setting " << n;
  }
  EXPECT_EQ(ui::EXIT_KEY, c.exit_key);
  EXPECT_EQ(invalid_sounds(), c.invalid_sounds);
}

constexpr int kEnter = ui::kExitEnter;
constexpr int kEsc = ui::kExitEsc;
constexpr int kF1 = ui::kExitF1;
constexpr int kF10 = ui::kExitF10;

// Five fields, then a key for the closing notice ("x").
const WalkCase kNumericCases[] = {
    {"NumericEnterThroughChangesNothing", &NUMERIC_SCREEN, "<Enter><Enter><Enter><Enter><Enter>x", {}, kEnter},
    {"NumericEscMovesOn", &NUMERIC_SCREEN, "<Esc><Esc><Esc><Esc><Esc>x", {}, kEsc},
    {"NumericTwoBecomesThree", &NUMERIC_SCREEN, "<Clear>2<F10>", {{12, "3"}}, kF10},
    {"NumericEmptyBecomesThree", &NUMERIC_SCREEN, "<Enter><Clear><F1>", {{13, "3"}}, kF1},
    {"NumericAboveNineMillion", &NUMERIC_SCREEN, "<Clear>9000001<Enter><Clear>9999999<F10>",
     {{12, "9000000"}, {13, "9000000"}}, kF10},
    {"NumericNineMillionStays", &NUMERIC_SCREEN, "<Clear>9000000<F10>", {{12, "9000000"}}, kF10},
    {"NumericEighthDigitRefused", &NUMERIC_SCREEN, "<Clear>12345678<F10>", {{12, "1234567"}}, kF10},
    {"NumericCopiesEmptiedGivesOne", &NUMERIC_SCREEN, "<Enter><Enter><Clear><Enter><F10>", {{17, "1"}}, kF10, 0,
     {{17, "3"}}},
    {"NumericCopiesZeroGivesOne", &NUMERIC_SCREEN, "<Enter><Enter><Clear>0<Enter><F10>", {{17, "1"}}, kF10},
    {"NumericCopiesNineStays", &NUMERIC_SCREEN, "<Enter><Enter><Clear>9<Enter><F10>", {{17, "9"}}, kF10},
    {"NumericF1InCopiesMovesOn", &NUMERIC_SCREEN, "<Enter><Enter><F1><Clear>#<F1>", {{64, "#"}}, kF1},
    {"NumericF10InCopiesMovesOn", &NUMERIC_SCREEN, "<Enter><Enter><Clear>4<F10><F10>", {{17, "4"}}, kF10},
    {"NumericEmptyCurrencyGivesDollar", &NUMERIC_SCREEN, "<Enter><Enter><Enter><Clear><F10>", {{64, "$"}},
     kF10, 0, {{64, "\x9C"}}},
    {"NumericBlankCurrencyGivesDollar", &NUMERIC_SCREEN, "<Enter><Enter><Enter><Clear> <F10>", {}, kF10},
    {"NumericQuestionMarkStays", &NUMERIC_SCREEN, "<Enter><Enter><Enter><Clear>?<F10>", {{64, "?"}}, kF10},
    {"NumericSemicolonBecomesPoint", &NUMERIC_SCREEN, "<Enter><Enter><Enter><Enter><Clear>;<Enter>x", {}, kEnter},
    {"NumericCommaStays", &NUMERIC_SCREEN, "<Enter><Enter><Enter><Enter><Clear>,<Down>x", {{65, ","}}, ui::kExitDown},
    {"NumericUpOnFirstStaysSilently", &NUMERIC_SCREEN, "<Up><Up><Clear>55<F1>", {{12, "55"}}, kF1},
    {"NumericUpGoesBack", &NUMERIC_SCREEN, "<Enter><Enter><Up><Up><Clear>7<F10>", {{12, "7"}}, kF10},
    {"NumericF10KeepsFieldsBefore", &NUMERIC_SCREEN, "<Clear>50<Enter><Clear>77<Down><Clear>2<Down><F10>",
     {{12, "50"}, {13, "77"}, {17, "2"}}, kF10},
    // Values brought in from DYN.CNF are corrected when their field is passed.
    {"NumericCorrectsPassedValues", &NUMERIC_SCREEN, "<Enter><Enter><Enter><Enter><Enter>x",
     {{12, "3"}, {13, "1234567"}, {17, "5"}, {64, "$"}, {65, "."}}, kEnter, 0,
     {{12, "-20"}, {13, "123456789012345678901234567890"}, {17, " 5 "}, {64, " "}, {65, "x"}}},
};

INSTANTIATE_TEST_SUITE_P(Numeric, FormWalkTest, ::testing::ValuesIn(kNumericCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace zam::config::testing
