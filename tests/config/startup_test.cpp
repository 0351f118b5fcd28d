// Start-up: RUNWHAT.DAT is read once and deleted, the compress request runs
// without a menu, anything else leads to the main menu.
#include "config/startup.hpp"

#include <string>
#include <string_view>

#include "config/request_file.hpp"
#include "package_fixture.hpp"

namespace zam::config::testing {
namespace {

class StartupTest : public PackageTest {};

TEST_F(StartupTest, RecognisesTheCompressRequest) {
  struct Case {
    std::string_view line;
    bool compress;
  };
  // Case and trailing blanks do not matter; leading blanks, a doubled inner blank and a trailing
  // tab do, so the tab is not treated as a blank.
  const Case cases[] = {
      {"COMPRESS FILE", true},    {"compress file", true},
      {"Compress File   ", true}, {"  COMPRESS FILE", false},
      {"COMPRESS  FILE", false},  {"COMPRESS FILE\t", false},
      {"COMPRESS", false},        {"", false},
      {"INVENTORY", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_compress_request(c.line), c.compress) << '"' << c.line << '"';
}

TEST_F(StartupTest, TakesTheFirstLineAndDeletesTheFile) {
  struct Case {
    std::string_view name;
    std::string_view bytes;
    bool has_request;
    std::string_view line;
  };
  // An empty first line is still a request, with an empty text. A file with no bytes at all, or
  // none before the end-of-file mark, holds no request.
  const Case cases[] = {
      {"crlf", "COMPRESS FILE\r\n", true, "COMPRESS FILE"},
      {"lf only", "compress file \nmore\n", true, "compress file "},
      {"no line end", "INVENTORY", true, "INVENTORY"},
      {"further lines", "INVENTORY\r\nMM/DD/YY\r\n12\r\n", true, "INVENTORY"},
      {"empty first line", "\r\nCOMPRESS FILE\r\n", true, ""},
      {"end-of-file mark", "COMPRESS FILE\x1A", true, "COMPRESS FILE"},
      {"empty file", "", false, ""},
      {"only end-of-file mark", "\x1A", false, ""},
  };
  for (const Case& c : cases) {
    // Written anew for each case, since TAKE_REQUEST deletes the file whether or not it held a
    // request.
    write_file("RUNWHAT.DAT", c.bytes);
    const Request request = TAKE_REQUEST();
    EXPECT_EQ(request.has_request, c.has_request) << c.name;
    EXPECT_EQ(request.line, c.line) << c.name;
    EXPECT_FALSE(exists("RUNWHAT.DAT")) << c.name;
  }
  EXPECT_FALSE(TAKE_REQUEST().has_request);  // no file at all
}

TEST_F(StartupTest, LongRequestLineIsReadSafely) {
  write_file("RUNWHAT.DAT", std::string(100000, 'C') + "\r\n");
  const Request request = TAKE_REQUEST();
  EXPECT_TRUE(request.has_request);
  EXPECT_FALSE(is_compress_request(request.line));
  EXPECT_FALSE(exists("RUNWHAT.DAT"));
}

TEST_F(StartupTest, CompressRequestRunsWithoutTheMenu) {
  write_file("DATA.FIL", std::string(5000, 'A'));
  write_file("RUNWHAT.DAT", "compress file  \r\n");
  // One key is enough, and the script ends with it: a menu prompt would find no key and throw.
  type("x");  // the key that ends the report
  CNFZAM10();
  EXPECT_EQ(main_module().outcome, RunOutcome::kEnded);
  EXPECT_EQ(main_module().menu_draws, 0);
  EXPECT_FALSE(exists("RUNWHAT.DAT"));
  EXPECT_TRUE(exists("DATA.LZW"));
  // Running the request must not save the settings on the way out.
  EXPECT_FALSE(exists("ZAM.CNF"));
  EXPECT_EQ(pc().keys_left(), 0u);
}

TEST_F(StartupTest, OtherRequestsAreDroppedAndTheMenuShown) {
  for (std::string_view bytes : {"  COMPRESS FILE\r\n", "PACKLIST\r\n", "INVENTORY\r\n", ""}) {
    // The draw count carries over from one round to the next, so it is reset to expect exactly 1
    // each time.
    reset_main_module();
    write_file("RUNWHAT.DAT", bytes);
    // No keys are scripted, so the throw itself shows that the menu was reached and waited for an
    // answer.
    EXPECT_THROW(CNFZAM10(), headless::ScriptExhausted) << bytes;  // at the menu prompt
    EXPECT_EQ(main_module().menu_draws, 1) << bytes;
    EXPECT_FALSE(exists("RUNWHAT.DAT")) << bytes;
    EXPECT_FALSE(exists("DATA.LZW")) << bytes;
  }
}

}  // namespace
}  // namespace zam::config::testing
