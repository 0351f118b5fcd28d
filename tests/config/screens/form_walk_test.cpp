// The settings screens driven by key scripts: what each script leaves in the
// settings table (every other setting keeps its default), in EXIT_KEY, and how
// often SOUND_INVALID sounded. The screen must return having read every key.
#include <map>
#include <optional>
#include <string>

#include "config/screens/screens.hpp"
#include "tests/config/screens/screen_fixture.hpp"

namespace zam::config::testing {
namespace {

// One run of a screen from opening to return. The members with initialisers may be left out of a
// case, but a count of sounds left out is still checked, as zero.
struct WalkCase {
  std::string name;
  void (*screen)();
  std::string keys;
  std::map<int, std::string> changed;  // setting -> value after the screen
  int exit_key;
  // Since this defaults to 0, a case that leaves it out also proves that the screen stayed silent.
  int invalid_sounds = 0;
  std::map<int, std::string> preset{};  // settings set before the screen opens
  std::optional<std::string> answer{};  // ANSWER_KEY after the screen, when it matters
};

void PrintTo(const WalkCase& c, std::ostream* os) {
  *os << c.name;
}

class FormWalkTest : public ScreenTest, public ::testing::WithParamInterface<WalkCase> {};

// Both lengths of script are caught: too few keys make the screen throw, and too many leave some
// unread. A throw ends the test at once, because the settings of a half-walked screen would only
// add misleading failures.
TEST_P(FormWalkTest, LeavesSettingsAndExitKey) {
  const WalkCase& c = GetParam();
  for (const auto& [n, value] : c.preset) SETTING(n) = value;
  script(c.keys);
  ASSERT_NO_THROW(c.screen()) << "the screen wanted more keys";
  EXPECT_EQ(pc().keys_left(), 0u) << "the screen left before the script ended";
  // The whole table is compared, not just the settings of this screen, so a value written under a
  // wrong number is found too.
  for (int n = 1; n <= kSettingCount; ++n) {
    // What is wanted comes from changed, then from preset, then from the default. A preset that
    // the screen corrects must therefore be listed in changed as well, while one it leaves alone
    // need not be.
    const auto changed = c.changed.find(n);
    const auto preset = c.preset.find(n);
    const std::string want = changed != c.changed.end() ? changed->second
                             : preset != c.preset.end() ? preset->second
                                                        : std::string(default_setting(n));
    EXPECT_EQ(SETTING(n), want) << "setting " << n;
  }
  EXPECT_EQ(ui::EXIT_KEY, c.exit_key);
  EXPECT_EQ(invalid_sounds(), c.invalid_sounds);
  // An empty optional skips this check; a case that expects an empty answer would have to give an
  // empty string.
  if (c.answer) {
    EXPECT_EQ(ui::ANSWER_KEY, *c.answer);
  }
}

// Appends the keys whole each time, so a named key such as "<Enter>" can be repeated; zero times
// gives an empty script.
std::string repeat(std::string_view keys, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += keys;
  return out;
}
// The resize cuts as well as fills: "NET 60" at width 25 gets 19 blanks, and a text longer than
// the width loses its end.
std::string filled(std::string_view text, std::size_t width) {
  std::string out(text);
  out.resize(width, ' ');
  return out;
}

constexpr int kEnter = ui::kExitEnter;
constexpr int kEsc = ui::kExitEsc;
constexpr int kF1 = ui::kExitF1;
constexpr int kF10 = ui::kExitF10;

// Five fields, then a key for the closing notice ("x").
const WalkCase kNumericCases[] = {
    {"NumericEnterThroughChangesNothing",
     &NUMERIC_SCREEN,
     "<Enter><Enter><Enter><Enter><Enter>x",
     {},
     kEnter},
    {"NumericEscMovesOn", &NUMERIC_SCREEN, "<Esc><Esc><Esc><Esc><Esc>x", {}, kEsc},
    {"NumericTwoBecomesThree", &NUMERIC_SCREEN, "<Clear>2<F10>", {{12, "3"}}, kF10},
    {"NumericEmptyBecomesThree", &NUMERIC_SCREEN, "<Enter><Clear><F1>", {{13, "3"}}, kF1},
    {"NumericAboveNineMillion",
     &NUMERIC_SCREEN,
     "<Clear>9000001<Enter><Clear>9999999<F10>",
     {{12, "9000000"}, {13, "9000000"}},
     kF10},
    {"NumericNineMillionStays", &NUMERIC_SCREEN, "<Clear>9000000<F10>", {{12, "9000000"}}, kF10},
    {"NumericEighthDigitRefused", &NUMERIC_SCREEN, "<Clear>12345678<F10>", {{12, "1234567"}}, kF10},
    {"NumericCopiesEmptiedGivesOne",
     &NUMERIC_SCREEN,
     "<Enter><Enter><Clear><Enter><F10>",
     {{17, "1"}},
     kF10,
     0,
     {{17, "3"}}},
    {"NumericCopiesZeroGivesOne", &NUMERIC_SCREEN, "<Enter><Enter><Clear>0<Enter><F10>", {{17, "1"}}, kF10},
    {"NumericCopiesNineStays", &NUMERIC_SCREEN, "<Enter><Enter><Clear>9<Enter><F10>", {{17, "9"}}, kF10},
    {"NumericF1InCopiesMovesOn", &NUMERIC_SCREEN, "<Enter><Enter><F1><Clear>#<F1>", {{64, "#"}}, kF1},
    {"NumericF10InCopiesMovesOn", &NUMERIC_SCREEN, "<Enter><Enter><Clear>4<F10><F10>", {{17, "4"}}, kF10},
    {"NumericEmptyCurrencyGivesDollar",
     &NUMERIC_SCREEN,
     "<Enter><Enter><Enter><Clear><F10>",
     {{64, "$"}},
     kF10,
     0,
     {{64, "\x9C"}}},
    {"NumericBlankCurrencyGivesDollar", &NUMERIC_SCREEN, "<Enter><Enter><Enter><Clear> <F10>", {}, kF10},
    {"NumericQuestionMarkStays", &NUMERIC_SCREEN, "<Enter><Enter><Enter><Clear>?<F10>", {{64, "?"}}, kF10},
    {"NumericSemicolonBecomesPoint",
     &NUMERIC_SCREEN,
     "<Enter><Enter><Enter><Enter><Clear>;<Enter>x",
     {},
     kEnter},
    {"NumericCommaStays",
     &NUMERIC_SCREEN,
     "<Enter><Enter><Enter><Enter><Clear>,<Down>x",
     {{65, ","}},
     ui::kExitDown},
    {"NumericUpOnFirstStaysSilently", &NUMERIC_SCREEN, "<Up><Up><Clear>55<F1>", {{12, "55"}}, kF1},
    {"NumericUpGoesBack", &NUMERIC_SCREEN, "<Enter><Enter><Up><Up><Clear>7<F10>", {{12, "7"}}, kF10},
    {"NumericF10KeepsFieldsBefore",
     &NUMERIC_SCREEN,
     "<Clear>50<Enter><Clear>77<Down><Clear>2<Down><F10>",
     {{12, "50"}, {13, "77"}, {17, "2"}},
     kF10},
    // Values brought in from DYN.CNF are corrected when their field is passed.
    {"NumericCorrectsPassedValues",
     &NUMERIC_SCREEN,
     "<Enter><Enter><Enter><Enter><Enter>x",
     {{12, "3"}, {13, "1234567"}, {17, "5"}, {64, "$"}, {65, "."}},
     kEnter,
     0,
     {{12, "-20"}, {13, "123456789012345678901234567890"}, {17, " 5 "}, {64, " "}, {65, "x"}}},
};

// Longer than both the 67 cells of a key text and the 66 of a footer line. It must be defined
// above the tables that use it, since objects of one source file are initialised in the order they
// stand in.
const std::string kLong80(80, 'w');

// Twenty lines, settings 89 to 108, so 19 Enters reach the last one. Leaving a line with Down
// drops its trailing blanks, while F10 keeps them: "ab  " gives "ab" or "ab  ". Each Up on the
// first line sounds once and stays there. A line that is entered again has its cursor behind the
// text, which is why "!" lands at the end of the default. An 80-letter text is cut to 67 once its
// line is edited.
const WalkCase kKeyTextCases[] = {
    {"KeyTextsEnterThroughChangesNothing", &KEY_TEXT_SCREEN, repeat("<Enter>", 20), {}, kEnter},
    {"KeyTextsEscMovesOn", &KEY_TEXT_SCREEN, "<Esc><Clear>new<F10>", {{90, "new"}}, kF10},
    {"KeyTextsUpOnFirstBeepsAndStays", &KEY_TEXT_SCREEN, "<Up><Up><Clear>one<F1>", {{89, "one"}}, kF1, 2},
    {"KeyTextsUpGoesBack",
     &KEY_TEXT_SCREEN,
     "<Enter><Enter><Up><Up>!<F10>",
     {{89, "ALT+1 - No Text Assigned!"}},
     kF10},
    {"KeyTextsEmptiedLineStaysEmpty", &KEY_TEXT_SCREEN, "<Clear><Enter><F10>", {{89, ""}}, kF10},
    {"KeyTextsTrailingBlanksGoWhenLineLeft", &KEY_TEXT_SCREEN, "<Clear>ab  <Down><F10>", {{89, "ab"}}, kF10},
    {"KeyTextsF10KeepsTheLineAsTyped", &KEY_TEXT_SCREEN, "<Clear>ab  <F10>", {{89, "ab  "}}, kF10},
    {"KeyTextsLastLineEndsTheScreen",
     &KEY_TEXT_SCREEN,
     repeat("<Enter>", 19) + "<Clear>z<Enter>",
     {{108, "z"}},
     kEnter},
    {"KeyTextsLongTextCutWhenEdited",
     &KEY_TEXT_SCREEN,
     "<Enter><F10>",
     {{89, kLong80.substr(0, 67)}},
     kF10,
     0,
     {{89, kLong80}}},
};

// PgUp differs between the two screens. In the header it works like Up, going back a line and
// sounding on the first. In the footer it moves on, and on the last line it ends the screen with
// its own exit code. Five Enters reach the last of the six lines, so the header script that
// presses PgUp there needs two more Enters: one to return to line six and one to end.
const WalkCase kHeaderFooterCases[] = {
    {"HeaderEnterThroughChangesNothing", &PAGE_HEADER_SCREEN, repeat("<Enter>", 6), {}, kEnter},
    {"HeaderPgUpGoesBack", &PAGE_HEADER_SCREEN, "<Enter><PgUp><Clear>Acme<F10>", {{32, "Acme"}}, kF10},
    {"HeaderUpOnFirstBeeps", &PAGE_HEADER_SCREEN, "<PgUp><Up><F1>", {}, kF1, 2},
    {"HeaderEmptiedLineIsEmpty",
     &PAGE_HEADER_SCREEN,
     "<Clear><Enter><Clear>  <F10>",
     {{32, ""}, {33, "  "}},
     kF10},
    {"HeaderF10KeepsLinesBefore",
     &PAGE_HEADER_SCREEN,
     "<Clear>A<Esc><Clear>B<Down><Clear>C<F10>",
     {{32, "A"}, {33, "B"}, {34, "C"}},
     kF10},
    {"HeaderPgUpOnLastLineGoesBack",
     &PAGE_HEADER_SCREEN,
     repeat("<Enter>", 5) + "<PgUp><Enter><Enter>",
     {},
     kEnter},
    {"FooterEnterThroughChangesNothing", &PAGE_FOOTER_SCREEN, repeat("<Enter>", 6), {}, kEnter},
    {"FooterPgUpMovesOn", &PAGE_FOOTER_SCREEN, "<PgUp><Clear>Thanks<F10>", {{39, "Thanks"}}, kF10},
    {"FooterPgUpOnLastLineEndsTheScreen",
     &PAGE_FOOTER_SCREEN,
     repeat("<Enter>", 5) + "<PgUp>",
     {},
     ui::kExitPgUp},
    {"FooterUpOnFirstBeeps", &PAGE_FOOTER_SCREEN, "<Up><Enter><Up><Clear>x<F1>", {{38, "x"}}, kF1, 1},
    {"FooterLongLineCutWhenEdited",
     &PAGE_FOOTER_SCREEN,
     "<F10>",
     {{38, kLong80.substr(0, 66)}},
     kF10,
     0,
     {{38, kLong80}}},
};

// After the twelfth category every name is blank-filled to 11 characters.
std::map<int, std::string> filled_categories(std::map<int, std::string> changes) {
  // 57 closes the list because the twelfth category is stored there.
  for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 57}) {
    // Entries given by the caller win and are not filled here, so they must be written at full
    // width: "Freight" needs four blanks to make 11.
    if (!changes.contains(n)) changes[n] = filled(default_setting(n), 11);
  }
  return changes;
}
// The same for the ten terms, settings 18 to 27, which are filled to 25 characters once the last
// one has been passed.
std::map<int, std::string> filled_terms(std::map<int, std::string> changes) {
  for (int n = 18; n <= 27; ++n) {
    if (!changes.contains(n)) changes[n] = filled(default_setting(n), 25);
  }
  return changes;
}
// Built from a list of characters because a plain literal would end at the zero character and give
// an empty string. The answer is two characters long.
const std::string kF1Answer{'\0', ';'};   // character 0, scan code 59
const std::string kF10Answer{'\0', 'D'};  // character 0, scan code 68

