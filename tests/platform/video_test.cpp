// The screen model: direct text writes, rectangles saved and restored, the
// cursor and video mode queries, and the console output stream.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/headless.hpp"
#include "platform/pc.hpp"

namespace zam::platform {
namespace {

using headless::HeadlessBackend;

class VideoTest : public ::testing::Test {
 protected:
  headless::HeadlessSession session;
};

TEST_F(VideoTest, WriteTextWrapsOntoTheNextRowAndStopsAtTheScreenEnd) {
  WRITE_TEXT("", 3, 1, 79);
  EXPECT_EQ(HeadlessBackend::row_text(3), std::string(80, ' '));

  const std::string ninety(90, 'x');
  WRITE_TEXT(ninety, 3, 1, 79);
  EXPECT_EQ(HeadlessBackend::row_text(3), std::string(80, 'x'));
  EXPECT_EQ(HeadlessBackend::text_at(4, 1, 11), std::string(10, 'x') + " ");
  EXPECT_EQ(HeadlessBackend::attr_at(4, 10), 79);
  EXPECT_EQ(HeadlessBackend::attr_at(4, 11), 7);

  // Past row 25 column 80 there is no more page to write to.
  WRITE_TEXT("ABCDEF", 25, 78, 14);
  EXPECT_EQ(HeadlessBackend::text_at(25, 78, 3), "ABC");
  EXPECT_EQ(HeadlessBackend::row_text(1), std::string(80, ' '));
}

TEST_F(VideoTest, WriteTextStoresBytesUnchangedAndShowsThemAsPcGlyphs) {
  WRITE_TEXT("\xC9\xCD\xBB\x01\x9C", 1, 1, 63);
  EXPECT_EQ(HeadlessBackend::char_at(1, 1), 0xC9);
  EXPECT_EQ(HeadlessBackend::text_at(1, 1, 5), "\u2554\u2550\u2557\u263A\u00A3");
}

TEST_F(VideoTest, SaveThenRestoreGivesBackTheRectangleWithItsAttributes) {
  for (int r = 1; r <= 25; ++r) {
    WRITE_TEXT(std::string(80, static_cast<char>('A' + r % 26)), r, 1, r * 9 % 256);
  }
  const std::vector<Cell> before(screen().cells.begin(), screen().cells.end());
  std::vector<std::uint8_t> saved;
  SCREEN_SAVE(saved, 5, 10, 9, 70, 0, -1);
  ASSERT_EQ(saved.size(), 5u * 61u * 2u);
  EXPECT_EQ(saved[0], 'A' + 5);
  EXPECT_EQ(saved[1], 45);
  EXPECT_EQ(saved[61 * 2], 'A' + 6);  // the second row follows the first

  for (int r = 5; r <= 9; ++r) WRITE_TEXT(std::string(61, ' '), r, 10, 79);
  SCREEN_RESTORE(saved, 5, 10, 9, 70, 0, -1);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), screen().cells.begin()));

  // Restoring into another place moves the same cells there.
  std::vector<std::uint8_t> corner;
  SCREEN_SAVE(corner, 1, 1, 2, 2);
  SCREEN_RESTORE(corner, 24, 79, 25, 80);
  EXPECT_EQ(HeadlessBackend::char_at(25, 80), HeadlessBackend::char_at(2, 2));
  EXPECT_EQ(HeadlessBackend::attr_at(24, 79), HeadlessBackend::attr_at(1, 1));
}

TEST_F(VideoTest, ShortBufferRestoresOnlyWhatItHolds) {
  const std::vector<std::uint8_t> three_cells{'a', 1, 'b', 2, 'c', 3, 'd'};
  SCREEN_RESTORE(three_cells, 1, 1, 2, 80);
  EXPECT_EQ(HeadlessBackend::text_at(1, 1, 4), "abc ");
  EXPECT_EQ(HeadlessBackend::attr_at(1, 3), 3);
  EXPECT_EQ(HeadlessBackend::attr_at(1, 4), 7);
}

TEST_F(VideoTest, CursorAndVideoModeQueries) {
  int visible = 0, start = 0, stop = 0, bottom = 0;
  GET_CURSOR(visible, start, stop, bottom);
  EXPECT_EQ(visible, -1);
  EXPECT_EQ(start, 6);
  EXPECT_EQ(stop, 7);
  EXPECT_EQ(bottom, 7);

  show_cursor(false);
  set_cursor_shape(5, 7);
  GET_CURSOR(visible, start, stop, bottom);
  EXPECT_EQ(visible, 0);
  EXPECT_EQ(start, 5);
  EXPECT_EQ(bottom, 7);

  set_cursor_shape(0, 12);  // a stop line below the cell bottom is used as the bottom
  GET_CURSOR(visible, start, stop, bottom);
  EXPECT_EQ(bottom, 12);

  // Bit 5 of the start register turns the cursor off; the start line is its low 5 bits.
  show_cursor(true);
  set_cursor_shape(0x20 | 6, 7);
  GET_CURSOR(visible, start, stop, bottom);
  EXPECT_EQ(visible, 0);
  EXPECT_EQ(start, 6);
  EXPECT_EQ(stop, 7);

  int mode = 0, columns = 0, page = -1;
  GET_VIDEO_MODE(mode, columns, page);
  EXPECT_EQ(mode, 3);
  EXPECT_EQ(columns, 80);
  EXPECT_EQ(page, 0);
}

TEST_F(VideoTest, ConsolePrintsInItsColourAndScrollsAtTheBottom) {
  console_color(14, 1);
  console_clear();
  EXPECT_EQ(HeadlessBackend::attr_at(25, 80), 0x1E);
  console_print("one\rtwo");
  EXPECT_EQ(HeadlessBackend::text_at(1, 1, 4), "one ");
  EXPECT_EQ(HeadlessBackend::text_at(2, 1, 4), "two ");
  EXPECT_EQ(screen().cursor.row, 2);
  EXPECT_EQ(screen().cursor.col, 4);

  // A line of exactly 80 characters does not leave a blank line after it.
  set_cursor_position(3, 1);
  console_print(std::string(80, '=') + "\rnext");
  EXPECT_EQ(HeadlessBackend::text_at(4, 1, 4), "next");

  set_cursor_position(25, 1);
  console_print("last\r");
  EXPECT_EQ(HeadlessBackend::text_at(24, 1, 4), "last");
  EXPECT_EQ(HeadlessBackend::text_at(1, 1, 4), "two ");  // row 1 scrolled away
  EXPECT_EQ(HeadlessBackend::row_text(25), std::string(80, ' '));
  EXPECT_EQ(HeadlessBackend::attr_at(25, 1), 0x1E);
  EXPECT_EQ(screen().cursor.row, 25);
  EXPECT_EQ(screen().cursor.col, 1);
}

TEST_F(VideoTest, ConsoleBellSoundsInsteadOfPrinting) {
  console_clear();
  console_print(
      "a\x07"
      "b");
  EXPECT_EQ(HeadlessBackend::text_at(1, 1, 3), "ab ");
  ASSERT_EQ(session.backend().tones().size(), 1u);
  EXPECT_GT(session.backend().tones()[0].frequency, 0);
}

TEST_F(VideoTest, BlinkingForegroundColourSetsTheBlinkBit) {
  console_color(31, 4);
  EXPECT_EQ(screen().console_attr, 128 + 4 * 16 + 15);
}

}  // namespace
}  // namespace zam::platform
