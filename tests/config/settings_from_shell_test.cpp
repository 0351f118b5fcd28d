// Settings changed outside the screens, as zam-cnf changes them: each kind of
// setting through its screen's rule, checked in ZAM.CNF and DYN.CNF byte for
// byte and then on the screen that edits it, after CNFZAM10 has loaded them.
#include <map>
#include <string>
#include <vector>

#include "config/screens/screens.hpp"
#include "config/setting_catalogue.hpp"
#include "config/settings_access.hpp"
#include "fileservices/fault_injection.hpp"
#include "platform/text.hpp"
#include "taxes/moretax_file.hpp"
#include "tests/config/screens/screen_fixture.hpp"
#include "tests/support/fault_child.hpp"

namespace zam::config::testing {
namespace {

using files::faults::Action;
using files::faults::Step;

// Where a screen shows the value: its text from (row, column), or anywhere
// in the row for column 0.
struct Shown {
  void (*screen)() = nullptr;
  std::string keys;
  int row = 0;
  int column = 0;
  std::string text;
};

struct SetCase {
  std::string name;
  std::string setting;
  std::string typed;                   // code page 437
  std::map<int, std::string> changed;  // every setting the change stores, as stored
  std::string refused{};               // the reason, when refused
  Shown shown{};
};

std::string blanks(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}

const std::vector<SetCase>& set_cases() {
  static const std::vector<SetCase> cases = {
      // Numbers corrected into their range, as the numeric form does.
      {"StartingNumberRaised", "START_CUSTOMER_ID", "2", {{12, "3"}}, "", {&NUMERIC_SCREEN, "", 8, 60, "3"}},
      {"StartingNumberLowered",
       "13",
       "9999999",
       {{13, "9000000"}},
       "",
       {&NUMERIC_SCREEN, "", 10, 60, "9000000"}},
      {"StartingNumberTooLong", "START_INVOICE_ID", "12345678", {}, "at most 7 characters"},
      {"StartingNumberNotDigits",
       "START_INVOICE_ID",
       "12a",
       {},
       "3 to 9000000 (digits; a lower number becomes 3, a higher one 9000000)"},
      {"CopiesZero", "INVOICE_COPIES", "0", {{17, "1"}}, "", {&NUMERIC_SCREEN, "", 12, 60, "1"}},
      {"CurrencyPound", "CURRENCY_SYMBOL", "\x9C", {{64, "\x9C"}}, "", {&NUMERIC_SCREEN, "", 14, 60, "\x9C"}},
      {"SeparatorCorrected", "FRACTION_SYMBOL", ";", {{65, "."}}, "", {&NUMERIC_SCREEN, "", 16, 60, "."}},
      // Text fields: their widths, the category fill, the terms' upper case.
      {"CategoryFilled",
       "SALE_CATEGORY_3",
       "Hardware",
       {{3, "Hardware   "}},
       "",
       {&SALE_CATEGORY_SCREEN, "", 10, 54, "Hardware"}},
      {"CategoryTwelve",
       "SALE_CATEGORY_12",
       "Freight",
       {{57, "Freight    "}},
       "",
       {&SALE_CATEGORY_SCREEN, "", 19, 54, "Freight"}},
      {"CategoryTooLong", "SALE_CATEGORY_1", "Twelve chars", {}, "at most 11 characters"},
      {"TermUpperAndFilled",
       "TERMS_2",
       "net 60",
       {{19, "NET 60" + blanks(19)}},
       "",
       {&TERMS_SCREEN, "", 9, 46, "NET 60"}},
      {"HeadingLine",
       "HEADING_LINE_1",
       "ACME TOOLS, 1 MAIN ST",
       {{32, "ACME TOOLS, 1 MAIN ST"}},
       "",
       {&PAGE_HEADER_SCREEN, "", 8, 2, "ACME TOOLS, 1 MAIN ST"}},
      {"FooterTooLong", "FOOTER_LINE_6", std::string(67, 'x'), {}, "at most 66 characters"},
      {"KeyText",
       "ALT_KEY_TEXT_0",
       "Thank you",
       {{98, "Thank you"}},
       "",
       {&KEY_TEXT_SCREEN, "", 13, 12, "Thank you"}},
      {"EmptyKeyText",
       "ALT_FKEY_TEXT_1",
       "",
       {},
       "an empty text is read back as the key's placeholder (reset gives it back)"},
      {"LastLine", "INVOICE_LAST_LINE", "Signed: ____", {{31, "Signed: ____"}}},
      // Choices: toggles, cycles, the graphics characters, printer types.
      {"ToggleInSmallLetters",
       "CENTER_COMMENTS",
       "yes",
       {{59, "YES"}},
       "",
       {&PRINTED_OUTPUT_SETTINGS, "", 6, 69, "YES"}},
      {"ToggleRefused", "PRINT_TELEPHONE", "maybe", {}, "YES or NO"},
      {"Redirect",
       "OUTPUT_DEVICE",
       "disk files",
       {{70, "DISK FILES"}},
       "",
       {&PRINTED_OUTPUT_SETTINGS, "", 13, 61, "DISK FILES"}},
      {"GraphicRule", "LINE_CHAR", "\xC4", {{14, "\xC4"}}, "", {&PRINTED_OUTPUT_SETTINGS, "", 9, 69, "YES"}},
      {"RuleNotAChoice", "LINE_CHAR", "*", {}, "\xC4, - or = (the rule of the graphics choices)"},
      {"RightFiller", "RIGHT_FILLER", ">", {{16, ">"}}},
      {"LeftFillerNotAChoice",
       "LEFT_FILLER",
       ">",
       {},
       "\xB1, \xDB, \xF0, :, <, | or one blank (the left filler of the graphics choices)"},
      {"FillerOfOneBlank", "LEFT_FILLER", " ", {{15, " "}}},
      {"EmptyFillerIsOneBlank", "RIGHT_FILLER", "", {{16, " "}}},
      {"PrinterKindAlone",
       "LPT1_TYPE",
       "laser",
       {{86, "LPT1: = LASER"}},
       "",
       {&PRINTER_SETUP_SCREEN, "", 10, 0, "(To Keep Current Setting: 'LPT1: = LASER' - Press ENTER)"}},
      {"PrinterTypeOfTheOtherPort",
       "LPT2_TYPE",
       "LPT1: = LASER",
       {},
       "LPT2: = DOT MATRIX, LPT2: = LASER or LPT2: = NONE (or the kind alone)"},
      // Numbers of the printed output sub-screens, and what goes with them.
      {"PageLength", "PAGE_LENGTH", "64", {{67, "64"}}, "", {&FORMFEED_SCREEN, "", 15, 66, "64"}},
      {"PageLengthShort", "PAGE_LENGTH", "59", {}, "60 to 66"},
      {"PrintedStationery",
       "INVOICE_START_LINE",
       "5",
       {{28, "NO "}, {29, "5"}},
       "",
       {&PRINTED_OUTPUT_SETTINGS, "", 11, 69, "YES"}},
      {"StartLineTooFar",
       "INVOICE_START_LINE",
       "16",
       {},
       "0 (plain paper) or 1 to 15 (printed stationery; USE_LETTERHEADS becomes NO)"},
      {"StationeryNeedsALine",
       "USE_LETTERHEADS",
       "NO",
       {},
       "NO needs the first printed line of the stationery: set INVOICE_START_LINE (1 to 15)"},
      {"WindowEnvelope", "ADDRESS_TAB", "12", {{30, "12"}}, "", {&PRINTED_OUTPUT_SETTINGS, "", 8, 69, "YES"}},
      {"TabTooFar", "ADDRESS_TAB", "46", {}, "1 to 45 (1: mailing labels)"},
      // Formats, erase requests, the password no screen shows.
      {"DateFormat", "DATE_FORMAT", "dd/mm/yy", {{62, "DD/MM/YY"}}},
      {"ClockRefused", "CLOCK_FORMAT", "13", {}, "12 or 24"},
      {"EraseRequest", "CUSTOMER_ERASE", "kill customers", {{68, "KILL CUSTOMERS"}}},
      {"Password", "DYN_PASSWORD", "new secret", {{88, "new secret"}}},
      {"EmptyPassword", "88", "", {{88, "0"}}},
      // Taxes: the count's resets, names, rates, and set 1 through its copy.
      {"NoSalesTax",
       "SALES_TAX_COUNT",
       "0",
       {{44, "0"},
        {71, ""},
        {72, ".00"},
        {73, ".00"},
        {74, ".00"},
        {75, ".00"},
        {76, ".00"},
        {77, ".00"},
        {78, ".00"},
        {79, ".00"},
        {80, ".00"},
        {81, ".00"},
        {82, ".00"},
        {83, ".00"},
        {84, ".00"},
        {60, "<Original>"}}},
      {"TaxCountRefused",
       "SALES_TAX_COUNT",
       "3",
       {},
       "0, 1 or 2 (0 and 1 reset the secondary tax settings, 0 the primary rates and name too)"},
      {"TaxNameUpper",
       "PRIMARY_TAX_NAME",
       "vat",
       {{71, "VAT"}},
       "",
       {&SALES_TAX_SETTINGS, "2", 13, 57, "VAT"}},
      {"TaxNamesTheSame",
       "SECONDARY_TAX_NAME",
       "state tax",
       {},
       "the two taxes need different names (PRIMARY_TAX_NAME is STATE TAX)"},
      {"TaxNameEmpty", "PRIMARY_TAX_NAME", "", {}, "a tax needs a name"},
      {"PrimaryRate",
       "PRIMARY_RATE_3",
       ".0625",
       {{74, ".0625"}},
       "",
       {&SALES_TAX_SETTINGS, "2<Enter><Enter>", 8, 58, ".0625"}},
      {"RateWithLetters",
       "PRIMARY_RATE_1",
       "6pc",
       {},
       "a rate of at most 7 characters, digits and punctuation (.05 is 5 percent, .0625 6.25)"},
      {"FirstTaxSetThroughItsCopy",
       "SECONDARY_RATE_2",
       ".05",
       {{46, ".05"}, {55, "."}, {56, "."}},
       "",
       {&SALES_TAX_SETTINGS, "<F5>E", 11, 16, ".05  "}},
      // As the tax grid refuses it: a text that is no plain decimal number.
      {"SecondaryRateTwoPoints",
       "SECONDARY_RATE_3",
       "..015",
       {},
       "not a plain decimal number (.05 is 5 percent)"},
      {"SecondaryRateSignAfterDigits",
       "SECONDARY_RATE_3",
       "5-",
       {},
       "not a plain decimal number (.05 is 5 percent)"},
      // What the files cannot carry.
      {"LineBreak", "HEADING_LINE_2", "two\nlines", {}, "a value cannot hold a line break"},
      {"EndOfFileMark",
       "HEADING_LINE_2",
       "a\x1A",
       {},
       "a value cannot hold character 26 (\x1A), which ends a settings file"},
      {"TrailingBlank",
       "TERMS_1",
       "CASH ",
       {},
       "blanks at the start or end of a value are lost when the settings are read"},
      {"LeadingBlank",
       "CURRENCY_SYMBOL",
       " $",
       {},
       "blanks at the start or end of a value are lost when the settings are read"},
  };
  return cases;
}

// The settings file of the defaults with the changed lines.
std::string expected_file(const std::map<int, std::string>& changed) {
  std::string text = "ZAM 1.0\r\n";
  for (int n = 1; n <= kSettingCount; ++n) {
    const auto found = changed.find(n);
    text += (found != changed.end() ? found->second : std::string(default_setting(n))) + "\r\n";
  }
  return text;
}

class SettingsFromShell : public ScreenTest {};

class SetSettingTest : public ScreenTest, public ::testing::WithParamInterface<SetCase> {};

TEST_P(SetSettingTest, StoresWhatItsScreenWouldAndTheScreenShowsIt) {
  const SetCase& c = GetParam();
  ASSERT_TRUE(load_current_settings().ok());
  const SettingEntry* entry = find_setting_entry(c.setting);
  ASSERT_NE(entry, nullptr);
  const SettingChange change = change_setting(entry->number, c.typed);
  if (!c.refused.empty()) {
    EXPECT_FALSE(change.stored);
    EXPECT_EQ(change.reason, c.refused);
    EXPECT_EQ(settings_file_text(), expected_file({}));  // nothing changed in the table
    return;
  }
  ASSERT_TRUE(change.stored) << change.reason;
  ASSERT_TRUE(write_settings_files(change.taxes_changed).ok());
  EXPECT_EQ(read_file("ZAM.CNF"), expected_file(c.changed));
  EXPECT_EQ(read_file("DYN.CNF"), expected_file(c.changed));
  EXPECT_EQ(exists("MORETAX.DAT"), change.taxes_changed);
  if (c.shown.screen == nullptr) return;

  // CNFZAM10's next start: the table from DYN.CNF, then the screen of the choice.
  reset_settings();
  taxes::reset_tax_table();
  LOAD_SETTINGS();
  script(c.shown.keys);
  EXPECT_THROW(c.shown.screen(), headless::ScriptExhausted);
  const std::string row = row_bytes(c.shown.row);
  if (c.shown.column == 0) {
    EXPECT_NE(row.find(c.shown.text), std::string::npos) << row;
  } else {
    EXPECT_EQ(row.substr(static_cast<std::size_t>(c.shown.column - 1), c.shown.text.size()), c.shown.text)
        << row;
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, SetSettingTest, ::testing::ValuesIn(set_cases()),
                         [](const auto& info) { return info.param.name; });

TEST_F(SettingsFromShell, TheCatalogueNamesEverySettingOnceInNumberOrder) {
  const auto catalogue = setting_catalogue();
  ASSERT_EQ(catalogue.size(), static_cast<std::size_t>(kSettingCount));
  std::map<std::string_view, int> names;
  for (std::size_t i = 0; i < catalogue.size(); ++i) {
    EXPECT_EQ(catalogue[i].number, static_cast<int>(i) + 1);
    EXPECT_TRUE(names.emplace(catalogue[i].name, catalogue[i].number).second) << catalogue[i].name;
    ASSERT_NE(catalogue[i].rule, nullptr);
    EXPECT_FALSE(catalogue[i].edited_in.empty());
  }
  // The names the screens use for the entries are the catalogue's.
  for (const auto& [name, number] :
       std::map<std::string_view, int>{{"SALE_CATEGORY_12", SALE_CATEGORY_12},
                                       {"PAGE_LENGTH", PAGE_LENGTH},
                                       {"DYN_PASSWORD", DYN_PASSWORD},
                                       {"ALT_KEY_TEXT_0", ALT_KEY_TEXT_0},
                                       {"ALT_FKEY_TEXT_10", ALT_FKEY_TEXT_10},
                                       {"PRIMARY_RATE_ON_SECONDARY", PRIMARY_RATE_ON_SECONDARY}}) {
    EXPECT_EQ(names.at(name), number) << name;
  }
  EXPECT_EQ(find_setting_entry("page_length")->number, PAGE_LENGTH);
  EXPECT_EQ(find_setting_entry("67")->number, PAGE_LENGTH);
  EXPECT_EQ(find_setting_entry("0"), nullptr);
  EXPECT_EQ(find_setting_entry("109"), nullptr);
  EXPECT_EQ(find_setting_entry("067"), nullptr);
}

// Every setting goes back to its default exactly (its rule takes every
// default), with what its screen changes with it.
TEST_F(SettingsFromShell, EverySettingResetsToItsDefault) {
  for (const SettingEntry& entry : setting_catalogue()) {
    assign_default_settings();
    SETTING(entry.number) = "7";
    const SettingChange change = reset_setting(entry.number);
    EXPECT_TRUE(change.stored) << entry.name << ": " << change.reason;
    EXPECT_EQ(SETTING(entry.number), entry.default_value) << entry.name;
    EXPECT_EQ(change.taxes_changed, entry.number == SECONDARY_SET_NAME || (entry.number >= SECONDARY_RATE_1 &&
                                                                           entry.number <= SECONDARY_RATE_12))
        << entry.name;
  }
  assign_default_settings();
  ASSERT_TRUE(change_setting(INVOICE_START_LINE, "5").stored);
  EXPECT_EQ(SETTING(USE_LETTERHEADS), "NO ");
  ASSERT_TRUE(reset_setting(INVOICE_START_LINE).stored);
  EXPECT_EQ(SETTING(USE_LETTERHEADS), "YES");  // the default first line is plain paper
}

// Which file CNFZAM10 shows next: DYN.CNF, or ZAM.CNF when it is newer.
TEST_F(SettingsFromShell, TheCurrentSettingsAreTheNewerFile) {
  EXPECT_EQ(current_settings_file(), CurrentSettings::kDefaults);
  std::string dyn = expected_file({{1, "FROM DYN"}});
  std::string zam = expected_file({{1, "FROM ZAM"}});
  write_file("ZAM.CNF", zam);
  EXPECT_EQ(current_settings_file(), CurrentSettings::kZamCnf);
  write_file("DYN.CNF", dyn);
  fs::last_write_time("ZAM.CNF", fs::last_write_time("DYN.CNF") - std::chrono::seconds(5));
  EXPECT_EQ(current_settings_file(), CurrentSettings::kDynCnf);
  ASSERT_TRUE(load_current_settings().ok());
  EXPECT_EQ(SETTING(1), "FROM DYN");
  fs::last_write_time("ZAM.CNF", fs::last_write_time("DYN.CNF") + std::chrono::milliseconds(1));
  EXPECT_EQ(current_settings_file(), CurrentSettings::kZamCnf);
  ASSERT_TRUE(load_current_settings().ok());
  EXPECT_EQ(SETTING(1), "FROM ZAM");
  fs::remove("DYN.CNF");
  EXPECT_EQ(current_settings_file(), CurrentSettings::kZamCnf);
}

// The loading repairs hold for the file taken over, and an unreadable file
// fails the load instead of passing off the defaults as the settings.
TEST_F(SettingsFromShell, TheCurrentFileIsLoadedWithItsRepairsAndAnUnreadableOneIsNamed) {
  write_file("DYN.CNF", "ZAM 1.0\n  Padded  \n");
  ASSERT_TRUE(load_current_settings().ok());
  EXPECT_EQ(SETTING(1), "Padded");
  EXPECT_EQ(SETTING(2), "Sales Cat 2");
  fs::remove("DYN.CNF");
  fs::create_directory("DYN.CNF");
  const FilesOutcome outcome = load_current_settings();
  EXPECT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.file, "DYN.CNF");
  fs::remove("DYN.CNF");
  fs::create_directory("MORETAX.DAT");
  EXPECT_EQ(load_current_settings().file, "MORETAX.DAT");
}

// A tax set as the editor stores a column; set 1 keeps its copy in the settings.
TEST_F(SettingsFromShell, ATaxSetIsStoredAsTheEditorStoresAColumn) {
  ASSERT_TRUE(load_current_settings().ok());
  const std::vector<std::string> rates = {".02", ".02", ".02", ".02", ".02", ".02",
                                          ".02", ".02", ".02", ".02", ".",   "0"};
  std::string reason;
  ASSERT_TRUE(change_tax_set(2, "CITY", rates, reason)) << reason;
  EXPECT_EQ(tax_set_line(2), "CITY\t.02\t.02\t.02\t.02\t.02\t.02\t.02\t.02\t.02\t.02\t0\t0");
  const std::vector<std::string> cancelling = {".05", "-.05", "", "", "", "", "", "", "", "", "", ""};
  ASSERT_TRUE(change_tax_set(1, "GONE", cancelling, reason));
  EXPECT_EQ(tax_set_line(1), "\t.05\t-.05\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0");  // rates that cancel lose the name
  EXPECT_EQ(SETTING(SECONDARY_SET_NAME), "");
  EXPECT_EQ(SETTING(SECONDARY_RATE_1 + 1), "-.05");
  EXPECT_FALSE(change_tax_set(3, "ELEVEN CHAR", rates, reason));
  EXPECT_EQ(reason, "a tax set's name has at most 10 characters");
  std::vector<std::string> lettered = rates;
  lettered[4] = "5pc";
  EXPECT_FALSE(change_tax_set(3, "X", lettered, reason));
  EXPECT_EQ(reason, "rate 5: at most 5 characters, digits and punctuation (.05 is 5 percent)");
  lettered[4] = "..015";  // the point the grid offers, and one typed after it
  EXPECT_FALSE(change_tax_set(3, "X", lettered, reason));
  EXPECT_EQ(reason, "rate 5: not a plain decimal number (.05 is 5 percent)");

  ASSERT_TRUE(write_settings_files(true).ok());
  reset_settings();
  taxes::reset_tax_table();
  LOAD_SETTINGS();
  script("<F5>E");  // the editor's grid, page 1
  EXPECT_THROW(SALES_TAX_SETTINGS(), headless::ScriptExhausted);
  EXPECT_EQ(row_bytes(8).substr(24, 10), "CITY------");
  EXPECT_EQ(row_bytes(10).substr(26, 5), ".02  ");
}

// A kill at any write, sync or rename of a change: ZAM.CNF and DYN.CNF (and
// MORETAX.DAT) are all the old ones or all the new ones once the next
// program has started.
TEST_F(SettingsFromShell, AKillAtAnyStepOfAChangeLeavesAllFilesOldOrAllNew) {
  const std::string old_cnf = expected_file({{1, "OLD"}});
  const std::string new_cnf = expected_file({{1, "OLD"}, {46, ".05"}, {55, "."}, {56, "."}});
  auto lay_out_old = [&] {
    write_file("ZAM.CNF", old_cnf);
    write_file("DYN.CNF", old_cnf);
    fs::remove("MORETAX.DAT");
  };
  auto change = [] {  // zam-cnf set SECONDARY_RATE_2 .05, whole: lock, load, change, write
    change_package_settings("zam-cnf", [] { return change_setting(SECONDARY_RATE_1 + 1, ".05"); });
  };
  lay_out_old();
  const int steps = test_support::steps_in_child(Step::kAny, change);
  ASSERT_GT(steps, 6);
  for (int n = 1; n <= steps + 1; ++n) {
    SCOPED_TRACE("killed at step " + std::to_string(n) + " of " + std::to_string(steps));
    lay_out_old();
    const test_support::ChildEnd end = test_support::run_in_child({Step::kAny, n, Action::kKill}, change);
    EXPECT_EQ(end.signal == SIGKILL, n <= steps);
    files::tidy_package_files();  // what the next start does first
    const std::string zam = read_file("ZAM.CNF");
    const std::string dyn = read_file("DYN.CNF");
    EXPECT_TRUE(zam == old_cnf || zam == new_cnf);
    EXPECT_EQ(dyn, zam);
    EXPECT_EQ(exists("MORETAX.DAT"), zam == new_cnf);
    if (exists("MORETAX.DAT")) {
      EXPECT_EQ(size_of("MORETAX.DAT"), taxes::kTaxFileSize);
    }
  }
  EXPECT_EQ(read_file("ZAM.CNF"), new_cnf);
}

// A failing disk at any write, sync or rename of a change: the report is the
// truth zam-cnf passes on ("no file was changed" when it failed, every file
// new when it did not), and the files are never mixed.
TEST_F(SettingsFromShell, AFailureAtAnyStepOfAChangeIsReportedAsWhatItLeft) {
  const std::string old_cnf = expected_file({{1, "OLD"}});
  const std::string new_cnf = expected_file({{1, "OLD"}, {46, ".05"}, {55, "."}, {56, "."}});
  auto lay_out_old = [&] {
    write_file("ZAM.CNF", old_cnf);
    write_file("DYN.CNF", old_cnf);
    fs::remove("MORETAX.DAT");
  };
  auto change = [] {
    return change_package_settings("zam-cnf", [] { return change_setting(SECONDARY_RATE_1 + 1, ".05"); });
  };
  lay_out_old();
  const int steps = test_support::steps_in_child(Step::kAny, [&] { change(); });
  for (const int error : {EIO, ENOSPC}) {
    for (int n = 1; n <= steps; ++n) {
      SCOPED_TRACE("step " + std::to_string(n) + " of " + std::to_string(steps) + " fails, errno " +
                   std::to_string(error));
      lay_out_old();
      files::faults::arm({Step::kAny, n, Action::kFail, error});
      const PackageChangeReport report = change();
      files::faults::disarm();
      const std::string zam = read_file("ZAM.CNF");
      EXPECT_EQ(read_file("DYN.CNF"), zam);
      EXPECT_EQ(exists("MORETAX.DAT"), zam == new_cnf);
      if (report.outcome == PackageChange::kDone) {
        EXPECT_EQ(zam, new_cnf) << "reported changed, but it is not";
      } else {
        EXPECT_EQ(report.outcome, PackageChange::kCannotWrite);
        EXPECT_EQ(zam, old_cnf) << "reported as no file changed, but they are new";
      }
    }
  }
}

// A file that cannot be replaced keeps every file as it was.
TEST_F(SettingsFromShell, AFileThatCannotBeWrittenChangesNone) {
  write_file("ZAM.CNF", expected_file({}));
  fs::create_directory("DYN.CNF");
  ASSERT_FALSE(load_current_settings().ok());  // a directory cannot be read either
  fs::remove("DYN.CNF");
  ASSERT_TRUE(load_current_settings().ok());
  ASSERT_TRUE(change_setting(PAGE_LENGTH, "60").stored);
  fs::create_directory("DYN.CNF");
  const FilesOutcome outcome = write_settings_files(false);
  EXPECT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.file, "DYN.CNF");
  EXPECT_EQ(read_file("ZAM.CNF"), expected_file({}));
}

}  // namespace
}  // namespace zam::config::testing