// Only passing the last field fills the values; F1 or F10 before that leaves them unfilled and
// without trailing blanks, so "Tools  " becomes "Tools". Terms turn to upper case on the same
// condition: "net 60" left with F10 keeps its small letters. Cutting happens as soon as the screen
// shows its values, even for fields never visited: F1 on the first category still shortens setting
// 9 to "Miscellaneo". Cases ending with F1 or F10 also check the two-character answer.
const WalkCase kCategoryTermCases[] = {
    {"CategoriesEnterThroughFillsEveryName", &SALE_CATEGORY_SCREEN, repeat("<Enter>", 12),
     filled_categories({}), kEnter},
    {"CategoryTwelveIsSetting57", &SALE_CATEGORY_SCREEN, repeat("<Enter>", 11) + "<Clear>Freight<Enter>",
     filled_categories({{57, "Freight    "}}), kEnter},
    {"CategoriesF10KeepsNamesUnfilled",
     &SALE_CATEGORY_SCREEN,
     "<Clear>Tools  <Enter><Clear>Nuts<F10>",
     {{1, "Tools"}, {2, "Nuts"}},
     kF10,
     0,
     {},
     kF10Answer},
    {"CategoriesLongNamesCutWhenShown",
     &SALE_CATEGORY_SCREEN,
     "<F1>",
     {{9, "Miscellaneo"}},
     kF1,
     0,
     {{9, "Miscellaneous items"}},
     kF1Answer},
    {"CategoriesUpOnFirstBeeps", &SALE_CATEGORY_SCREEN, "<Up><F1>", {}, kF1, 1, {}, kF1Answer},
    {"CategoriesUpFromTwelveToEleven",
     &SALE_CATEGORY_SCREEN,
     repeat("<Enter>", 11) + "<Up><Clear>Labor<F10>",
     {{11, "Labor"}},
     kF10,
     0,
     {},
     kF10Answer},
    {"TermsCompletedAreUpperCaseAndFilled", &TERMS_SCREEN, "<Clear>net 60<Enter>" + repeat("<Enter>", 9),
     filled_terms({{18, filled("NET 60", 25)}}), kEnter},
    {"TermsLeftWithF10KeepTheirCase",
     &TERMS_SCREEN,
     "<Clear>net 60<Esc><Clear>cod  <F10>",
     {{18, "net 60"}, {19, "cod"}},
     kF10,
     0,
     {},
     kF10Answer},
    {"TermsF1SetsTheAnswer", &TERMS_SCREEN, "<F1>", {}, kF1, 0, {}, kF1Answer},
    {"TermsUpOnFirstBeeps", &TERMS_SCREEN, "<Up><Up><F10>", {}, kF10, 2, {}, kF10Answer},
    {"TermsCutToTheirWidthWhenShown",
     &TERMS_SCREEN,
     "<F10>",
     {{27, "A TERM MUCH LONGER THAN T"}, {26, "due"}},
     kF10,
     0,
     {{27, "A TERM MUCH LONGER THAN TWENTY-FIVE"}, {26, "due   "}}},
};

