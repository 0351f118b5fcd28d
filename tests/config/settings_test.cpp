// The settings table: its defaults, the DYN.CNF overlay with its repairs, the
// ZAM.CNF written on leaving, the tax sets loaded and saved beside them, and
// the reset of main menu choice 18. Comparisons that take in setting 88 (the
// password kept for the main program) are written so that a failure does not
// print the values.
#include "config/settings.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "config/screens/screens.hpp"
#include "fileservices/file_services.hpp"
#include "platform/headless/headless.hpp"
#include "platform/host/host_config.hpp"
#include "platform/keys.hpp"
#include "taxes/moretax_file.hpp"
#include "taxes/tax_table.hpp"
#include "tests/support/bytes_equal.hpp"
#include "tests/support/file_bytes.hpp"
#include "tests/support/package_dir.hpp"
#include "ui/program_state.hpp"
#include "ui/screen_primitives.hpp"

namespace zam::config {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> split_crlf(const std::string& text) {
  return test_support::crlf_lines(text);
}

std::string join(const std::vector<std::string>& lines, const char* end) {
  std::string text;
  for (const auto& line : lines) text += line + end;
  return text;
}

// A DYN.CNF of the default values as ZAM.CNF would hold them.
std::vector<std::string> default_file_lines() {
  // The version line takes index 0, so lines[n] is setting n and the tests can edit an entry by
  // its number.
  std::vector<std::string> lines{"ZAM 1.0"};
  for (int n = 1; n <= kSettingCount; ++n) lines.emplace_back(default_setting(n));
  return lines;
}

class SettingsFixture : public ::testing::Test {
 protected:
  // Both tables outlive a single test, so they are cleared on the way in as well as on the way
  // out. The defaults go in last, giving tests without files the built-in values to start from.
  void SetUp() override {
    reset_settings();
    taxes::reset_tax_table();
    assign_default_settings();
  }
  void TearDown() override {
    reset_settings();
    taxes::reset_tax_table();
  }
};

TEST_F(SettingsFixture, DefaultsAreTheBuiltInTable) {
  struct Case {
    int n;
    const char* value;
  };
  // Runs of like entries are sampled at their ends, such as 45 and 54 for the ten entries of
  // ".01". The long entry 31 is built up separately below, and 88 is left out because a failing
  // EXPECT_EQ prints both values.
  const Case cases[] = {
      {1, "Sales Cat 1"},
      {8, "Sales Cat 8"},
      {9, "Misc."},
      {10, "Discounts"},
      {11, "LABOR CHRGS"},
      {12, "3"},
      {13, "10000"},
      {14, "="},
      {15, " "},
      {16, " "},
      {17, "1"},
      {18, "PAID - CASH"},
      {27, "SPECIAL PRE-ARRANGEMENT"},
      {28, "YES"},
      {29, "0"},
      {30, "1"},
      {32, "YOUR COMPANY'S NAME & ADDRESS GOES HERE"},
      {37, "Menu Appears, Select 'Page Header Information'."},
      {38, "WE APPRECIATE YOUR BUSINESS"},
      {43, "Menu Appears, Select 'Page Footer Information'."},
      {44, "2"},
      {45, ".01"},
      {54, ".01"},
      {55, ".00"},
      {56, ".00"},
      {57, "SHIPPING"},
      {58, "NO"},
      {59, "NO"},
      {60, "COUNTY TAX"},
      {61, "<Original>"},
      {62, "MM/DD/YY"},
      {63, "12"},
      {64, "$"},
      {65, "."},
      {66, "NO"},
      {67, "66"},
      {68, "CUSTOMER FILE"},
      {69, "INVOICE FILE"},
      {70, "PRINTER LPT1"},
      {71, "STATE TAX"},
      {72, ".06"},
      {82, ".06"},
      {83, "0"},
      {84, "0"},
      {85, "YES"},
      {86, "LPT1: = DOT MATRIX"},
      {87, "LPT2: = NONE"},
      {89, "ALT+1 - No Text Assigned"},
      {97, "ALT+9 - No Text Assigned"},
      {98, "ALT+0 - No Text Assigned"},
      {99, "ALT+F1 - No Text Assigned"},
      {108, "ALT+F10 - No Text Assigned"},
  };
  for (const auto& c : cases) EXPECT_EQ(SETTING(c.n), c.value) << "setting " << c.n;
  const std::string last_line =
      "Sales Rep.: " + std::string(20, '_') + std::string(12, ' ') + "Customer Rep.: " + std::string(20, '_');
  EXPECT_EQ(last_line.size(), 79U);
  EXPECT_EQ(SETTING(INVOICE_LAST_LINE), last_line);
  // Every entry has a default, and the named numbers are where the table says.
  for (int n = 1; n <= kSettingCount; ++n) EXPECT_FALSE(default_setting(n).empty()) << n;
  EXPECT_EQ(DATE_FORMAT, 62);
  EXPECT_EQ(ALT_FKEY_TEXT_10, 108);
}

// The whole default ZAM.CNF, byte for byte, as the table of defaults gives it.
// A difference names the line; setting 88's line is never printed.
TEST_F(SettingsFixture, DefaultSettingsFileIsByteExact) {
  // Spelled out rather than built with default_setting(), which would change along with the table
  // and hide an altered default.
  const std::string expected =
      "ZAM 1.0\r\n"
      "Sales Cat 1\r\n"
      "Sales Cat 2\r\n"
      "Sales Cat 3\r\n"
      "Sales Cat 4\r\n"
      "Sales Cat 5\r\n"
      "Sales Cat 6\r\n"
      "Sales Cat 7\r\n"
      "Sales Cat 8\r\n"
      "Misc.\r\n"
      "Discounts\r\n"
      "LABOR CHRGS\r\n"
      "3\r\n"
      "10000\r\n"
      "=\r\n"
      " \r\n"
      " \r\n"
      "1\r\n"
      "PAID - CASH\r\n"
      "PAID - CHECK\r\n"
      "PAID - CREDIT CARD\r\n"
      "PREPAID ORDER\r\n"
      "COLLECT ON DELIVERY\r\n"
      "NET CASH - 10 DAYS\r\n"
      "NET CASH - 15 DAYS\r\n"
      "NET CASH - 30 DAYS\r\n"
      "DUE ON RECEIPT\r\n"
      "SPECIAL PRE-ARRANGEMENT\r\n"
      "YES\r\n"
      "0\r\n"
      "1\r\n"
      "Sales Rep.: ____________________            Customer Rep.: ____________________\r\n"
      "YOUR COMPANY'S NAME & ADDRESS GOES HERE\r\n"
      "To Insert Your Own Personal Data\r\n"
      "In These Six Lines Of Text,\r\n"
      "Use The 'RECONFIGURE' Selection\r\n"
      "On The Main Menu. Then, After The Next\r\n"
      "Menu Appears, Select 'Page Header Information'.\r\n"
      "WE APPRECIATE YOUR BUSINESS\r\n"
      "To Insert Your Own Personal Data\r\n"
      "In These Six Lines Of Text,\r\n"
      "Use The 'RECONFIGURE' Selection\r\n"
      "On The Main Menu. Then, After The Next\r\n"
      "Menu Appears, Select 'Page Footer Information'.\r\n"
      "2\r\n"
      ".01\r\n"
      ".01\r\n"
      ".01\r\n"
      ".01\r\n"
      ".01\r\n"
      ".01\r\n"
      ".01\r\n"
      ".01\r\n"
      ".01\r\n"
      ".01\r\n"
      ".00\r\n"
      ".00\r\n"
      "SHIPPING\r\n"
      "NO\r\n"
      "NO\r\n"
      "COUNTY TAX\r\n"
      "<Original>\r\n"
      "MM/DD/YY\r\n"
      "12\r\n"
      "$\r\n"
      ".\r\n"
      "NO\r\n"
      "66\r\n"
      "CUSTOMER FILE\r\n"
      "INVOICE FILE\r\n"
      "PRINTER LPT1\r\n"
      "STATE TAX\r\n"
      ".06\r\n"
      ".06\r\n"
      ".06\r\n"
      ".06\r\n"
      ".06\r\n"
      ".06\r\n"
      ".06\r\n"
      ".06\r\n"
      ".06\r\n"
      ".06\r\n"
      ".06\r\n"
      "0\r\n"
      "0\r\n"
      "YES\r\n"
      "LPT1: = DOT MATRIX\r\n"
      "LPT2: = NONE\r\n"
      "KQX Gatecode\r\n"
      "ALT+1 - No Text Assigned\r\n"
      "ALT+2 - No Text Assigned\r\n"
      "ALT+3 - No Text Assigned\r\n"
      "ALT+4 - No Text Assigned\r\n"
      "ALT+5 - No Text Assigned\r\n"
      "ALT+6 - No Text Assigned\r\n"
      "ALT+7 - No Text Assigned\r\n"
      "ALT+8 - No Text Assigned\r\n"
      "ALT+9 - No Text Assigned\r\n"
      "ALT+0 - No Text Assigned\r\n"
      "ALT+F1 - No Text Assigned\r\n"
      "ALT+F2 - No Text Assigned\r\n"
      "ALT+F3 - No Text Assigned\r\n"
      "ALT+F4 - No Text Assigned\r\n"
      "ALT+F5 - No Text Assigned\r\n"
      "ALT+F6 - No Text Assigned\r\n"
      "ALT+F7 - No Text Assigned\r\n"
      "ALT+F8 - No Text Assigned\r\n"
      "ALT+F9 - No Text Assigned\r\n"
      "ALT+F10 - No Text Assigned\r\n";
  const std::string text = settings_file_text();
  EXPECT_BYTES_EQ(text, expected);
  const auto got = split_crlf(text);
  const auto want = split_crlf(expected);
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    // With the version line at index 0, index i is setting i, here 88. EXPECT_TRUE on a comparison
    // reports that it was false, while EXPECT_EQ would print both strings.
    if (i == static_cast<std::size_t>(DYN_PASSWORD)) {
      EXPECT_TRUE(got[i] == want[i]) << "line " << i + 1;
    } else {
      EXPECT_EQ(got[i], want[i]) << "line " << i + 1;
    }
  }
}

