// zam-setup run as a program: what it lays out and says, and that it never
// writes through a link, deletes what is not its own or takes a user's main
// program for the stand-in.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "fileservices/package_layout.hpp"
#include "fileservices/package_lock.hpp"
#include "tests/support/file_bytes.hpp"
#include "tests/support/run_tool.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using zam::test_support::read_file_bytes;
using zam::test_support::run_tool;
using zam::test_support::shell_quoted;
using zam::test_support::tool_path;
using zam::test_support::ToolRun;
using zam::test_support::write_file_bytes;

std::string standin_path() {
  return tool_path("../libexec/zam2/zam-standin");
}

// Each test gets a scratch directory of its own, and the package directory is a child of it that
// SetUp names but does not create. A test that needs something in place beforehand must create
// dir_ itself; otherwise the first setup() has to make it. Files a test puts beside dir_ lie
// outside the package but go away with the scratch directory.
class ZamSetupTool : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_ = zam::test_support::make_temp_dir("zam-setup-tool");
    // A fatal failure here keeps the test body from running. With an empty scratch_, dir_ would
    // become the relative path "shop" and the tool would work in the current directory.
    ASSERT_FALSE(scratch_.empty());
    dir_ = scratch_ / "shop";
  }
  void TearDown() override { zam::test_support::remove_temp_dir(scratch_); }

  // Quoted because the arguments are passed as one command-line string. Calling it again runs the
  // tool on the same directory, which is how the tests look at a second run.
  ToolRun setup() { return run_tool("zam-setup", shell_quoted(dir_.string()), scratch_); }
  std::string in_dir(const std::string& name) const { return (dir_ / name).string(); }
  // Uses lstat, so for a link it gives the link's own mode and not that of its target. The mask
  // drops the file type and keeps the permission, set-id and sticky bits. A name that cannot be
  // examined gives 0, which matches neither 0755 nor 0600.
  static mode_t mode_of(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
  }
  // The names in the package directory, work files included.
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    // Directory order is unspecified, so the names are sorted before anyone compares them. The
    // iterator leaves out "." and ".." but does return other dot names, which is why the lock file
    // appears in the expected lists.
    for (const auto& entry : fs::directory_iterator(dir_)) found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
  }

  fs::path scratch_;
  fs::path dir_;
};

TEST_F(ZamSetupTool, LaysOutAPackageSayingOneLineAFileAndAgainLeavesItAsItWas) {
  const ToolRun first = setup();
  // Fatal, because fs::canonical below throws when the package directory is not there.
  ASSERT_EQ(first.exit_code, 0) << first.err;
  // The tool reports resolved paths, so both directories are resolved here too; a temporary
  // directory reached through a link would otherwise give different text. dir can be resolved only
  // after the first run has created it.
  const std::string bin = fs::canonical(tool_path("")).string();
  const std::string dir = fs::canonical(dir_).string();
  // The whole output is compared, so the order of the four lines matters and an extra line fails
  // the test.
  EXPECT_EQ(first.out, dir + "/CNFZAM10.EXE: linked to " + bin + "/cnfzam10\n" + dir +
                           "/ZAMTWO.EXE: linked to " + bin + "/zamtwo\n" + dir +
                           "/ZAM.EXE: copied (the stand-in main program)\n" + dir + "/HOST.CNF: written\n");
  EXPECT_EQ(fs::read_symlink(in_dir("CNFZAM10.EXE")), bin + "/cnfzam10");
  EXPECT_EQ(read_file_bytes(in_dir("ZAM.EXE")), read_file_bytes(standin_path()));
  EXPECT_EQ(mode_of(in_dir("ZAM.EXE")), 0755u);
  const std::string host = read_file_bytes(in_dir("HOST.CNF"));
  // The newline on both sides pins this as a complete, active line. The two LPT1 lines below are
  // looked for with their "# " in front: they must be present as commented examples.
  EXPECT_NE(host.find("\nSET_CLOCK = NO\n"), std::string::npos);
  EXPECT_NE(host.find("# LPT1 = PDF:/home/shop/printouts  (each printout a PDF file in that folder)\n"),
            std::string::npos);
  EXPECT_NE(host.find("# LPT1 = PRINT:office  (each printout as PDF to the CUPS printer \"office\")\n"),
            std::string::npos);
  // An exact list, so a work file left behind would fail it. The lock file stays after the run. In
  // byte order "." sorts before letters, which puts ZAM.EXE ahead of ZAMTWO.EXE.
  EXPECT_EQ(names(), (std::vector<std::string>{".zam-package.lock", "CNFZAM10.EXE", "HOST.CNF", "ZAM.EXE",
                                               "ZAMTWO.EXE"}));

  // A second run over a finished package succeeds and must recognise all four files as already in
  // place.
  const ToolRun again = setup();
  ASSERT_EQ(again.exit_code, 0) << again.err;
  EXPECT_EQ(again.out, dir + "/CNFZAM10.EXE: left as it was\n" + dir + "/ZAMTWO.EXE: left as it was\n" + dir +
                           "/ZAM.EXE: left as it was\n" + dir + "/HOST.CNF: left as it was\n");
}

