// Text files read as lines: where reading stops, and what a file that cannot
// be opened gives. (The line rules themselves are pinned where the programs
// use them: the settings, request and ZAMTWO start-up tests.)
#include "fileservices/text_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fileservices/file_services.hpp"
#include "tests/fileservices/fixture.hpp"

namespace zam::files::testing {
namespace {

using Lines = std::vector<std::string>;

using TextFile = PackageDir;

TEST_F(TextFile, LinesAreReadUpToTheCountTheByteLimitOrTheMark) {
  const std::string long_line(70000, 'x');  // longer than one read, its CR LF across reads
  write_file(dir_ / "LONG.TXT", long_line + "\r\nb\rc\nd");
  write_file(dir_ / "MARK.TXT",
             "a\r\n\x1A"
             "b\r\n");
  write_file(dir_ / "CUT.TXT", "abcdefghij\r\n");
  struct Case {
    const char* name;
    std::size_t max_lines;
    std::int64_t max_bytes;
    Lines lines;
  };
  const Case cases[] = {
      {"LONG.TXT", 10, kNoByteLimit, {long_line, "b", "c", "d"}},
      {"LONG.TXT", 2, kNoByteLimit, {long_line, "b"}},
      {"LONG.TXT", 0, kNoByteLimit, {}},
      {"MARK.TXT", 10, kNoByteLimit, {"a"}},
      {"CUT.TXT", 10, 4, {"abcd"}},
      {"CUT.TXT", 10, 0, {}},
  };
  const std::size_t descriptors = entry_count("/proc/self/fd");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.max_lines) + " " + std::to_string(c.max_bytes));
    const TextFileLines text = read_text_lines(c.name, c.max_lines, c.max_bytes);
    EXPECT_TRUE(text.opened);
    EXPECT_EQ(text.status, kOk);
    EXPECT_TRUE(text.lines == c.lines);
    EXPECT_EQ(entry_count("/proc/self/fd"), descriptors);  // the file is closed again
  }
}

TEST_F(TextFile, AFileThatCannotBeOpenedGivesItsStatusAndNoLines) {
  std::filesystem::create_directory(dir_ / "DIR.TXT");
  write_file(dir_ / "NOREAD.TXT", "hidden\r\n");
  std::filesystem::permissions(dir_ / "NOREAD.TXT", std::filesystem::perms::none);
  const struct {
    const char* name;
    int status;
  } cases[] = {{"NONE.TXT", kFileNotFound}, {"DIR.TXT", kAccessDenied}, {"NOREAD.TXT", kAccessDenied}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TextFileLines text = read_text_lines(c.name, 5, kNoByteLimit);
    EXPECT_FALSE(text.opened);
    EXPECT_EQ(text.status, c.status);
    EXPECT_TRUE(text.lines.empty());
  }
}

}  // namespace
}  // namespace zam::files::testing