TEST_F(SettingsFixture, NumbersOutOfRangeNeverTouchTheTable) {
  // Even a bad number must give something that can be assigned to. What is written there has to be
  // gone at the next call: entry 0 reads back empty after "zero", "beyond" and "negative". Entries
  // 1 and 108 are checked because an index off by one would land on them.
  SETTING(0) = "zero";
  SETTING(109) = "beyond";
  SETTING(-5) = "negative";
  EXPECT_EQ(SETTING(0), "");
  EXPECT_EQ(SETTING(1), "Sales Cat 1");
  EXPECT_EQ(SETTING(108), "ALT+F10 - No Text Assigned");
  EXPECT_TRUE(default_setting(0).empty());
  EXPECT_TRUE(default_setting(109).empty());
}

TEST_F(SettingsFixture, SettingsFileHas109LinesWithValuesAsHeld) {
  // Outer blanks, a comma and quotes go out untouched, with no trimming, quoting or escaping.
  // Trimming belongs to reading, as the next test shows.
  SETTING(3) = "  Tools, \"Hardware\"  ";
  const std::string text = settings_file_text();
  const auto lines = split_crlf(text);
  ASSERT_EQ(lines.size(), 109U);
  EXPECT_EQ(lines[0], "ZAM 1.0");
  EXPECT_EQ(lines[1], "Sales Cat 1");
  EXPECT_EQ(lines[3], "  Tools, \"Hardware\"  ");
  EXPECT_EQ(lines[15], " ");  // a blank filler is a line holding one blank
  EXPECT_EQ(lines[108], "ALT+F10 - No Text Assigned");
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  EXPECT_EQ(text.find('\x1A'), std::string::npos);
}