// The reproduction of the report: a link planted at a work name of the old
// set-up made it write the stand-in into the linked file, mode 755; a user's
// own files of those names were deleted.
TEST_F(ZamSetupTool, NeverWritesThroughALinkNorDeletesAUsersFiles) {
  fs::create_directories(dir_);
  const std::string secret = (scratch_ / "v").string();
  write_file_bytes(secret, "SECRET\n");
  ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
  fs::create_symlink(secret, in_dir("ZAM.EXE.new"));
  fs::create_symlink(secret, in_dir("HOST.CNF.new"));
  // An ordinary file this time: here the danger is deletion or overwriting, not following a link.
  write_file_bytes(in_dir("CNFZAM10.EXE.new"), "the user's own\n");

  const ToolRun run = setup();
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // Bytes and mode are checked separately, because a chmod through the link would leave the bytes
  // as they were.
  EXPECT_EQ(read_file_bytes(secret), "SECRET\n");
  EXPECT_EQ(mode_of(secret), 0600u);
  EXPECT_EQ(fs::read_symlink(in_dir("ZAM.EXE.new")), secret);
  EXPECT_EQ(fs::read_symlink(in_dir("HOST.CNF.new")), secret);
  EXPECT_EQ(read_file_bytes(in_dir("CNFZAM10.EXE.new")), "the user's own\n");
  // The four laid-out files, the lock and the three planted names, and nothing else: the run
  // neither removed the user's files nor left work files of its own.
  EXPECT_EQ(names(),
            (std::vector<std::string>{".zam-package.lock", "CNFZAM10.EXE", "CNFZAM10.EXE.new", "HOST.CNF",
                                      "HOST.CNF.new", "ZAM.EXE", "ZAM.EXE.new", "ZAMTWO.EXE"}));

  // Links in the places of the files themselves are not written through either.
  fs::remove(in_dir("HOST.CNF"));
  // The regular file had to be removed first, since create_symlink fails on a name that exists.
  fs::create_symlink(secret, in_dir("HOST.CNF"));
  fs::remove(in_dir("ZAM.EXE"));
  fs::create_symlink(secret, in_dir("ZAM.EXE"));
  const ToolRun links = setup();
  ASSERT_EQ(links.exit_code, 0) << links.err;
  EXPECT_EQ(read_file_bytes(secret), "SECRET\n");
  EXPECT_EQ(mode_of(secret), 0600u);
  // A link at ZAM.EXE counts as the shop's own main program and is reported so, while a link at
  // HOST.CNF is left without a remark.
  EXPECT_NE(links.out.find("/ZAM.EXE: left as it was (not the stand-in: the shop's own main program)\n"),
            std::string::npos);
  EXPECT_NE(links.out.find("/HOST.CNF: left as it was\n"), std::string::npos);
}

TEST_F(ZamSetupTool, IsRefusedWhileAProgramUsesThePackageAndClearsWhatAKilledRunLeft) {
  // The first run creates the directory, which must exist before the child can take a lock in it.
  ASSERT_EQ(setup().exit_code, 0);
  // What a run killed halfway leaves: a work file of its own form.
  write_file_bytes(in_dir(".ZAM.EXE.~Ab3dE9"), "half a stand-in");
  // The child reports through this pipe once it has tried for the lock. Without that wait the
  // parent could start zam-setup before the lock is held.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  // The child must never return into the test runner, which it shares as a copy, so it leaves
  // through _exit or is killed in pause(). It waits there so that the process named in the refusal
  // is still alive when the tool runs.
  if (holder == 0) {
    const bool taken =
        zam::files::take_package_lock(dir_.string(), "CNFZAM10").outcome == zam::files::LockOutcome::kTaken;
    const char byte = taken ? 'y' : 'n';
    if (::write(ready[1], &byte, 1) != 1) ::_exit(1);
    ::pause();
    ::_exit(0);
  }
  char byte = 0;
  // Blocks until the child has written its byte. An 'n' means the lock was not taken, and the
  // refusal below would then prove nothing.
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'y');
  // Only the run itself happens under the lock. The child is killed and reaped before the results
  // are checked, so it has ended by the time setup() is called again.
  const ToolRun refused = setup();
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  EXPECT_EQ(refused.exit_code, 1);
  // Matched in two pieces, because the directory and the process number differ from run to run.
  EXPECT_NE(refused.err.find("zam-setup: the package in "), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find(" is in use by CNFZAM10 (process "), std::string::npos) << refused.err;
  // The lock has to be checked before the clean-up: a refused run must leave even a stale work
  // file alone, as it might belong to the program in use.
  EXPECT_TRUE(fs::exists(in_dir(".ZAM.EXE.~Ab3dE9"))) << "nothing touched while refused";

  // With the holder gone, the same command succeeds and clears the leftover. The name's form
  // matters: the ".new" names in the test above are kept.
  ASSERT_EQ(setup().exit_code, 0);
  EXPECT_FALSE(fs::exists(in_dir(".ZAM.EXE.~Ab3dE9")));
}

