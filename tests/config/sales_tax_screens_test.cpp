// The tax count, tax names and primary rates screens under key scripts: the
// settings each script leaves, and what the screens show.
#include <string>

#include "tax_screens_fixture.hpp"

namespace zam::config::testing {
namespace {

// Adds nothing to the tax fixture; it gives these tests their own suite name. They run a screen
// with a script, then compare the settings left behind or the cells still on the screen.
class SalesTaxScreens : public TaxScreenTest {};

const Keys kEnter{keys::kEnter};

// One run of the tax screens: settings to put over the defaults, the keys, and the settings
// expected afterwards. The name is free text, since it is used for failure messages and not as a
// test name.
struct ScriptCase {
  const char* name;
  SettingValues before;
  Keys script;
  SettingValues after;
};

// What a reset of the secondary tax leaves in its rates. The cases with count 0 or 1 expect these
// values; those with count 2 expect the secondary rates to stay as they were.
const SettingValues kSecondaryDefaults = {{45, ".01"}, {50, ".01"}, {54, ".01"}, {55, ".00"}, {56, ".00"}};

// Appends without replacing. In a list of starting values a repeated number would be assigned
// twice and the later value would win, so lists of expected values should not repeat a number.
SettingValues with(SettingValues a, const SettingValues& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(SalesTaxScreens, KeyScriptsLeaveTheirSettings) {
  // Each of these differs from what a reset would leave, so a reset that is missing or unwanted
  // shows up in the expected values.
  const SettingValues changed_secondary = {
      {45, ".05"}, {54, ".07"}, {55, ".02"}, {56, ".03"}, {60, "CITY TAX"}};
  // The rates are settings 72 to 84. With one tax twelve Enters pass 72 to 83 and end the screens;
  // with two taxes 84 has a field as well, and Enter on this thirteenth one opens the editor,
  // which x and q then answer. Expected spellings show which screens ran: "<Original>" becomes
  // "<ORIGINAL>" once the names screen has shown it, and 84 is "0" when the count screen is left
  // with Esc but ".0" after the rates screen.
  const ScriptCase cases[] = {
      {"count 0 wipes the primary tax and resets the secondary one", changed_secondary,
       typed("0") + typed("x"),
       with(kSecondaryDefaults,
            {{44, "0"}, {60, "<Original>"}, {71, ""}, {72, ".00"}, {80, ".00"}, {83, ".00"}, {84, ".00"}})},
      {"count 1 keeps the primary rates, edits one name and twelve rates",
       with(changed_secondary, {{72, ".07"}}), typed("1") + kEnter + repeated(keys::kEnter, 12),
       with(kSecondaryDefaults,
            {{44, "1"}, {60, "<ORIGINAL>"}, {71, "STATE TAX"}, {72, ".07"}, {83, ".0"}, {84, ".0"}})},
      {"count 2 resets nothing; Enter on the 13th rate opens the editor", changed_secondary,
       Keys{keys::kUp, keys::kLeft, keys::kPgDn} + typed("2") + kEnter + kEnter + repeated(keys::kEnter, 13) +
           typed("x") + typed("q"),
       with(changed_secondary, {{44, "2"}, {71, "STATE TAX"}, {72, ".06"}, {84, ".0"}})},
      {"typed names are kept in upper case without trailing blanks",
       {},
       typed("2") + replaced_by("vat  ") + kEnter + replaced_by("gst") + Keys{kF10},
       {{71, "VAT"}, {60, "GST"}}},
      {"one tax: a primary name equal to the secondary one is kept after the box",
       {},
       typed("1") + replaced_by("<original>") + kEnter + kEnter + Keys{keys::kEsc},
       {{71, "<ORIGINAL>"}, {60, "<ORIGINAL>"}}},
      {"two taxes: equal names send the user back to the secondary name",
       {},
       typed("2") + kEnter + replaced_by("state tax") + kEnter + kEnter + replaced_by("city tax") +
           Keys{kF10},
       {{71, "STATE TAX"}, {60, "CITY TAX"}}},
      {"two taxes: a primary name equal to the secondary one goes on to the secondary name",
       {},
       typed("2") + replaced_by("county tax") + Keys{keys::kEsc} + kEnter + replaced_by("city") + Keys{kF10},
       {{71, "COUNTY TAX"}, {60, "CITY"}}},
      {"an empty primary name cannot be left with Esc",
       {},
       typed("2") + replaced_by("") + Keys{keys::kEsc} + kEnter + typed("vat") + Keys{keys::kEsc} +
           Keys{keys::kEsc},
       {{71, "VAT"}, {44, "2"}}},
      {"an empty secondary name cannot be left with F10",
       {},
       typed("2") + kEnter + replaced_by("") + Keys{kF10} + kEnter + typed("local") + Keys{kF10},
       {{71, "STATE TAX"}, {60, "LOCAL"}}},
      {"Up and PgUp on the secondary name go back to the primary one",
       {},
       typed("2") + kEnter + Keys{keys::kPgUp} + replaced_by("gst") + kEnter + Keys{keys::kUp} + kEnter +
           kEnter + Keys{keys::kEsc},
       {{71, "GST"}, {60, "COUNTY TAX"}}},
      {"Up on the first rate stays there; Up later goes back one rate",
       {},
       typed("2") + kEnter + kEnter + Keys{keys::kUp} + replaced_by(".05") + kEnter + Keys{keys::kUp} +
           replaced_by(".07") + Keys{kF1},
       {{72, ".07"}, {73, ".06"}}},
      {"rates are stored as typed, letters refused; Down goes on, Esc keeps what was typed",
       {},
       typed("2") + kEnter + kEnter + replaced_by("e.5") + kEnter + replaced_by("") + Keys{keys::kDown} +
           replaced_by(".0625") + Keys{keys::kEsc},
       {{72, ".5"}, {73, ""}, {74, ".0625"}, {75, ".06"}}},
      {"Esc on the count screen changes nothing", changed_secondary, Keys{keys::kEsc},
       with(changed_secondary, {{44, "2"}, {71, "STATE TAX"}, {72, ".06"}, {84, "0"}})},
      {"Esc on the primary name goes back to the count screen, the count kept", changed_secondary,
       typed("1") + Keys{keys::kEsc} + Keys{kF1}, with(kSecondaryDefaults, {{44, "1"}, {60, "<ORIGINAL>"}})},
      {"F5 on the count screen opens the editor's menu whatever the count",
       {{44, "0"}},
       Keys{kF5} + typed("q"),
       {{44, "0"}, {71, "STATE TAX"}}},
      {"F5 on a rate field opens the editor's menu; the screens then end",
       {},
       typed("2") + kEnter + kEnter + kEnter + Keys{kF5} + typed("q"),
       {{72, ".06"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one test, so without this reset a case would start from whatever the
    // previous script had left. The case's own starting values go on top.
    assign_default_settings();
    for (const auto& [n, value] : c.before) SETTING(n) = value;
    run(SALES_TAX_SETTINGS, c.script);
    expect_settings(c.after, c.name);
  }
}

TEST_F(SalesTaxScreens, CountZeroShowsTheMessageAndNoNamesScreen) {
  // The 0 answers the count question and the blank answers the message that follows.
  run(SALES_TAX_SETTINGS, typed("0") + typed(" "));
  expect_centred(3, "SALES TAX CHARGES", 14);
  expect_centred(20, "SALES TAX HAS BEEN RECONFIGURED - SET TO 'NO' SALES TAX:", 15);
  EXPECT_TRUE(played_success());
}

// The default count is two, so the first run shows the hint without any preparation. The second
// run sets the count to one.
TEST_F(SalesTaxScreens, CountScreenShowsTheEditorHintOnlyWithTwoTaxes) {
  run(SALES_TAX_SETTINGS, Keys{keys::kEsc});
  expect_centred(25, "F5 = Secondary Tax Screen", 112);
  expect_centred(20, "How Many Sales Taxes For Your Area? (0/1/2): ", 15);
  expect_cells(22, 8, "[Esc=Exit]", 63);

  SETTING(44) = "1";
  run(SALES_TAX_SETTINGS, Keys{keys::kEsc});
  // Index 20 is column 21. The 40 cells are a bar, 38 blanks and a bar, wide enough to cover the
  // place where the 25 characters of the centred hint would stand.
  EXPECT_EQ(row_bytes(25).substr(20, 40), "\xB3" + std::string(38, ' ') + "\xB3");
}

// Names are put in upper case and lose their trailing blanks as the screen shows them, and the
// cleaned form is stored: "vat  " ends up as "VAT" although the script never edits it.
TEST_F(SalesTaxScreens, NamesScreenShowsCleanedNamesOverTheDashes) {
  SETTING(71) = "vat  ";
  SETTING(60) = "gst";
  run(SALES_TAX_SETTINGS, typed("2") + Keys{kF10});
  expect_centred(3, " SALES TAX NAMES ", 14);
  expect_cells(13, 12, "ENTER THE NAME FOR YOUR 'PRIMARY' SALES TAX: ", 15);
  expect_cells(13, 57, "VAT", 14);
  expect_cells(17, 11, "ENTER THE NAME FOR YOUR 'SECONDARY' SALES TAX: ", 15);
  expect_cells(17, 58, "GST", 14);
  // The secondary name starts at column 58, so GST takes columns 58 to 60 and the dashes of the
  // empty part of the field begin at 61.
  expect_cells(17, 61, "--------", 15);
  EXPECT_EQ(SETTING(71), "VAT");

  // An overlong name from DYN.CNF is shown as far as the frame, never over it.
  SETTING(60) = std::string(40, 'w');
  run(SALES_TAX_SETTINGS, typed("2") + Keys{kF10});
  // Nineteen of the 40 characters fit, in columns 58 to 76, directly before the box side in column
  // 77.
  expect_cells(17, 58, std::string(19, 'W'), 14);
  expect_cells(17, 77, "\xBA", 63);
  expect_centred(18, "(Examples: SalesTax II, County Tax, City Tax, Local Tax, Etc.)", 7);
}

// The rows 6 to 18 stand for settings 72 to 84. Category names appear in upper case in 18 cells:
// 26 letters are cut after R, and FOOD is filled up with 14 dots. With the 20 characters before
// the name and the colon and three blanks after it, each rate starts at column 58.
TEST_F(SalesTaxScreens, RatesScreenLabelsAndStoredRatesAsShown) {
  SETTING(1) = "abcdefghijklmnopqrstuvwxyz";
  SETTING(2) = "Food";
  SETTING(57) = "Freight";
  // From here on come awkward stored rates: empty, with leading blanks and too many digits, zero
  // in several spellings, and plain text.
  SETTING(73) = "";
  SETTING(74) = "  .06250001";
  SETTING(75) = "0.000";
  SETTING(76) = "abc";
  SETTING(77) = "-0";
  SETTING(78) = ".00001";
  SETTING(84) = "1";
  run(PRIMARY_RATES_SCREEN, Keys{kF10});

  expect_cells(6, 16, "Tax Rate Charged On ABCDEFGHIJKLMNOPQR:   ", 7);
  expect_cells(7, 16, "Tax Rate Charged On FOOD..............:   ", 7);
  expect_cells(17, 16, "Tax Rate Charged On FREIGHT...........:   ", 7);
  expect_cells(18, 16, "Tax Rate Charged Upon 'OTHER TAX'.....:   ", 7);
  // Settings 72 to 78 in order, the first being an untouched default. Empty, zero and unreadable
  // rates all appear as ".0", and the overlong one loses its blanks and everything after its
  // seventh character.
  const char* shown[] = {".06", ".0", ".062500", ".0", ".0", ".0", ".00001"};
  for (int i = 0; i < 7; ++i) {
    const std::string text = shown[i];
    // The first field is the one being edited, hence its different colour. The others show dashes
    // up to a width of seven: ".0" is followed by five, while ".062500" fills the field and leaves
    // none.
    expect_cells(6 + i, 58, text, i == 0 ? 14 : 15);
    if (i > 0) expect_cells(6 + i, 58 + static_cast<int>(text.size()), std::string(7 - text.size(), '-'), 7);
  }
  expect_cells(18, 58, "1", 15);
  // F10 was the only key, so no field was edited: showing the rates is enough to store their
  // cleaned form.
  EXPECT_EQ(SETTING(73), ".0");
  EXPECT_EQ(SETTING(74), ".062500");
  expect_centred(2, " RESET PRIMARY SALESTAX PARAMETERS ", 15);
  expect_centred(21, "Enter Sales Tax Percentage Rate For Each Sales Category", 23);
  expect_centred(25, "F5 = Secondary Tax Screen", 112);

  // With a single tax the row for 'OTHER TAX' is left out. Index 15 is column 16, where its label
  // would begin.
  SETTING(44) = "1";
  run(PRIMARY_RATES_SCREEN, Keys{kF10});
  EXPECT_EQ(row_bytes(18).substr(15, 20), std::string(20, ' '));
}

}  // namespace
}  // namespace zam::config::testing
