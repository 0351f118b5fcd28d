// zam-inventory run as a program: its exit codes, its messages on stderr,
// -C DIR, export to standard output and to a file, the package lock.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "fileservices/package_lock.hpp"
#include "tests/support/file_bytes.hpp"
#include "tests/support/run_tool.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using zam::test_support::run_tool;
using zam::test_support::shell_quoted;
using zam::test_support::ToolRun;

constexpr char kHeader[] = "LINE,DESCRIPTION,WHOLESALE,MARKUP,RETAIL,CATEGORY\n";

// The scratch directory is itself the package, so the CSV files and INVNTORY.DAT lie side by side
// in it.
class ZamInventoryTool : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = zam::test_support::make_temp_dir("zam-inventory-tool");
    ASSERT_FALSE(dir_.empty());
    ASSERT_TRUE(fs::exists(zam::test_support::tool_path("zam-inventory")));
    write("CNFZAM10.EXE", "");  // what makes the directory a package
  }
  void TearDown() override { zam::test_support::remove_temp_dir(dir_); }

  // The arguments are not quoted here. File names in them may be relative, since the program looks
  // for them in the -C directory.
  ToolRun tool(const std::string& arguments) {
    return run_tool("zam-inventory", "-C " + shell_quoted(dir_.string()) + " " + arguments, dir_);
  }
  void write(const std::string& name, const std::string& bytes) {
    zam::test_support::write_file_bytes(dir_ / name, bytes);
  }
  std::string read(const std::string& name) { return zam::test_support::read_file_bytes(dir_ / name); }

  fs::path dir_;
};

TEST_F(ZamInventoryTool, ImportsExportsAndListsAPackage) {
  write("IN.CSV", std::string(kHeader) + "2,\"Nails, 5\"\" long\",0.99,0.33,,2\n1,Caf\xC3\xA9,10,0.5,15,3\n");
  ToolRun run = tool("import IN.CSV");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "IN.CSV: 2 rows, 2 items: INVNTORY.DAT replaced\n");
  EXPECT_EQ(run.err, "");
  // Two lines of 44 bytes each.
  EXPECT_EQ(read("INVNTORY.DAT").size(), 88u);

  run = tool("export");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  // The export starts with the UTF-8 byte order mark and ends its lines with CR LF, though the
  // imported file had neither.
  EXPECT_EQ(run.out,
            "\xEF\xBB\xBFLINE,DESCRIPTION,WHOLESALE,MARKUP,RETAIL,CATEGORY\r\n"
            "1,Caf\xC3\xA9,10.00,0.50,15.00,3\r\n"
            "2,\"Nails, 5\"\" long\",0.99,0.33,1.32,2\r\n");
  // With --semicolon the decimal sign becomes a comma too, so 10.00 is written 10,00 and needs no
  // quotes. The Nails field stays quoted because of the quote mark in it.
  run = tool("export --semicolon -o OUT.CSV");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(read("OUT.CSV"),
            "\xEF\xBB\xBFLINE;DESCRIPTION;WHOLESALE;MARKUP;RETAIL;CATEGORY\r\n"
            "1;Caf\xC3\xA9;10,00;0,50;15,00;3\r\n"
            "2;\"Nails, 5\"\" long\";0,99;0,33;1,32;2\r\n");

  run = tool("list");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out,
            "LINE  DESCRIPTION                     WHOLESALE  MKUP     RETAIL  CAT\n"
            "   1  Caf\xC3\xA9                                10.00  0.50      15.00    3\n"
            "   2  Nails, 5\" long                       0.99  0.33       1.32    2\n"
            "2 items, the last on line 2\n");
}

