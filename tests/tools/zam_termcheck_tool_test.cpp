// zam-termcheck's answers without a terminal: --help and --version on
// standard output, a wrong argument and a missing terminal in words on
// standard error, each with its exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/run_tool.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using zam::test_support::run_tool;
using zam::test_support::ToolRun;

// Runs the real program, so what is checked is its two output streams and exit status as a caller
// would see them.
class ZamTermcheckTool : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = zam::test_support::make_temp_dir("zam-termcheck-tool");
    ASSERT_FALSE(dir_.empty());
    // A program that was not built is caught here and not mistaken later for a wrong exit status.
    ASSERT_TRUE(std::filesystem::exists(zam::test_support::tool_path("zam-termcheck")));
  }
  void TearDown() override { zam::test_support::remove_temp_dir(dir_); }
  ToolRun termcheck(const std::string& arguments) {
    // Standard input is redirected so that the program finds no terminal there even when the tests
    // are started from one.
    return run_tool("zam-termcheck", arguments + " </dev/null", dir_);
  }
  std::filesystem::path dir_;
};

TEST_F(ZamTermcheckTool, HelpAndVersionAnswerWithoutATerminal) {
  ToolRun run = termcheck("--help");
  EXPECT_EQ(run.exit_code, 0);
  // rfind with position 0 can match only at the start, so this means "begins with".
  EXPECT_EQ(
      run.out.rfind("usage: zam-termcheck [--help | --version]\nShows whether this terminal can run", 0), 0u);
  EXPECT_NE(run.out.find("Exit status: 0 done, 1 no terminal"), std::string::npos);
  EXPECT_EQ(run.err, "");
  run = termcheck("--version");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, "zam-termcheck " ZAM_VERSION "\n");
}

TEST_F(ZamTermcheckTool, AWrongArgumentOrNoTerminalIsSaidInWords) {
  ToolRun run = termcheck("--bogus");
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "zam-termcheck: unknown argument '--bogus'\nusage: zam-termcheck [--help | --version]\n");
  // A valid option does not excuse what follows it: the complaint names 'extra', and no version is
  // expected to count as success.
  run = termcheck("--version extra");
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.err, "zam-termcheck: unknown argument 'extra'\nusage: zam-termcheck [--help | --version]\n");
  // Without arguments the program gets as far as looking for a terminal, hence status 1 and no
  // usage line.
  run = termcheck("");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "zam-termcheck: This program needs a terminal (standard input and output).\n");
}

}  // namespace
