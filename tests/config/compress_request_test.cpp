// Compress on request: the report of sizes and savings over whatever the
// screen shows, and the error box when no backup can be made.
#include "config/compress_request.hpp"

#include <string>

#include "codec/lzw_file.hpp"
#include "package_fixture.hpp"

namespace zam::config::testing {
namespace {

// Text on rows 1 and 25 stands in for an earlier screen, so the tests can tell which rows are left
// alone and which are cleared. The records repeat almost everything from line to line, which lets
// them compress well.
class CompressTest : public PackageTest {
 protected:
  // Something the previous program left on the screen.
  static void leave_screen_behind() {
    platform::WRITE_TEXT("MAIN PROGRAM SCREEN", 1, 1, 30);
    platform::WRITE_TEXT("STILL HERE", 25, 1, 30);
  }
  static std::string records(int count) {
    std::string text;
    // Starting at 10000 keeps the number five digits wide, so each record is 33 bytes with its
    // line end; 3000 of them make 99000 bytes.
    for (int i = 0; i < count; ++i) text += "CUSTOMER " + std::to_string(10000 + i) + " ACME WIDGETS LTD\r\n";
    return text;
  }
};

TEST_F(CompressTest, ReportLineShowsSizesAndSavings) {
  struct Case {
    std::int64_t data;
    std::int64_t lzw;
    std::string_view line;
  };
  // Savings are data minus lzw. A minus sign takes the place of the blank before the number, hence
  // "=-5" for 0 - 5. The third case exceeds 2147483647, so sizes held in 32 signed bits would fail
  // it.
  const Case cases[] = {
      {100000, 30000, "DATA.FIL = 100000     DATA.LZW = 30000     SAVINGS = 70000 Bytes"},
      {0, 5, "DATA.FIL = 0     DATA.LZW = 5     SAVINGS =-5 Bytes"},
      {3000000000, 1, "DATA.FIL = 3000000000     DATA.LZW = 1     SAVINGS = 2999999999 Bytes"},
  };
  for (const Case& c : cases) EXPECT_EQ(compress_report_line(c.data, c.lzw), c.line);
}

TEST_F(CompressTest, ReportIsWrittenOverTheScreenAndWaitsForAKey) {
  write_file("DATA.FIL", records(3000));
  leave_screen_behind();
  EXPECT_THROW(COMPRESS_ON_REQUEST(), headless::ScriptExhausted);  // waiting for the key

  ASSERT_TRUE(exists("DATA.LZW"));
  // Both sizes are read from the disk after the run, so the report is compared with the files as
  // they really are.
  const std::int64_t data = size_of("DATA.FIL");
  const std::int64_t lzw = size_of("DATA.LZW");
  EXPECT_LT(lzw, data);
  EXPECT_TRUE(played_success());

  // Three pieces make up row 20: 15 blanks from column 5, 39 characters from column 20 and 16
  // blanks from column 59. Together they form an unbroken bar from column 5 to 74.
  expect_cells(20, 5, std::string(15, ' '), 112);
  expect_cells(20, 20, "BackUp File 'DATA.LZW' Has Been Created", 112);
  expect_cells(20, 59, std::string(16, ' '), 112);
  expect_centred(21, compress_report_line(data, lzw), 112);
  expect_cells(16, 24, "Press Any Key To Exit Program: ", 112);
  EXPECT_TRUE(platform::screen().cursor.visible);
  EXPECT_EQ(platform::screen().cursor.row, 16);
  // The prompt starts at column 24 and is 31 characters long with its last blank: 24 + 31 = 55.
  EXPECT_EQ(platform::screen().cursor.col, 55);
  EXPECT_EQ(HeadlessBackend::text_at(1, 1, 19), "MAIN PROGRAM SCREEN");  // not cleared
}

TEST_F(CompressTest, KeyBlanksTheLowerRowsAndRestoresTheBackupExactly) {
  const std::string original = records(500);
  write_file("DATA.FIL", original);
  leave_screen_behind();
  type(" ");
  COMPRESS_ON_REQUEST();
  EXPECT_EQ(pc().keys_left(), 0u);
  // The key blanks rows 18 to 24 and nothing else: row 25 and the prompt on row 16 must still be
  // there.
  for (int row = 18; row <= 24; ++row) expect_cells(row, 1, std::string(80, ' '), 7);
  expect_cells(25, 1, "STILL HERE", 30);
  EXPECT_EQ(HeadlessBackend::text_at(16, 24, 31), "Press Any Key To Exit Program: ");
  EXPECT_EQ(platform::screen().cursor.row, 19);
  EXPECT_EQ(platform::screen().cursor.col, 1);
  EXPECT_TRUE(platform::screen().cursor.visible);

  int status = 0;
  // Unpacking goes to a third name, so DATA.FIL cannot be mistaken for the result.
  codec::LZW_DECOMPRESS("DATA.LZW", "DATA.OUT", status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(read_file("DATA.OUT"), original);
}

TEST_F(CompressTest, EmptyDataFileShowsNegativeSavings) {
  write_file("DATA.FIL", "");
  EXPECT_THROW(COMPRESS_ON_REQUEST(), headless::ScriptExhausted);
  const std::int64_t lzw = size_of("DATA.LZW");
  // Even empty input yields a compressed file with some bytes in it, so the savings fall below
  // zero.
  ASSERT_GT(lzw, 0);
  EXPECT_NE(HeadlessBackend::row_text(21).find("SAVINGS =-" + std::to_string(lzw) + " Bytes"),
            std::string::npos)
      << HeadlessBackend::row_text(21);
}

TEST_F(CompressTest, OlderBackupIsReplaced) {
  // These bytes are no compressed data; if they stayed, the unpacking below could not give the
  // records back.
  write_file("DATA.LZW", "an old backup");
  write_file("DATA.FIL", records(10));
  type(" ");
  COMPRESS_ON_REQUEST();
  int status = 0;
  codec::LZW_DECOMPRESS("DATA.LZW", "DATA.OUT", status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(read_file("DATA.OUT"), records(10));
}

TEST_F(CompressTest, MissingDataFileEndsInTheErrorBox) {
  // DATA.FIL is never written in this test, and that makes the backup fail. The one key typed
  // closes the error box.
  leave_screen_behind();
  type(" ");
  COMPRESS_ON_REQUEST();
  EXPECT_TRUE(played_alarm());
  EXPECT_FALSE(played_success());
  EXPECT_FALSE(exists("DATA.LZW"));
  EXPECT_EQ(pc().keys_left(), 0u);

  // The report leaves the old screen standing, but the error box clears it first.
  EXPECT_EQ(HeadlessBackend::text_at(1, 1, 19), std::string(19, ' '));  // cleared first
  expect_cells(5, 10, "\xC9" + std::string(59, '\xCD') + "\xBB", 63);
  expect_cells(22, 10, "\xC8" + std::string(59, '\xCD') + "\xBC", 63);
  expect_cells(12, 10, "\xBA ", 63);
  // The frame spans columns 10 to 70. Inside it, 57 blanks from column 12 to 68 have their own
  // attribute.
  expect_cells(12, 12, std::string(57, ' '), 15);
  struct Line {
    int row;
    std::string_view text;
    int attribute;
  };
  const Line lines[] = {
      {7, "BACKUP FILE ERROR", 15},
      {9, "Problem Creating 'Backup' File", 14},
      {11, "\"DATA.LZW\"", 15},
      {13, "Probable Cause - Not Enough Disk Space", 14},
      {15, "Use The 'BACKUP' Routine In The ReConfigure Program", 15},
      {16, "To Make 'Insurance Backups' To Disks In Another Drive.  ", 15},
  };
  for (const Line& l : lines) expect_centred(l.row, l.text, l.attribute);
  EXPECT_NE(HeadlessBackend::row_text(19).find(" Press Any Key To Continue...."), std::string::npos);
}

TEST_F(CompressTest, FailedRunKeepsThePreviousBackup) {
  write_file("DATA.LZW", "the previous backup");
  type(" ");
  COMPRESS_ON_REQUEST();
  EXPECT_TRUE(played_alarm());
  // A failed run must not cost the user the backup already there, so the old file has to be
  // intact, not emptied or deleted.
  EXPECT_EQ(read_file("DATA.LZW"), "the previous backup");
}

}  // namespace
}  // namespace zam::config::testing
