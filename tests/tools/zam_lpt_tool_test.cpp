// zam-lpt as a program: usage, and a clear refusal of what it cannot read.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "tests/support/run_tool.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

namespace ts = zam::test_support;

class ZamLptTool : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ts::make_temp_dir("zam-lpt-tool");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { ts::remove_temp_dir(dir_); }
  ts::ToolRun run(const std::string& arguments) { return ts::run_tool("zam-lpt", arguments, dir_); }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_;
};

TEST_F(ZamLptTool, HelpAndWrongUsage) {
  const auto help = run("--help");
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("usage: zam-lpt show"), std::string::npos);
  for (const char* wrong : {"", "print x", "show", "show a b"}) {
    const auto r = run(wrong);
    EXPECT_EQ(r.exit_code, 2) << wrong;
    EXPECT_NE(r.err.find("usage:"), std::string::npos) << wrong;
  }
}

TEST_F(ZamLptTool, FilesItCannotReadAreNamedWithTheReason) {
  ::mkfifo(path("pipe").c_str(), 0600);  // must not hang the tool
  const struct {
    std::string file;
    std::string reason;
  } kCases[] = {
      {path("missing.prn"), "No such file or directory"},
      {dir_.string(), "it is a directory"},
      {path("pipe"), "not a regular file"},
  };
  for (const auto& c : kCases) {
    const auto r = run("show " + ts::shell_quoted(c.file));
    EXPECT_EQ(r.exit_code, 1) << c.file;
    EXPECT_EQ(r.err, "zam-lpt: cannot read '" + c.file + "': " + c.reason + "\n");
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(ZamLptTool, AnEmptyPrintoutSaysSo) {
  ts::write_file_bytes(path("LPT1.PRN"), "");
  const auto r = run("show " + ts::shell_quoted(path("LPT1.PRN")));
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("holds no printed page"), std::string::npos);
}

}  // namespace