TEST_F(SettingsFixture, IncomingFileOverlaysInOrderAndTrimsBlanks) {
  auto lines = default_file_lines();
  lines[0] = "SOMETHING ELSE";  // the first line is not compared with the version
  lines[1] = "  Hardware  ";
  lines[3] = "Tools, \"Big\" & Small";
  lines[15] = " ";  // blank fillers come back as one blank through the repair
  lines[16] = "";
  lines[62] = "DD/MM/YY";
  lines[88] = "  secret  ";
  // Both line ends must give the same table. The defaults are put back for each round, or the
  // second could pass on values left by the first.
  for (const char* end : {"\r\n", "\n"}) {
    assign_default_settings();
    apply_incoming_settings(join(lines, end));
    EXPECT_EQ(SETTING(1), "Hardware") << end;
    EXPECT_EQ(SETTING(3), "Tools, \"Big\" & Small");
    EXPECT_EQ(SETTING(15), " ");
    EXPECT_EQ(SETTING(16), " ");
    EXPECT_EQ(SETTING(62), "DD/MM/YY");
    EXPECT_EQ(SETTING(88), "secret");
    EXPECT_EQ(SETTING(108), "ALT+F10 - No Text Assigned");
  }
}

TEST_F(SettingsFixture, IncomingFileRepairs) {
  // 88 value lines: the key texts keep their defaults.
  auto lines = default_file_lines();
  // Keeps the version line and settings 1 to 88, the shape of a file without key texts.
  lines.resize(89);
  for (int n = 89; n <= 108; ++n) SETTING(n) = "changed";
  assign_default_settings();
  apply_incoming_settings(join(lines, "\r\n"));
  for (int n = 89; n <= 108; ++n) EXPECT_TRUE(SETTING(n) == default_setting(n)) << n;

  // Key texts present but empty come back as their default texts, except
  // entry 98, which counts 10 where its default says 0.
  lines = default_file_lines();
  for (int n = 89; n <= 108; ++n) lines[static_cast<std::size_t>(n)] = "   ";
  lines[66] = "yes";
  lines[88] = "";
  apply_incoming_settings(join(lines, "\r\n"));
  for (int n = 89; n <= 108; ++n) {
    if (n == 98) continue;
    EXPECT_TRUE(SETTING(n) == default_setting(n)) << n;
  }
  // The repaired text numbers the keys from entry 89: 89 gives ALT+1, 97 gives ALT+9, and 98 gives
  // 98 - 88 = 10.
  EXPECT_EQ(SETTING(98), "ALT+10 - No Text Assigned");
  // The comparison is exact: lower-case "yes" is not taken as YES and falls back to NO, while the
  // loop below shows both upper-case words kept.
  EXPECT_EQ(SETTING(66), "NO");
  EXPECT_EQ(SETTING(88), "0");

  for (const char* formfeed : {"YES", "NO"}) {
    lines[66] = formfeed;
    apply_incoming_settings(join(lines, "\r\n"));
    EXPECT_EQ(SETTING(66), formfeed);
  }
}

