// The zam-backup front end: its verbs, what it prints for scripts, its
// messages and one exit status for each kind of failure.
#include <gtest/gtest.h>

#include "tests/archive/backup_fixture.hpp"
#include "tests/support/run_tool.hpp"
#include "tests/support/temp_dir.hpp"

namespace zam::archive::testing {
namespace {

using test_support::shell_quoted;

// Runs the zam-backup program as a shell script would and checks its exit status, its NAME=VALUE
// output and its error text. Each call goes through run(), which points the tool at the fixture's
// package with -C, and value_of() picks single values out of what was printed. The tool's output
// goes to scratch_, outside the package, so it cannot end up among the files the tests look at.
class ZamBackupToolTest : public BackupTest {
 protected:
  void SetUp() override {
    BackupTest::SetUp();
    scratch_ = test_support::make_temp_dir("zam-backup-tool");  // the tool's output, apart from the package
    ASSERT_FALSE(scratch_.empty());
  }
  void TearDown() override {
    test_support::remove_temp_dir(scratch_);
    BackupTest::TearDown();
  }

  test_support::ToolRun run(const std::string& arguments) {
    // Only the folder is quoted. The arguments are passed on as shell text, so one string can hold
    // a verb and its options.
    return test_support::run_tool("zam-backup",
                                  "-C " + shell_quoted(package_.dir().string()) + " " + arguments, scratch_);
  }

  // The value of NAME=VALUE in the output ("" when absent).
  static std::string value_of(const std::string& out, const std::string& name) {
    const std::size_t at = out.find(name + "=");
    if (at == std::string::npos) return {};
    const std::size_t start = at + name.size() + 1;
    // When no newline follows, find gives npos and the count is far too large; substr then stops
    // at the end of the text.
    return out.substr(start, out.find('\n', start) - start);
  }

  fs::path scratch_;
};

TEST_F(ZamBackupToolTest, CreateVerifyListAndRestoreFromTheShell) {
  const auto created = run("create --keep 5");
  ASSERT_EQ(created.exit_code, 0) << created.err;
  const std::string archive = value_of(created.out, "archive");
  // rfind with position 0 can match only at the very start, which makes this a test for a prefix.
  EXPECT_EQ(archive.rfind("backups/zam-", 0), 0u) << created.out;
  EXPECT_EQ(value_of(created.out, "files"), std::to_string(kPackageFiles.size()));
  EXPECT_TRUE(created.err.empty()) << "no progress when standard error is no terminal: " << created.err;

  // Uses the path exactly as create printed it, the way a script would pass it on.
  const auto verified = run("verify " + archive);
  EXPECT_EQ(verified.exit_code, 0) << verified.err;
  EXPECT_EQ(value_of(verified.out, "files"), std::to_string(kPackageFiles.size()));

  const auto listed = run("list");
  EXPECT_EQ(listed.exit_code, 0);
  EXPECT_EQ(listed.out.rfind(fs::path(archive).filename().string(), 0), 0u) << listed.out;

  // Gives restore something to undo, so that the final comparison with the original shows it
  // really wrote the file.
  write_file_bytes("ZAM.CNF", "changed\r\n");
  const auto restored = run("restore " + archive);
  ASSERT_EQ(restored.exit_code, 0) << restored.err;
  EXPECT_FALSE(value_of(restored.out, "saved").empty()) << "the saved state is named: " << restored.out;
  EXPECT_NE(restored.out.find("restored=ZAM.CNF\n"), std::string::npos);
  EXPECT_EQ(read_file_bytes("ZAM.CNF"), original_["ZAM.CNF"]);
}

TEST_F(ZamBackupToolTest, EachFailureHasItsExitStatusAndOneLineSayingWhy) {
  write_file_bytes("bad.tar.zst", "not an archive");
  // Created empty so that the last check can list it and find that no run put an archive there.
  fs::create_directory("backups");
  // Status 2 is a wrong command line, 1 a folder that cannot be used, and 3 an archive that cannot
  // be used. A missing archive and a damaged one share status 3, though the library reports them
  // as different faults.
  const struct {
    std::string arguments;
    int exit_code;
    std::string message;  // the start of the error line
  } cases[] = {
      {"create --keep 0", 2, "zam-backup: --keep takes a whole number from 1"},
      {"create --keep x", 2, "zam-backup: --keep takes"},
      {"create --frobnicate", 2, "zam-backup: unknown option '--frobnicate'"},
      {"backup", 2, "zam-backup: unknown command 'backup'"},
      {"verify", 2, "zam-backup: 'verify' takes 1 argument"},
      {"create --to no-such-folder", 1, "zam-backup: no-such-folder: No such file or directory"},
      {"verify bad.tar.zst", 3, "zam-backup: bad.tar.zst: not an archive of ours"},
      {"restore bad.tar.zst", 3, "zam-backup: bad.tar.zst: not an archive of ours"},
      {"verify missing.tar.zst", 3, "zam-backup: missing.tar.zst: No such file"},
      {"list no-such-folder", 1, "zam-backup: no-such-folder:"},
  };
  for (const auto& c : cases) {
    const auto result = run(c.arguments);
    EXPECT_EQ(result.exit_code, c.exit_code) << c.arguments << ": " << result.err;
    EXPECT_EQ(result.err.rfind(c.message, 0), 0u) << c.arguments << ": " << result.err;
  }
  // Calls the tool directly, since run() would put its own -C with the real package in front.
  const auto outside = test_support::run_tool("zam-backup", "-C /no/such/package create", scratch_);
  EXPECT_EQ(outside.exit_code, 1);
  EXPECT_EQ(names_in("backups"), std::vector<std::string>{}) << "no archive was made by any of them";
}

TEST_F(ZamBackupToolTest, InUseIsExitSixWithWhoHoldsThePackage) {
  LockHolder cnfzam10("CNFZAM10");
  ASSERT_TRUE(cnfzam10.holding());
  const auto refused = run("create");
  EXPECT_EQ(refused.exit_code, 6);
  // The package folder and the process number change from run to run, so the fixed text on either
  // side of the path is checked separately.
  EXPECT_EQ(refused.err.rfind("zam-backup: the package in ", 0), 0u) << refused.err;
  EXPECT_NE(refused.err.find(" is in use by CNFZAM10 (process "), std::string::npos) << refused.err;
  // The refusal has to come before the backups folder is created.
  EXPECT_FALSE(fs::exists("backups"));
}

TEST_F(ZamBackupToolTest, HelpNamesEveryVerbAndExitStatus) {
  const auto help = run("--help");
  EXPECT_EQ(help.exit_code, 0);
  for (const char* word : {"create", "--keep", "verify", "list", "restore", "6 the package is in use"}) {
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
  }
}

}  // namespace
}  // namespace zam::archive::testing
