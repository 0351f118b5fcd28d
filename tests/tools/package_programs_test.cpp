// CNFZAM10, ZAMTWO and the stand-in run as programs without a terminal: they
// answer --help and --version, refuse any other argument with one usage line,
// and refuse a directory that is no package, all before taking a terminal.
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
using zam::test_support::tool_path;
using zam::test_support::ToolRun;

class PackagePrograms : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_ = zam::test_support::make_temp_dir("zam-programs");
    ASSERT_FALSE(scratch_.empty());
  }
  void TearDown() override { zam::test_support::remove_temp_dir(scratch_); }

  // Runs a program in dir, with no terminal: input from /dev/null, output to files.
  ToolRun run_tool_in(const fs::path& dir, const std::string& program, const std::string& arguments) {
    const std::string out = (scratch_ / "out").string();
    const std::string err = (scratch_ / "err").string();
    const std::string command = "cd " + shell_quoted(dir.string()) + " && " +
                                shell_quoted(tool_path(program)) + " " + arguments + " </dev/null >" +
                                shell_quoted(out) + " 2>" + shell_quoted(err);
    const int raw = std::system(command.c_str());
    ToolRun result;
    result.exit_code = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = zam::test_support::read_file_bytes(out);
    result.err = zam::test_support::read_file_bytes(err);
    return result;
  }

  fs::path scratch_;
};

TEST_F(PackagePrograms, HelpAndVersionWithoutATerminal) {
  struct Case {
    const char* program;
    const char* name;
  };
  for (const Case c : {Case{"cnfzam10", "cnfzam10"}, Case{"zamtwo", "zamtwo"},
                       Case{"../libexec/zam2/zam-standin", "zam-standin"}}) {
    SCOPED_TRACE(c.program);
    const ToolRun version = run_tool_in(scratch_, c.program, "--version");
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_EQ(version.out, std::string(c.name) + " " ZAM_VERSION "\n");
    EXPECT_EQ(version.err, "");
    const ToolRun help = run_tool_in(scratch_, c.program, "--help");
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_EQ(help.out.rfind(std::string("usage: ") + c.name + " [--help | --version]\n", 0), 0u);
    EXPECT_EQ(help.out.find('\x1b'), std::string::npos) << "the terminal was taken";
    if (std::string(c.name) != "zam-standin") {
      EXPECT_NE(help.out.find("Ctrl+\\ leaves at once and saves nothing"), std::string::npos);
    }

    for (const char* wrong : {"-x", "--help --version", "DIR"}) {
      const ToolRun run = run_tool_in(scratch_, c.program, wrong);
      EXPECT_EQ(run.exit_code, 2) << wrong;
      EXPECT_EQ(run.err, std::string("usage: ") + c.name + " [--help | --version]\n") << wrong;
      EXPECT_EQ(run.out, "");
    }
  }
}

TEST_F(PackagePrograms, RefuseADirectoryThatIsNoPackageBeforeTheTerminal) {
  struct Case {
    const char* program;
    const char* prefix;
  };
  for (const Case c : {Case{"cnfzam10", "CNFZAM10"}, Case{"zamtwo", "ZAMTWO"},
                       Case{"../libexec/zam2/zam-standin", "ZAM.EXE"}}) {
    SCOPED_TRACE(c.program);
    const ToolRun run = run_tool_in(scratch_, c.program, "");
    EXPECT_EQ(run.exit_code, 2);
    const std::string prefix = c.prefix;
    EXPECT_EQ(run.err, prefix + ": not a package directory: run zam-setup DIR, then start it there\n");
    EXPECT_EQ(run.out, "");
  }
  EXPECT_FALSE(fs::exists(scratch_ / ".zam-package.lock"));
  EXPECT_FALSE(fs::exists(scratch_ / "ZAM.CNF"));

  // A directory with either program in it is a package: past the check, the
  // program then wants its terminal.
  for (const char* marker : {"ZAM.EXE", "CNFZAM10.EXE"}) {
    SCOPED_TRACE(marker);
    const fs::path package = scratch_ / (std::string("pkg-") + marker);
    fs::create_directories(package);
    zam::test_support::write_file_bytes((package / marker).string(), "");
    const ToolRun run = run_tool_in(package, "cnfzam10", "");
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, "This program needs a terminal (standard input and output).\n");
  }
}

// The stand-in holds the package as the other programs do: started while
// another program holds it, it says who and touches nothing.
TEST_F(PackagePrograms, TheStandInIsRefusedWhileThePackageIsInUse) {
  zam::test_support::write_file_bytes((scratch_ / "ZAM.EXE").string(), "");
  zam::test_support::write_file_bytes((scratch_ / "ZAM.CNF").string(), "ZAM 1.0\r\n");
  ASSERT_EQ(zam::files::take_package_lock(scratch_.string(), "CNFZAM10").outcome,
            zam::files::LockOutcome::kTaken);
  const ToolRun run = run_tool_in(scratch_, "../libexec/zam2/zam-standin", "");
  zam::files::release_package_lock();
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err.rfind("ZAM.EXE: the package in ", 0), 0u) << run.err;
  EXPECT_NE(run.err.find("in use by CNFZAM10"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(scratch_ / "DYN.CNF"));
}

}  // namespace
