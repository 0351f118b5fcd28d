// zam-cnf run as a program in a scratch package: what it prints, what it
// writes, its exit codes, and that the main program's password is never shown.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "config/setting_catalogue.hpp"
#include "fileservices/package_lock.hpp"
#include "platform/cp437.hpp"
#include "tests/support/file_bytes.hpp"
#include "tests/support/run_tool.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using zam::test_support::ToolRun;

// Runs the zam-cnf executable against a throwaway package directory and judges it by its exit
// code, its two output streams and the files it leaves. SetUp makes dir_ and in it package_, which
// holds an empty CNFZAM10.EXE; run() puts -C and that path before the arguments, and file() and
// files_here() look at the result. Each run is a process of its own, so a value stored by one call
// reaches a later get only through the files in package_. Where a test takes the package lock
// itself, it must release it before the next run that is to succeed.
class ZamCnfTool : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so no test goes on without the tool
  // or a scratch directory.
  void SetUp() override {
    ASSERT_TRUE(fs::exists(zam::test_support::tool_path("zam-cnf")));
    dir_ = zam::test_support::make_temp_dir("zam-cnf-tool");
    ASSERT_FALSE(dir_.empty());
    package_ = dir_ / "shop";
    fs::create_directory(package_);
    zam::test_support::write_file_bytes(package_ / "CNFZAM10.EXE", "");  // what makes it a package
  }
  void TearDown() override { zam::test_support::remove_temp_dir(dir_); }

  // Only the package path is quoted here. The arguments go in as they stand, so a caller quotes
  // blanks and odd characters itself, as in "set TERMS_1 'CASH '".
  ToolRun run(const std::string& arguments) const {
    return zam::test_support::run_tool(
        "zam-cnf", "-C " + zam::test_support::shell_quoted(package_.string()) + " " + arguments, dir_);
  }
  std::string file(const std::string& name) const {
    return zam::test_support::read_file_bytes((package_ / name).string());
  }
  // Leaves out the marker SetUp wrote, so an empty result means that the tool made nothing, not
  // even a lock file.
  std::vector<std::string> files_here() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(package_)) {
      if (entry.path().filename() != "CNFZAM10.EXE") names.push_back(entry.path().filename().string());
    }
    // A directory iterator promises no order; the tests compare the whole vector.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
  fs::path package_;
};

TEST_F(ZamCnfTool, ListOfAFreshPackageIsTheDefaultsAndWritesNothing) {
  const ToolRun run = this->run("list");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  std::string expected;
  for (const zam::config::SettingEntry& entry : zam::config::setting_catalogue()) {
    // Setting 88 is DYN_PASSWORD, whose value is masked even while it is the default. The other
    // defaults are kept in code page 437 and printed in UTF-8, so they are converted before
    // comparing.
    expected +=
        std::string(entry.name) + "=" +
        (entry.number == 88 ? std::string("(hidden)") : zam::platform::cp437_to_utf8(entry.default_value)) +
        "\n";
  }
  EXPECT_EQ(run.out, expected);
  // A few lines written out, so that the catalogue is not only compared with itself.
  for (const char* line : {"SALE_CATEGORY_1=Sales Cat 1\n", "START_INVOICE_ID=10000\n", "RIGHT_FILLER= \n",
                           "DYN_PASSWORD=(hidden)\n", "ALT_KEY_TEXT_0=ALT+0 - No Text Assigned\n",
                           "SECONDARY_RATE_12=.00\n", "ALT_FKEY_TEXT_10=ALT+F10 - No Text Assigned\n"}) {
    EXPECT_NE(run.out.find(line), std::string::npos) << line;
  }
  EXPECT_TRUE(files_here().empty());
}

TEST_F(ZamCnfTool, ASetGoesToBothSettingsFilesAndComesBackInUtf8) {
  ToolRun run = this->run("set CURRENCY_SYMBOL '\xC2\xA3'");  // the pound sign
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "");
  // The setting's number, 64, is also its index among the lines counted from 0. The two UTF-8
  // bytes C2 A3 are stored as the one code page 437 byte 9C. If the file is too short, at() throws
  // and the test fails.
  EXPECT_EQ(zam::test_support::crlf_lines(file("ZAM.CNF")).at(64), "\x9C");
  EXPECT_EQ(file("DYN.CNF"), file("ZAM.CNF"));
  run = this->run("get 64");
  EXPECT_EQ(run.out, "\xC2\xA3\n");
  // A correction is stored and told.
  run = this->run("set START_CUSTOMER_ID 1");
  // A corrected value counts as success: 1 goes in, 3 is stored, and only stderr tells of the
  // change.
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "zam-cnf: START_CUSTOMER_ID: stored as '3'\n");
  // The lower-case name finds the same setting as START_CUSTOMER_ID.
  run = this->run("reset start_customer_id");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(this->run("get START_CUSTOMER_ID").out, "3\n");
  EXPECT_EQ(this->run("reset CURRENCY_SYMBOL").exit_code, 0);
  EXPECT_EQ(this->run("get CURRENCY_SYMBOL").out, "$\n");
}

