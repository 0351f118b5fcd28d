// zam-lpt as a program: usage, a clear refusal of what it cannot read, and
// the PDF it writes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "tests/support/run_tool.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

namespace ts = zam::test_support;

// Runs zam-lpt on small printouts in a scratch directory and checks its exit codes, its messages
// and the PDF files it writes. run() passes the argument text on unchanged, and path() gives a
// full, unquoted name in dir_: the tests quote it when it goes into a command and use it bare for
// reading files and comparing messages. Code 2 stands for wrong usage and 1 for a file that cannot
// be read, written or printed.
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
  EXPECT_NE(help.out.find("zam-lpt pdf [--paper letter|a4] FILE OUT.pdf"), std::string::npos);
  const auto version = run("--version");
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out, std::string("zam-lpt ") + ZAM_VERSION + "\n");
  // The empty string runs the tool with no arguments. In "pdf --paper a b" the a stands where the
  // paper belongs, which leaves one file name instead of two; "legal" is not one of the two papers
  // known.
  for (const char* wrong : {"", "print x", "show", "show a b", "pdf", "pdf a", "pdf a b c", "pdf --paper a b",
                            "pdf --paper legal a b"}) {
    const auto r = run(wrong);
    EXPECT_EQ(r.exit_code, 2) << wrong;
    EXPECT_NE(r.err.find("usage:"), std::string::npos) << wrong;
  }
}

TEST_F(ZamLptTool, FilesItCannotReadAreNamedWithTheReason) {
  ::mkfifo(path("pipe").c_str(), 0600);  // must not hang the tool
  // An ordinary open of a FIFO for reading waits for a writer, and none comes here, so the tool
  // has to look at the kind of file first.
  const struct {
    std::string file;
    std::string reason;
  } kCases[] = {
      {path("missing.prn"), "No such file or directory"},
      {dir_.string(), "it is a directory"},
      {path("pipe"), "not a regular file"},
  };
  for (const auto& c : kCases) {
    for (const std::string command : {"show ", "pdf "}) {
      // Only pdf takes an output name; a second name after show would be wrong usage and give 2,
      // not the 1 expected below.
      const std::string out = command == "pdf " ? " " + ts::shell_quoted(path("out.pdf")) : "";
      const auto r = run(command + ts::shell_quoted(c.file) + out);
      EXPECT_EQ(r.exit_code, 1) << command << c.file;
      EXPECT_EQ(r.err, "zam-lpt: cannot read '" + c.file + "': " + c.reason + "\n");
      EXPECT_EQ(r.out, "");
      // The refusal comes before any output file is made.
      EXPECT_FALSE(std::filesystem::exists(path("out.pdf")));
    }
  }
}

TEST_F(ZamLptTool, PdfIsWrittenWholeOnTheChosenPaper) {
  // Two pages, each ended by a form feed (0C).
  ts::write_file_bytes(path("LPT1.PRN"), "\x12\r\nFIRST PAGE\r\n\x0C\x0FSECOND PAGE\r\n\x0C");
  // The output name is already taken: pdf replaces the old file without asking for an option.
  ts::write_file_bytes(path("old.pdf"), "an older file of that name");
  const auto letter =
      run("pdf " + ts::shell_quoted(path("LPT1.PRN")) + " " + ts::shell_quoted(path("old.pdf")));
  EXPECT_EQ(letter.exit_code, 0) << letter.err;
  EXPECT_EQ(letter.out + letter.err, "");
  const std::string pdf = ts::read_file_bytes(path("old.pdf"));
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  // Without --paper the page is letter: 8.5 by 11 inches at 72 points an inch is 612 by 792. A4
  // below is 210 by 297 mm, which at 25.4 mm an inch gives 595.276 by 841.89.
  EXPECT_NE(pdf.find("/MediaBox [ 0 0 612 792 ]"), std::string::npos);
  const auto a4 =
      run("pdf --paper a4 " + ts::shell_quoted(path("LPT1.PRN")) + " " + ts::shell_quoted(path("a4.pdf")));
  EXPECT_EQ(a4.exit_code, 0) << a4.err;
  EXPECT_NE(ts::read_file_bytes(path("a4.pdf")).find("/MediaBox [ 0 0 595.276 841.89 ]"), std::string::npos);
  // Nothing but the printout and the two PDFs: no temporary is left beside them.
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_)) ++files;
  EXPECT_EQ(files, 3);
}

TEST_F(ZamLptTool, PdfRefusesToWriteOverItsInputOrIntoNowhere) {
  ts::write_file_bytes(path("LPT1.PRN"), "x\r\n");
  // Input and output are the same file, so writing would destroy the printout; its bytes are
  // checked afterwards.
  const auto self =
      run("pdf " + ts::shell_quoted(path("LPT1.PRN")) + " " + ts::shell_quoted(path("LPT1.PRN")));
  EXPECT_EQ(self.exit_code, 1);
  EXPECT_NE(self.err.find("is the printout itself"), std::string::npos);
  EXPECT_EQ(ts::read_file_bytes(path("LPT1.PRN")), "x\r\n");
  const std::string nowhere = path("no/such/dir/out.pdf");
  const auto r = run("pdf " + ts::shell_quoted(path("LPT1.PRN")) + " " + ts::shell_quoted(nowhere));
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "zam-lpt: cannot write '" + nowhere + "': No such directory\n");
  // Control bytes, a line end and a form feed but no text, so this does not count as a printed
  // page. For pdf that is a failure and no file is made.
  ts::write_file_bytes(path("blank.prn"), "\x12\r\n\x0C");
  const auto blank =
      run("pdf " + ts::shell_quoted(path("blank.prn")) + " " + ts::shell_quoted(path("b.pdf")));
  EXPECT_EQ(blank.exit_code, 1);
  EXPECT_NE(blank.err.find("holds no printed page"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(path("b.pdf")));
}

TEST_F(ZamLptTool, AnEmptyPrintoutSaysSo) {
  ts::write_file_bytes(path("LPT1.PRN"), "");
  const auto r = run("show " + ts::shell_quoted(path("LPT1.PRN")));
  // For show, unlike pdf, a printout without pages is no failure: the code is 0 and only stderr
  // mentions it.
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("holds no printed page"), std::string::npos);
}

}  // namespace