TEST_F(SettingsFixture, OddIncomingFiles) {
  struct Case {
    const char* name;
    std::string bytes;
    int changed;  // how many leading entries the file sets to "YES"
  };
  // 130 value lines are 22 more than the table holds, and the surplus must be dropped. "YES" suits
  // as the one value for all entries because the repair of entry 66 lets it stand.
  std::string many = "ZAM 1.0\r\n";
  for (int n = 1; n <= 130; ++n) many += "YES\r\n";
  // What counts as a value line is settled here: an unterminated last line counts, CR alone ends a
  // line, and nothing after the end-of-file mark is read, so "garbage" must not reach setting 3.
  const Case cases[] = {
      {"empty", "", 0},
      {"version line only", "ZAM 1.0\r\n", 0},
      {"version line without an end", "ZAM 1.0", 0},
      {"last line without an end", "ZAM 1.0\r\nYES\r\nYES", 2},
      {"CR alone ends a line", "ZAM 1.0\rYES\rYES\r", 2},
      {"end-of-file mark",
       "ZAM 1.0\r\nYES\r\nYES\r\n\x1A"
       "garbage\r\nmore\r\n",
       2},
      {"more than 108 lines", many, 108},
  };
  for (const auto& c : cases) {
    assign_default_settings();
    apply_incoming_settings(c.bytes);
    for (int n = 1; n <= kSettingCount; ++n) {
      if (n <= c.changed) {
        ASSERT_EQ(SETTING(n), "YES") << c.name << " setting " << n;
      } else {
        ASSERT_TRUE(SETTING(n) == default_setting(n)) << c.name << " setting " << n;
      }
    }
  }
  // An empty line in the middle is a value line (then repaired or kept empty).
  assign_default_settings();
  // The empty second line still takes a number; if it were skipped, "C" would land in setting 2.
  // Setting 2 has no repair and stays empty, and setting 4, past the end of the input, keeps its
  // default.
  apply_incoming_settings("ZAM 1.0\r\nA\r\n\r\nC\r\n");
  EXPECT_EQ(SETTING(1), "A");
  EXPECT_EQ(SETTING(2), "");
  EXPECT_EQ(SETTING(3), "C");
  EXPECT_EQ(SETTING(4), "Sales Cat 4");
}