TEST_F(ZamInventoryTool, RefusedRowsAreNamedOnStderrAndNothingIsWritten) {
  // Filler whose survival, byte for byte, shows that the refused import left the file alone.
  write("INVNTORY.DAT", std::string(44, 'x'));
  // Rows are counted with the header as row 1, so the faulty one is row 3. Both of its faults are
  // reported, not just the first, and the good row 2 is not imported either: an import is all or
  // nothing.
  write("BAD.CSV", std::string(kHeader) + "1,ok,1,0,,0\n2,x,1,10,,11\n");
  const ToolRun run = tool("import BAD.CSV");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "zam-inventory: BAD.CSV: row 3, MARKUP: \"10\" is more than 9.99\n"
            "zam-inventory: BAD.CSV: row 3, CATEGORY: \"11\" is not a whole number from 0 to 10\n"
            "zam-inventory: BAD.CSV: nothing imported, INVNTORY.DAT is as it was\n");
  EXPECT_EQ(read("INVNTORY.DAT"), std::string(44, 'x'));
}

TEST_F(ZamInventoryTool, ADryRunSaysWhatItFoundAndWritesNothing) {
  // Wholesale 10 with markup 0.5 makes 15.00, so the 16 given here disagrees. That is only a
  // warning: the exit code stays 0, and the worked-out price is the one that counts.
  write("IN.CSV", std::string(kHeader) + "1,Anvil,10,0.5,16,1\n");
  const ToolRun run = tool("import --dry-run IN.CSV");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, "IN.CSV: 1 row, 1 item: no faults (dry run, nothing written)\n");
  EXPECT_EQ(
      run.err,
      "zam-inventory: IN.CSV: warning: row 2, RETAIL: \"16\" is not wholesale and markup's 15.00, which is "
      "stored\n");
  EXPECT_FALSE(fs::exists(dir_ / "INVNTORY.DAT"));
}