// The first key answers the warning, the second picks the files and the third confirms. Y for
// customers or invoices alone leads back to the warning, so "CCYCIYQ" records both requests and
// then quits; Y for all, or N, ends the screen. Opening the screen resets settings 68 and 69, but
// going round again inside it does not, so a first request outlasts a later N. Q or Esc at the
// choice takes one more key and changes neither setting.
const WalkCase kEraseCases[] = {
    {"EraseCustomersThenInvoicesThenQuit",
     &ERASE_DATA_SCREEN,
     "CCYCIYQ",
     {{68, "KILL CUSTOMERS"}, {69, "KILL INVOICES"}},
     ui::kExitNone},
    {"EraseReopeningWithdrawsTheRequests",
     &ERASE_DATA_SCREEN,
     "Q",
     {{68, "CUSTOMER FILE"}, {69, "INVOICE FILE"}},
     ui::kExitNone,
     0,
     {{68, "KILL CUSTOMERS"}, {69, "KILL INVOICES"}}},
    {"EraseAllAnsweredNo", &ERASE_DATA_SCREEN, "CAN", {}, ui::kExitNone},
    {"EraseAllAnsweredYes",
     &ERASE_DATA_SCREEN,
     "caY",
     {{68, "KILL CUSTOMERS"}, {69, "KILL INVOICES"}},
     ui::kExitNone},
    {"EraseEscAtTheQuestionIsNo", &ERASE_DATA_SCREEN, "CA<Esc>", {}, kEsc},
    {"EraseF10AtTheQuestionIsNo", &ERASE_DATA_SCREEN, "CC<F10>", {}, kF10},
    {"EraseEnterIsRefusedAtTheQuestion",
     &ERASE_DATA_SCREEN,
     "CI<Enter>YQ",
     {{69, "KILL INVOICES"}},
     ui::kExitNone,
     1},
    {"EraseCustomersThenNoKeepsTheFirstRequest",
     &ERASE_DATA_SCREEN,
     "CCYCIN",
     {{68, "KILL CUSTOMERS"}},
     ui::kExitNone},
    {"EraseQuitAtTheChoiceKeepsAll", &ERASE_DATA_SCREEN, "CQx", {}, ui::kExitNone},
    {"EraseEscAtTheChoiceNamesNothing", &ERASE_DATA_SCREEN, "C<Esc>Y", {}, ui::kExitNone},
    {"EraseEscAtTheWarningGoesOn",
     &ERASE_DATA_SCREEN,
     "<F1>AY",
     {{68, "KILL CUSTOMERS"}, {69, "KILL INVOICES"}},
     ui::kExitNone},
};

INSTANTIATE_TEST_SUITE_P(KeyTexts, FormWalkTest, ::testing::ValuesIn(kKeyTextCases),
                         [](const auto& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(HeaderFooter, FormWalkTest, ::testing::ValuesIn(kHeaderFooterCases),
                         [](const auto& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(CategoriesTerms, FormWalkTest, ::testing::ValuesIn(kCategoryTermCases),
                         [](const auto& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(Erase, FormWalkTest, ::testing::ValuesIn(kEraseCases),
                         [](const auto& info) { return info.param.name; });

// The fields are settings 12, 13, 17, 64 and 65 in that order. Typed numbers are held between 3
// and 9000000, so 9999999 becomes 9000000, but digits past the seventh are dropped first: 12345678
// gives 1234567. In the copies field F1 and F10 only move on, so a script needs a second one to
// leave. The extra "x" is wanted only when the last field has been passed. Up on the first field
// makes no sound here, unlike on the text screens.
INSTANTIATE_TEST_SUITE_P(Numeric, FormWalkTest, ::testing::ValuesIn(kNumericCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace zam::config::testing