TEST_F(SettingsFixture, SavedFileReadsBackTheSameTable) {
  // None of these values begins or ends with a blank, since the overlay trims and such a value
  // would not survive the round trip.
  SETTING(32) = "ACME, Inc. \"Tools\"";
  SETTING(62) = "YY/MM/DD";
  SETTING(98) = "Thanks!";
  const SettingsTable before = settings();
  apply_incoming_settings(settings_file_text());
  EXPECT_TRUE(settings() == before);
}

// --- with files, in a scratch package directory

class SettingsFiles : public SettingsFixture {
 protected:
  // The second reset takes away the defaults that the base class assigned, so that values found
  // after LOAD_SETTINGS are its own work. The load and save take no path and work in the package
  // directory entered here, which therefore has to come before any of them.
  void SetUp() override {
    SettingsFixture::SetUp();
    reset_settings();
    ASSERT_TRUE(package_.enter("zam-settings-test"));
    dir_ = package_.dir();
  }
  void TearDown() override {
    package_.leave();
    SettingsFixture::TearDown();
  }
  std::string read(const char* name) const { return test_support::read_file_bytes(dir_ / name); }
  void write(const char* name, const std::string& bytes) const {
    test_support::write_file_bytes(dir_ / name, bytes);
  }
  bool exists(const char* name) const { return fs::exists(dir_ / name); }

  fs::path dir_;

 private:
  test_support::ScratchPackage package_;
};

TEST_F(SettingsFiles, FreshStartGivesDefaultsAndA109LineSettingsFile) {
  LOAD_SETTINGS();
  for (int n = 1; n <= kSettingCount; ++n) ASSERT_TRUE(SETTING(n) == default_setting(n)) << n;
  // No MORETAX.DAT: set 1 comes from the settings mirror, the rest stay unset.
  EXPECT_EQ(taxes::tax_set_name(taxes::tax_set(1)), "<Original>");
  // Rates are whole numbers of 1/10000, so ".01" is held as 100. The twelve match the defaults of
  // settings 45 to 56: ten of ".01", then two of ".00".
  for (int k = 0; k < 12; ++k)
    EXPECT_EQ(taxes::tax_set(1).rate[static_cast<std::size_t>(k)], k < 10 ? 100 : 0);
  // An unset name is ten NUL bytes here; a set that MORETAX.DAT leaves empty reads as ten blanks
  // instead, as the tests further down show.
  EXPECT_EQ(taxes::tax_set(2).name, (std::array<char, 10>{}));
  EXPECT_FALSE(exists("MORETAX.DAT"));  // the load writes nothing

  const SaveReport report = SAVE_SETTINGS();
  EXPECT_TRUE(report.ok());
  EXPECT_EQ(report.problem_text(), "");
  // 96 sets of 106 bytes each: 10 for the name and 12 rates of 8 bytes, 10 + 96 = 106.
  EXPECT_EQ(read("MORETAX.DAT").size(), 10176U);
  const std::string text = read("ZAM.CNF");
  const auto lines = split_crlf(text);
  ASSERT_EQ(lines.size(), 109U);
  EXPECT_EQ(lines[0], "ZAM 1.0");
  EXPECT_EQ(lines[1], "Sales Cat 1");
  EXPECT_EQ(lines[108], "ALT+F10 - No Text Assigned");
  EXPECT_TRUE(text == settings_file_text());
  // Sets 2..96 were never named: NUL bytes on disk.
  const std::string tax = read("MORETAX.DAT");
  EXPECT_EQ(tax.substr(0, 10), "<Original>");
  EXPECT_EQ(tax.substr(106, 10), std::string(10, '\0'));
}

TEST_F(SettingsFiles, SaveRepairsBlankTaxNamesAndOverwritesTheOldFile) {
  // Far longer than the new text, so an overwrite that failed to cut the file would leave x's
  // behind and spoil the line count.
  write("ZAM.CNF", std::string(50000, 'x'));
  LOAD_SETTINGS();
  SETTING(SECONDARY_TAX_NAME) = "   ";
  SETTING(PRIMARY_TAX_NAME) = "";
  SETTING(SALE_CATEGORY_1) = "  kept as held  ";
  EXPECT_TRUE(SAVE_SETTINGS().ok());
  // The repair of entry 60 is "OTHER TAX", not its built-in default "COUNTY TAX". Both repairs
  // change the table in memory as well as the file.
  EXPECT_EQ(SETTING(60), "OTHER TAX");
  EXPECT_EQ(SETTING(71), "STATE TAX");
  const auto lines = split_crlf(read("ZAM.CNF"));
  ASSERT_EQ(lines.size(), 109U);
  EXPECT_EQ(lines[1], "  kept as held  ");
  EXPECT_EQ(lines[60], "OTHER TAX");
  EXPECT_EQ(lines[71], "STATE TAX");
}