TEST_F(ZamInventoryTool, EachFailureHasItsExitCode) {
  struct Case {
    const char* arguments;
    int exit_code;
    std::string err_start;
  };
  fs::create_directory(dir_ / "FOLDER");
  write("INVNTORY.DAT", std::string(44, 'x'));
  // Wrong usage gives 2, an input that cannot be read 3, an output that cannot be written 4.
  // Package files are recognised whatever the case of the name or a leading ./, and by name alone:
  // neither DATA.FIL nor ZAM.CNF exists in this directory.
  const Case cases[] = {
      {"import", 2, "zam-inventory: 'import' takes 1 argument\nusage: zam-inventory"},
      {"export --comma", 2, "zam-inventory: unknown option '--comma' for 'export'"},
      {"frobnicate", 2, "zam-inventory: unknown command 'frobnicate'"},
      {"import MISSING.CSV", 3, "zam-inventory: MISSING.CSV: no such file (DOS error 2)\n"},
      {"import FOLDER", 3, "zam-inventory: FOLDER: access denied (DOS error 5)\n"},
      {"export -o INVNTORY.DAT", 4, "zam-inventory: INVNTORY.DAT: is INVNTORY.DAT, the file exported\n"},
      {"export -o ./invntory.dat", 4, "zam-inventory: ./invntory.dat: is INVNTORY.DAT, the file exported\n"},
      {"export -o FOLDER", 4, "zam-inventory: FOLDER: access denied (DOS error 5)\n"},
      {"export -o DATA.FIL", 4, "zam-inventory: DATA.FIL: is DATA.FIL, a file of the package\n"},
      {"export -o zam.cnf", 4, "zam-inventory: zam.cnf: is ZAM.CNF, a file of the package\n"},
      {"export -o NO/SUCH/OUT.CSV", 4,
       "zam-inventory: NO/SUCH/OUT.CSV: no such folder on the way to it (DOS error 3)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const ToolRun run = tool(c.arguments);
    EXPECT_EQ(run.exit_code, c.exit_code);
    // Compares only as much as the row gives. The usage rows stop early; those ending in a newline
    // pin the whole first line.
    EXPECT_EQ(run.err.substr(0, c.err_start.size()), c.err_start);
  }
  EXPECT_EQ(read("INVNTORY.DAT"), std::string(44, 'x'));
  // With no INVNTORY.DAT yet, its name is refused all the same.
  fs::remove(dir_ / "INVNTORY.DAT");
  EXPECT_EQ(tool("export -o INVNTORY.DAT").exit_code, 4);
  EXPECT_FALSE(fs::exists(dir_ / "INVNTORY.DAT"));
  // tool() would name dir_, so this run gives its own -C, a directory that was never made.
  const ToolRun run =
      run_tool("zam-inventory", "-C " + shell_quoted((dir_ / "NOWHERE").string()) + " list", dir_);
  EXPECT_EQ(run.exit_code, 3);
}

// Standard output that cannot be written (a full disk behind a redirection)
// after an import has replaced INVNTORY.DAT: stderr says what was done.
TEST_F(ZamInventoryTool, AnImportWhoseReportCannotBeWrittenSaysOnStderrThatItIsDone) {
  write("IN.CSV", std::string(kHeader) + "1,Anvil,10,0.5,,1\n");
  const std::string err = (dir_ / "err").string();
  // The shell redirects stdout to /dev/full, where each write fails as on a full disk, while
  // stderr goes to a file that can be read afterwards.
  const std::string command = shell_quoted(zam::test_support::tool_path("zam-inventory")) + " -C " +
                              shell_quoted(dir_.string()) + " import IN.CSV >/dev/full 2>" +
                              shell_quoted(err);
  const int raw = std::system(command.c_str());
  // WEXITSTATUS has a meaning only when the process ended by itself.
  ASSERT_TRUE(WIFEXITED(raw));
  // The code reports the failed output, not a failed import. The summary that stdout could not
  // take is put into the message on stderr instead.
  EXPECT_EQ(WEXITSTATUS(raw), 4);
  EXPECT_EQ(
      zam::test_support::read_file_bytes(err),
      "zam-inventory: standard output: cannot be written; IN.CSV: 1 row, 1 item: INVNTORY.DAT replaced\n");
  EXPECT_NE(tool("export").out.find("Anvil"), std::string::npos) << "the import was made";
}

TEST_F(ZamInventoryTool, AnImportIsRefusedWhileAnotherProgramHasThePackage) {
  write("IN.CSV", std::string(kHeader) + "1,Anvil,10,0.5,,1\n");
  ASSERT_EQ(zam::files::take_package_lock(dir_.string(), "ZAMTWO").outcome, zam::files::LockOutcome::kTaken);
  ToolRun run = tool("import IN.CSV");
  // Must come before the second import below, which shows that the same command succeeds once the
  // package is free.
  zam::files::release_package_lock();
  EXPECT_EQ(run.exit_code, 6);
  EXPECT_NE(run.err.find("zam-inventory: the package in "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("is in use by ZAMTWO"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(dir_ / "INVNTORY.DAT"));

  run = tool("import IN.CSV");
  EXPECT_EQ(run.exit_code, 0) << run.err;
}

TEST_F(ZamInventoryTool, AnImportWhereNoPackageIsIsRefusedAndWritesNothing) {
  // Without this marker the directory no longer counts as a package.
  fs::remove(dir_ / "CNFZAM10.EXE");
  write("IN.CSV", std::string(kHeader) + "1,Hammer,10,0.5,,1\n");
  const ToolRun refused = tool("import IN.CSV");
  EXPECT_EQ(refused.exit_code, 3);
  EXPECT_EQ(refused.err, "zam-inventory: not a package directory: run zam-setup DIR, then start it there\n");
  EXPECT_FALSE(fs::exists(dir_ / "INVNTORY.DAT"));
  // Not even a lock file is made, so the package check comes before the lock is taken.
  EXPECT_FALSE(fs::exists(dir_ / ".zam-package.lock"));
  EXPECT_EQ(tool("import IN.CSV --dry-run").exit_code, 0)
      << "a dry run writes nothing and may check anywhere";
}

TEST_F(ZamInventoryTool, HelpAndVersionSayWhatItIs) {
  ToolRun run = run_tool("zam-inventory", "--help", dir_);
  EXPECT_EQ(run.exit_code, 0);
  // rfind with position 0 can match only at the very start, which makes this a test of the prefix.
  EXPECT_EQ(run.out.rfind("usage: zam-inventory [-C DIR] export", 0), 0u);
  EXPECT_NE(run.out.find("Exit status: 0 done, 1 rows refused"), std::string::npos);
  run = run_tool("zam-inventory", "--version", dir_);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, "zam-inventory " ZAM_VERSION "\n");
}

}  // namespace