TEST_F(ZamSetupTool, ReplacesOnlyTheStandInKnownByItsMarkerOrExactHeader) {
  struct Case {
    const char* what;
    std::string bytes;
    bool replaced;
  };
  const std::vector<Case> cases = {
      {"a shop's main program that mentions the stand-in",
       "#!/bin/sh\n# our own ZAM.EXE\n# Stand-in for ZAM.EXE, the package's main program (laid out by "
       "zam-setup).\n",
       false},
      {"the stand-in script of an earlier version",
       std::string(zam::files::kStandinScriptHeader) + "echo old stand-in\n", true},
      {"a program with half the marker",
       "\x7f"
       "ELF" +
           std::string(zam::files::kStandinMarkerHead),
       false},
      {"an empty file", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starting from an empty directory keeps the links, HOST.CNF and lock of one case out of the
    // next.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    write_file_bytes(in_dir("ZAM.EXE"), c.bytes);
    const ToolRun run = setup();
    ASSERT_EQ(run.exit_code, 0) << run.err;
    if (c.replaced) {
      EXPECT_EQ(read_file_bytes(in_dir("ZAM.EXE")), read_file_bytes(standin_path()));
      EXPECT_NE(run.out.find("/ZAM.EXE: copied (the stand-in main program)\n"), std::string::npos);
    } else {
      EXPECT_EQ(read_file_bytes(in_dir("ZAM.EXE")), c.bytes);
      // The search text stops before the end of the remark, so its closing words are not pinned
      // here.
      EXPECT_NE(run.out.find("/ZAM.EXE: left as it was (not the stand-in"), std::string::npos);
    }
  }
}

TEST_F(ZamSetupTool, OnlyTheStandInCarriesItsMarker) {
  const std::string marker =
      std::string(zam::files::kStandinMarkerHead) + std::string(zam::files::kStandinMarkerTail);
  EXPECT_NE(read_file_bytes(standin_path()).find(marker), std::string::npos);
  // zam-setup has to recognise the marker, so it is the program to check for not carrying it in
  // one piece.
  for (const char* other : {"zam-setup"}) {
    EXPECT_EQ(read_file_bytes(tool_path(other)).find(marker), std::string::npos) << other;
  }
}

TEST_F(ZamSetupTool, LinksAreRepointedAndAFileInTheirPlaceIsTheUsers) {
  fs::create_directories(dir_);
  // A link in a link's place is treated as the tool's own and pointed at the current program,
  // whereas the regular file at ZAMTWO.EXE below is kept.
  fs::create_symlink("/somewhere/old/cnfzam10", in_dir("CNFZAM10.EXE"));
  write_file_bytes(in_dir("ZAMTWO.EXE"), "the user's own\n");
  const ToolRun run = setup();
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(fs::read_symlink(in_dir("CNFZAM10.EXE")), fs::canonical(tool_path("")) / "cnfzam10");
  EXPECT_EQ(read_file_bytes(in_dir("ZAMTWO.EXE")), "the user's own\n");
  EXPECT_NE(run.out.find("/ZAMTWO.EXE: left as it was (not a link: the user's own)\n"), std::string::npos);
}

TEST_F(ZamSetupTool, AnswersHelpAndVersionAndRefusesWrongUsage) {
  const ToolRun version = run_tool("zam-setup", "--version", scratch_);
  EXPECT_EQ(version.exit_code, 0);
  // ZAM_VERSION must be a string literal, since it is joined to its neighbours at compile time.
  EXPECT_EQ(version.out, "zam-setup " ZAM_VERSION "\n");
  const ToolRun help = run_tool("zam-setup", "--help", scratch_);
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("linked, copied, written, left as it was"), std::string::npos);
  // No directory, an unknown option, two directories, and an option without its value. They are
  // passed unquoted so that "a b" arrives as two arguments.
  for (const char* wrong : {"", "--frobnicate x", "a b", "--bin"}) {
    SCOPED_TRACE(wrong);
    const ToolRun run = run_tool("zam-setup", wrong, scratch_);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.err.find("usage: zam-setup [--bin BINDIR] DIR\n"), std::string::npos);
  }
  write_file_bytes((scratch_ / "plain").string(), "x");
  const ToolRun not_dir = run_tool("zam-setup", shell_quoted((scratch_ / "plain").string()), scratch_);
  // Status 1 is for a correct command that cannot be carried out, as with the locked package
  // above; 2 is for wrong usage.
  EXPECT_EQ(not_dir.exit_code, 1);
  EXPECT_NE(not_dir.err.find("exists and is not a directory"), std::string::npos);
}

}  // namespace