TEST_F(SettingsFiles, IncomingFileAndTaxFileAreLoaded) {
  auto lines = default_file_lines();
  lines[1] = "From DYN";
  lines[61] = "NOT USED";  // the mirror seeds set 1 only without MORETAX.DAT
  write("DYN.CNF", join(lines, "\n"));
  // Just two records: set 2 is present but all NUL, set 3 lies past the end. Both must come out
  // with blank names.
  std::string tax(106 * 2, '\0');
  tax.replace(0, 4, "CITY");
  // Low byte first: 0x71 + 0x02 * 256 = 113 + 512 = 625, which rate_text shows as ".0625".
  tax[10] = 0x71;  // 625 = 0x0271
  tax[11] = 0x02;
  write("MORETAX.DAT", tax);
  LOAD_SETTINGS();
  EXPECT_EQ(SETTING(1), "From DYN");
  EXPECT_EQ(SETTING(61), "NOT USED");
  EXPECT_EQ(taxes::tax_set_name(taxes::tax_set(1)), "CITY");
  EXPECT_EQ(taxes::rate_text(taxes::tax_set(1).rate[0]), ".0625");
  EXPECT_EQ(std::string(taxes::tax_set(2).name.data(), 10), std::string(10, ' '));
  EXPECT_EQ(std::string(taxes::tax_set(3).name.data(), 10), std::string(10, ' '));
}

// A DYN.CNF with an enormous line is read in one pass: the value is kept whole
// and the lines after it still count.
TEST_F(SettingsFiles, IncomingFileWithAHugeLineLoads) {
  const std::string huge(16 * 1024 * 1024, 'A');
  write("DYN.CNF", "ZAM 1.0\r\n" + huge + "\r\nSecond\r\n");
  LOAD_SETTINGS();
  // The size goes first, so a failure prints two numbers; the text itself is compared inside
  // EXPECT_TRUE to keep 16 MiB out of the message.
  EXPECT_EQ(SETTING(1).size(), huge.size());
  EXPECT_TRUE(SETTING(1) == huge);
  EXPECT_EQ(SETTING(2), "Second");
  EXPECT_EQ(SETTING(3), "Sales Cat 3");

  // Long CR LF lines across many read chunks: every one of the 108 counts once.
  std::string file = "ZAM 1.0\r\n";
  // 113 lines, five more than fit. The letter follows from the number, 57 % 26 = 5 giving 'F' and
  // 108 % 26 = 4 giving 'E', so a line counted twice or lost would show up as a wrong letter.
  for (int n = 1; n <= kSettingCount + 5; ++n)
    file += std::string(3000, static_cast<char>('A' + n % 26)) + "\r\n";
  write("DYN.CNF", file);
  LOAD_SETTINGS();
  EXPECT_TRUE(SETTING(108) == std::string(3000, static_cast<char>('A' + 108 % 26)));
  EXPECT_TRUE(SETTING(57) == std::string(3000, static_cast<char>('A' + 57 % 26)));
}

TEST_F(SettingsFiles, ZeroByteTaxFileEmptiesEverySet) {
  // An empty file is not the same as no file: set 1 is then not seeded from the settings, and all
  // 96 sets get blank names and zero rates.
  write("MORETAX.DAT", "");
  LOAD_SETTINGS();
  for (int n = 1; n <= 96; ++n) {
    ASSERT_EQ(std::string(taxes::tax_set(n).name.data(), 10), std::string(10, ' ')) << n;
    ASSERT_EQ(taxes::tax_set(n).rate, (std::array<std::int64_t, 12>{}));
  }
}