TEST_F(ZamCnfTool, ExitCodesSayWhatWentWrong) {
  struct Case {
    const char* arguments;
    int exit_code;
    const char* first_error_line;
  };
  // 'tax set' takes the code, the name and 12 rates, 14 in all. The short row gives 4 and is wrong
  // usage (2); the last row gives all 14, so it passes the count and its twelfth rate, 1pc, is
  // refused as a value (5).
  const Case cases[] = {
      {"get NO_SUCH_THING", 1, "zam-cnf: NO_SUCH_THING: no such setting"},
      {"describe 109", 1, "zam-cnf: 109: no such setting"},
      {"tax get 97", 1, "zam-cnf: 97: no such tax set (1 to 96)"},
      {"frobnicate", 2, "zam-cnf: unknown command 'frobnicate'"},
      {"set PAGE_LENGTH", 2, "zam-cnf: 'set' takes 2 arguments"},
      {"tax set 2 CITY .01 .01", 2, "zam-cnf: 'tax set' takes 14 arguments"},
      {"set PAGE_LENGTH 67", 5, "zam-cnf: PAGE_LENGTH: 60 to 66"},
      {"set HEADING_LINE_1 '\xE2\x82\xAC 5'", 5,
       "zam-cnf: HEADING_LINE_1: the value holds a character that code page 437 does not have"},
      {"set TERMS_1 'CASH '", 5,
       "zam-cnf: TERMS_1: blanks at the start or end of a value are lost when the settings are read"},
      {"tax set 2 CITY .01 .01 .01 .01 .01 .01 .01 .01 .01 .01 .01 1pc", 5,
       "zam-cnf: tax set 2: rate 12: at most 5 characters, digits and punctuation (.05 is 5 percent)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const ToolRun run = this->run(c.arguments);
    EXPECT_EQ(run.exit_code, c.exit_code);
    // Compares up to the first newline only, so usage text may follow the message. With no
    // newline, find gives npos and the whole of stderr is compared.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.first_error_line);
  }
  // The rows share one package. A refused change may leave the lock file behind, but no settings
  // or tax file.
  EXPECT_TRUE(files_here().empty() || files_here() == std::vector<std::string>{".zam-package.lock"});

  // A settings file that cannot be read, and one that cannot be replaced.
  fs::create_directory(package_ / "DYN.CNF");
  // A directory named DYN.CNF stands for a file that cannot be read. A set has to read the
  // settings first, so it too ends with 3 and not with the write failure's 4.
  EXPECT_EQ(this->run("list").exit_code, 3);
  EXPECT_EQ(this->run("set PAGE_LENGTH 60").exit_code, 3);
  fs::remove(package_ / "DYN.CNF");
  zam::test_support::write_file_bytes((package_ / "DYN.CNF").string(), "ZAM 1.0\r\n");
  // A directory cannot be replaced by a settings file, so reading succeeds from DYN.CNF and the
  // write is what fails.
  fs::create_directory(package_ / "ZAM.CNF");
  // Older than DYN.CNF, so that DYN.CNF is what is read.
  fs::last_write_time(package_ / "ZAM.CNF",
                      fs::last_write_time(package_ / "DYN.CNF") - std::chrono::seconds(5));
  const ToolRun run = this->run("set PAGE_LENGTH 60");
  EXPECT_EQ(run.exit_code, 4);
  EXPECT_NE(run.err.find("no file was changed"), std::string::npos) << run.err;
  // DYN.CNF could have been written; that it still holds its one line shows that a set changes
  // both files or neither.
  EXPECT_EQ(file("DYN.CNF"), "ZAM 1.0\r\n");
  EXPECT_EQ(zam::test_support::run_tool("zam-cnf", "-C /no/such/dir list", dir_).exit_code, 3);
}

TEST_F(ZamCnfTool, APackageInUseIsRefusedAndNothingWritten) {
  // The test process holds the lock and the tool runs as another process, so this is a real
  // conflict. The name given here is the one the refusal repeats.
  const zam::files::LockAttempt held = zam::files::take_package_lock(package_.string(), "CNFZAM10");
  ASSERT_EQ(held.outcome, zam::files::LockOutcome::kTaken) << held.message;
  const ToolRun run = this->run("set PAGE_LENGTH 60");
  zam::files::release_package_lock();
  EXPECT_EQ(run.exit_code, 6);
  EXPECT_NE(run.err.find("is in use by CNFZAM10"), std::string::npos) << run.err;
  // The lock file outlives the release, so its presence alone does not mean that the package is
  // held: the next run succeeds with it there.
  EXPECT_EQ(files_here(), std::vector<std::string>{".zam-package.lock"});
  EXPECT_EQ(this->run("set PAGE_LENGTH 60").exit_code, 0);  // free again
}

// The main program's password shows only through get --reveal: never in
// list, describe, a refusal or a correction message.
TEST_F(ZamCnfTool, ThePasswordIsNeverShownUnlessRevealed) {
  const std::string secret = "Qz7-secret";
  ToolRun run = this->run("set DYN_PASSWORD " + secret);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // A braced list is evaluated from left to right, so these run in the order written: the refused
  // sets come while the secret is stored, and the last get comes after the reset. The three bad
  // sets have a leading blank, a character outside code page 437, and no value.
  std::vector<ToolRun> runs = {this->run("list"),
                               this->run("get DYN_PASSWORD"),
                               this->run("get 88"),
                               this->run("describe DYN_PASSWORD"),
                               this->run("set DYN_PASSWORD ' " + secret + "'"),
                               this->run("set DYN_PASSWORD '" + secret + "\xE2\x82\xAC'"),
                               this->run("set DYN_PASSWORD"),
                               this->run("reset 88"),
                               this->run("get DYN_PASSWORD")};
  // Puts the first set in front, which moves the others up by one: runs[1] is the list and runs[2]
  // is get DYN_PASSWORD.
  runs.insert(runs.begin(), run);
  for (const ToolRun& r : runs) {
    // Looks for the first three characters only, so that a shortened or cut secret is caught as
    // well.
    EXPECT_EQ(r.out.find("Qz7"), std::string::npos) << r.out;
    EXPECT_EQ(r.err.find("Qz7"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("KQX Gatecode"), std::string::npos) << r.out;  // the default is a password too
  }
  EXPECT_NE(runs[1].out.find("DYN_PASSWORD=(hidden)\n"), std::string::npos);
  EXPECT_EQ(runs[2].out, "(hidden)\n");
  EXPECT_EQ(this->run("get DYN_PASSWORD --reveal").out, "KQX Gatecode\n");  // after the reset
}

TEST_F(ZamCnfTool, TaxSetsAreListedAndSetWithTheirFiles) {
  ToolRun run = this->run("tax set 2 CITY .02 .02 .02 .02 .02 .02 .02 .02 .02 .02 0 0");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // Setting one tax set writes the whole file: 96 records of 106 bytes, 10176 in all.
  EXPECT_EQ(fs::file_size(package_ / "MORETAX.DAT"), 96u * 106u);
  // Set 2 starts at (2 - 1) * 106 = 106, and its name is padded with blanks to 10 characters.
  EXPECT_EQ(file("MORETAX.DAT").substr(106, 10), "CITY      ");
  EXPECT_EQ(this->run("tax get 2").out, "CITY\t.02\t.02\t.02\t.02\t.02\t.02\t.02\t.02\t.02\t.02\t0\t0\n");
  run = this->run("tax list");
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 96);
  // Set 1 keeps its default name and rates after set 2 was changed.
  EXPECT_EQ(run.out.substr(0, run.out.find('\n')),
            "1\t<Original>\t.01\t.01\t.01\t.01\t.01\t.01\t.01\t.01\t.01\t.01\t0\t0");
}

TEST_F(ZamCnfTool, AChangeWhereNoPackageIsIsRefusedAndWritesNothing) {
  fs::remove(package_ / "CNFZAM10.EXE");
  for (const std::string change :
       {"set PAGE_LENGTH 64", "reset PAGE_LENGTH", "tax set 2 CITY 0 0 0 0 0 0 0 0 0 0 0 0"}) {
    const ToolRun refused = run(change);
    EXPECT_EQ(refused.exit_code, 3) << change;
    EXPECT_EQ(refused.err, "zam-cnf: not a package directory: run zam-setup DIR, then start it there\n")
        << change;
  }
  EXPECT_TRUE(files_here().empty()) << "nothing made where no package is";
  EXPECT_EQ(run("get PAGE_LENGTH").exit_code, 0) << "reading is harmless";
}

TEST_F(ZamCnfTool, HelpNamesEveryCommandAndExitStatus) {
  const ToolRun run = zam::test_support::run_tool("zam-cnf", "--help", dir_);
  EXPECT_EQ(run.exit_code, 0);
  // The exit status text is matched with its line breaks, so wrapping the help differently fails
  // this test.
  for (const char* text :
       {"list", "get NAME|NUMBER [--reveal]", "set NAME|NUMBER VALUE", "reset NAME|NUMBER",
        "describe NAME|NUMBER", "tax list", "tax get CODE", "tax set CODE NAME RATE...",
        "0 done, 1 no such setting, 2 wrong usage, 3 a file that cannot\nbe read, 4 a file that "
        "cannot be written, 5 a value refused, 6 the package\nin use"}) {
    EXPECT_NE(run.out.find(text), std::string::npos) << text;
  }
}

}  // namespace