// The two files belong together: when one cannot be written neither is
// replaced, and the report names both, the one at fault first.
TEST_F(SettingsFiles, WhenOneFileCannotBeWrittenNeitherIsReplaced) {
  struct Case {
    const char* blocked;  // read-only to everyone
    SaveOutcome tax;
    SaveOutcome settings;
    const char* text;
  };
  const Case cases[] = {
      {"ZAM.CNF", SaveOutcome::kNotWritten, SaveOutcome::kCannotWrite,
       "ZAM.CNF UNWRITABLE, MORETAX.DAT NOT WRITTEN"},
      {"MORETAX.DAT", SaveOutcome::kCannotWrite, SaveOutcome::kNotWritten,
       "MORETAX.DAT UNWRITABLE, ZAM.CNF NOT WRITTEN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blocked);
    std::string old_taxes(10176, '\0');
    old_taxes.replace(0, 9, "OLD TAXES");
    // The round before left its blocked file read-only, so the write bit has to come back before
    // the files can be set up again.
    for (const char* name : {"ZAM.CNF", "MORETAX.DAT"}) {
      if (fs::exists(dir_ / name))
        fs::permissions(dir_ / name, fs::perms::owner_write, fs::perm_options::add);
    }
    write("ZAM.CNF", "old settings");
    write("MORETAX.DAT", old_taxes);
    // Set after the contents are in place. Reading stays allowed, so LOAD_SETTINGS still gets the
    // tax sets and the trouble first arises in the save.
    fs::permissions(dir_ / c.blocked, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    LOAD_SETTINGS();
    SETTING(1) = "New";
    const SaveReport report = SAVE_SETTINGS();
    EXPECT_FALSE(report.ok());
    EXPECT_EQ(report.tax, c.tax);
    EXPECT_EQ(report.settings, c.settings);
    EXPECT_EQ(report.problem_text(), c.text);
    EXPECT_EQ(read("ZAM.CNF"), "old settings");
    EXPECT_BYTES_EQ(read("MORETAX.DAT"), old_taxes);
    int entries = 0;  // and no temporary file is left behind
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_)) ++entries;
    EXPECT_EQ(entries, 2);
  }
}

TEST_F(SettingsFiles, ATaxFileThatCouldNotBeReadKeepsBothFiles) {
  write("ZAM.CNF", "old settings");
  fs::create_directory(dir_ / "MORETAX.DAT");  // there, but no file to read
  // The failure comes out in the report of the save: with no tax sets read, saving would put empty
  // ones over what is there, so both files are held back.
  LOAD_SETTINGS();
  const SaveReport report = SAVE_SETTINGS();
  EXPECT_EQ(report.tax, SaveOutcome::kCannotRead);
  EXPECT_EQ(report.settings, SaveOutcome::kNotWritten);
  EXPECT_EQ(report.problem_text(), "MORETAX.DAT UNREADABLE, ZAM.CNF NOT WRITTEN");
  EXPECT_EQ(read("ZAM.CNF"), "old settings");
}

// --- main menu choice 18, headless

class ResetSettings : public SettingsFiles {
 protected:
  // Leaves setting 1 edited in memory and "old" on disk, so a test can tell a reset, which undoes
  // both, from a refusal, which touches neither. The base SetUp must run first, as it provides the
  // directory that LOAD_SETTINGS and write() use.
  void SetUp() override {
    SettingsFiles::SetUp();
    session_ = std::make_unique<headless::HeadlessSession>();
    ui::reset_program_state();
    LOAD_SETTINGS();
    SETTING(1) = "Edited";
    write("ZAM.CNF", "old");
  }
  void TearDown() override {
    session_.reset();
    ui::reset_program_state();
    SettingsFiles::TearDown();
  }
  headless::HeadlessBackend& keys() { return session_->backend(); }
  std::unique_ptr<headless::HeadlessSession> session_;
};

TEST_F(ResetSettings, YesResetsAndDeletesTheSettingsFile) {
  using platform::Key;
  // Enter counts as yes, like Y in either case. The state is set up again each round because the
  // reset before has changed the table and deleted the file.
  for (Key first : {Key{'Y', 21}, Key{'y', 21}, platform::keys::kEnter}) {
    SETTING(1) = "Edited";
    write("ZAM.CNF", "old");
    keys().push_keys({first, Key{'N', 49}});  // the second question only holds the message
    keys().clear_tones();
    RESET_SETTINGS();
    EXPECT_EQ(SETTING(1), "Sales Cat 1");
    EXPECT_FALSE(exists("ZAM.CNF"));
    EXPECT_EQ(keys().keys_left(), 0U);
    EXPECT_FALSE(keys().tones().empty());
  }
  // Without ZAM.CNF the reset goes through all the same.
  SETTING(1) = "Edited";
  keys().push_keys({Key{'Y', 21}, platform::keys::kEsc});
  RESET_SETTINGS();
  EXPECT_EQ(SETTING(1), "Sales Cat 1");
}

TEST_F(ResetSettings, ResetKeepsTheIncomingFileAndTheSavedTaxSets) {
  auto lines = default_file_lines();
  // The reset loads DYN.CNF again over the defaults: entry 1 there is the default text, entry 2 is
  // not, so setting 2 proves the overlay ran.
  lines[2] = "From DYN";
  write("DYN.CNF", join(lines, "\r\n"));
  std::string tax(106, '\0');
  tax.replace(0, 5, "SAVED");
  write("MORETAX.DAT", tax);
  // Changed in memory only, so finding "SAVED" afterwards shows that the reset read the sets back
  // from MORETAX.DAT.
  taxes::set_tax_set_name(taxes::tax_set(1), "UNSAVED");
  keys().push_keys({platform::Key{'Y', 21}, platform::keys::kEnter});
  RESET_SETTINGS();
  EXPECT_EQ(SETTING(1), "Sales Cat 1");
  EXPECT_EQ(SETTING(2), "From DYN");
  EXPECT_EQ(taxes::tax_set_name(taxes::tax_set(1)), "SAVED");
}

TEST_F(ResetSettings, AnyOtherAnswerChangesNothing) {
  using platform::Key;
  for (Key answer :
       {Key{'N', 49}, platform::keys::kEsc, platform::keys::function_key(10), platform::keys::kUp}) {
    // A single key is scripted: a second question would run out of keys and throw. Nothing is set
    // up again between rounds, because none of these answers may change anything.
    keys().push_keys({answer});
    RESET_SETTINGS();
    EXPECT_EQ(SETTING(1), "Edited");
    EXPECT_EQ(read("ZAM.CNF"), "old");
    EXPECT_EQ(keys().keys_left(), 0U);  // one question only
  }
}

TEST_F(ResetSettings, AsksAtRowNineThenConfirmsAtRowTwelveWithTheSounds) {
  using headless::HeadlessBackend;
  keys().clear_tones();
  // The two sounds are recorded first and compared as recorded, so the test checks which sound
  // plays when, not the tones it is made of.
  ui::SOUND_INVALID();
  const auto invalid = keys().tones();
  keys().clear_tones();
  ui::SOUND_SUCCESS();
  const auto success = keys().tones();
  keys().clear_tones();

  // The script running out leaves each question on the screen to be read.
  EXPECT_THROW(RESET_SETTINGS(), headless::ScriptExhausted);
  EXPECT_EQ(HeadlessBackend::text_at(9, 5, 70),
            " Resets EVERYTHING To The Original Default Settings. Continue? (Y/N): ");
  // Column 6 lies inside the text, which starts at column 5; column 3 lies to its left and has an
  // attribute of its own.
  EXPECT_EQ(HeadlessBackend::attr_at(9, 6), 15);
  EXPECT_EQ(HeadlessBackend::attr_at(9, 3), 79);
  EXPECT_EQ(keys().tones(), invalid);
  EXPECT_EQ(SETTING(1), "Edited");

  keys().clear_tones();
  // One key answers the first question; the second finds none and throws, which leaves the
  // confirmation on the screen. The first question is asked afresh, so its sound is expected again
  // ahead of the success sound.
  keys().push_keys({platform::Key{'Y', 21}});
  EXPECT_THROW(RESET_SETTINGS(), headless::ScriptExhausted);
  EXPECT_EQ(HeadlessBackend::text_at(12, 8, 63),
            " ALL SETTINGS HAVE BEEN RESET TO THE ORIGINAL DEFAULT SETTING: ");
  auto expected = invalid;
  expected.insert(expected.end(), success.begin(), success.end());
  EXPECT_EQ(keys().tones(), expected);
  EXPECT_FALSE(exists("ZAM.CNF"));  // deleted before the confirmation
}

}  // namespace
}  // namespace zam::config
