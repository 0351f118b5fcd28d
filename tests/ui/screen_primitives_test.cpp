// Boxes, placed texts, sounds and the standard notices, read back from the screen.
#include "ui/screen_primitives.hpp"

#include <string>

#include "ui_fixture.hpp"

namespace zam::ui::testing {
namespace {

using headless::HeadlessBackend;

TEST_F(UiTest, BoxAcrossTheWholeWidthFramesColumns1To80) {
  QOX_BOX(3, 1, 24, 81, kAttrFrame, kAttrNormal);
  EXPECT_EQ(HeadlessBackend::char_at(3, 1), 201);
  EXPECT_EQ(HeadlessBackend::char_at(3, 2), 205);
  EXPECT_EQ(HeadlessBackend::char_at(3, 79), 205);
  EXPECT_EQ(HeadlessBackend::char_at(3, 80), 187);
  EXPECT_EQ(HeadlessBackend::char_at(24, 1), 200);
  EXPECT_EQ(HeadlessBackend::char_at(24, 80), 188);
  for (int row = 4; row <= 23; ++row) {
    ASSERT_EQ(HeadlessBackend::char_at(row, 1), 186) << row;
    ASSERT_EQ(HeadlessBackend::char_at(row, 80), 186) << row;
  }
  // Nothing spills onto the rows around it.
  EXPECT_EQ(HeadlessBackend::char_at(2, 80), ' ');
  EXPECT_EQ(HeadlessBackend::attr_at(25, 1), 7);
  EXPECT_EQ(HeadlessBackend::char_at(4, 1), 186);
}

TEST_F(UiTest, BoxInnerColumnsSplitBetweenFrameAndFillAttributes) {
  platform::WRITE_TEXT(std::string(80, 'x'), 11, 1, 7);
  QOX_BOX(10, 23, 12, 59, kAttrNotice, kAttrNormal);
  // Frame in columns L .. R-1; column R is untouched.
  EXPECT_EQ(HeadlessBackend::char_at(11, 22), 'x');
  EXPECT_EQ(HeadlessBackend::char_at(11, 23), 186);
  EXPECT_EQ(HeadlessBackend::char_at(11, 58), 186);
  EXPECT_EQ(HeadlessBackend::char_at(11, 59), 'x');
  EXPECT_EQ(HeadlessBackend::char_at(10, 58), 187);
  // L+1 and R-2 are blanks in the frame attribute, L+2 .. R-3 in the fill one.
  EXPECT_EQ(HeadlessBackend::attr_at(11, 24), kAttrNotice);
  EXPECT_EQ(HeadlessBackend::attr_at(11, 57), kAttrNotice);
  EXPECT_EQ(HeadlessBackend::attr_at(11, 25), kAttrNormal);
  EXPECT_EQ(HeadlessBackend::attr_at(11, 56), kAttrNormal);
  EXPECT_EQ(HeadlessBackend::char_at(11, 40), ' ');
}

TEST_F(UiTest, FlatBoxDrawsOnlyTopAndBottomLines) {
  QOX_BOX(5, 10, 6, 20, kAttrFrame, kAttrNormal);
  EXPECT_EQ(HeadlessBackend::text_at(5, 10, 10),
            "\u2554\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2557");
  EXPECT_EQ(HeadlessBackend::text_at(6, 10, 10),
            "\u255A\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u255D");
  EXPECT_EQ(HeadlessBackend::attr_at(5, 15), kAttrFrame);
  EXPECT_EQ(HeadlessBackend::attr_at(7, 15), 7);
}

TEST_F(UiTest, CentredTextRoundsHalvesToEvenAndWritesTheColumnBack) {
  struct Case {
    int length;
    int column;
  };
  for (const Case c : {Case{30, 25}, Case{13, 34}, Case{15, 32}, Case{80, 1}, Case{1, 40}}) {
    int column = 0;
    QOX_DISP(std::string(static_cast<std::size_t>(c.length), 'a'), 4, column, kAttrField, 0);
    EXPECT_EQ(column, c.column) << c.length;
  }
  // The written-back column is used as given by the next call.
  int column = 0;
  QOX_DISP("ABCDEFGHIJKLM", 7, column, kAttrField, 0);
  QOX_DISP("XY", 8, column, kAttrField, 0);
  EXPECT_EQ(HeadlessBackend::text_at(7, 34, 13), "ABCDEFGHIJKLM");
  EXPECT_EQ(HeadlessBackend::text_at(8, 34, 2), "XY");
  EXPECT_EQ(HeadlessBackend::attr_at(8, 35), kAttrField);
  EXPECT_FALSE(platform::screen().cursor.visible);
}

TEST_F(UiTest, DrawCentredReturnsItsColumnAndKeepsALongTextOnItsRow) {
  EXPECT_EQ(draw_centred("ABCDEFGHIJKLM", 7, kAttrField), 34);
  EXPECT_EQ(HeadlessBackend::text_at(7, 34, 13), "ABCDEFGHIJKLM");
  EXPECT_EQ(HeadlessBackend::attr_at(7, 46), kAttrField);
  // A value longer than the row (a hand-edited name from DYN.CNF) is cut to
  // it instead of running on over the row below.
  platform::WRITE_TEXT("below", 9, 1, kAttrGrey);
  EXPECT_EQ(draw_centred(std::string(90, 'x'), 8, kAttrNormal), 1);
  EXPECT_EQ(HeadlessBackend::text_at(8, 1, 80), std::string(80, 'x'));
  EXPECT_EQ(HeadlessBackend::text_at(9, 1, 5), "below");
  EXPECT_EQ(HeadlessBackend::attr_at(9, 1), kAttrGrey);
}

TEST_F(UiTest, CursorFlagWritesABlankAfterTheTextAndShowsTheCursorThere) {
  platform::set_cursor_shape(2, 5);
  platform::WRITE_TEXT("zzzz", 3, 10, 7);
  draw_text_at("abc", 3, 10, kAttrReverse, 1);
  EXPECT_EQ(HeadlessBackend::char_at(3, 13), ' ');
  EXPECT_EQ(HeadlessBackend::attr_at(3, 13), kAttrNormal);
  const auto& cursor = platform::screen().cursor;
  EXPECT_TRUE(cursor.visible);
  EXPECT_EQ(cursor.row, 3);
  EXPECT_EQ(cursor.col, 13);
  EXPECT_EQ(cursor.start_line, 2);  // the shape it had
  EXPECT_EQ(cursor.stop_line, 5);

  // An empty centred text writes nothing but the blank at column 40.
  platform::WRITE_TEXT(std::string(80, 'q'), 9, 1, 7);
  int column = 0;
  QOX_DISP("", 9, column, kAttrReverse, 1);
  EXPECT_EQ(column, 40);
  EXPECT_EQ(HeadlessBackend::char_at(9, 39), 'q');
  EXPECT_EQ(HeadlessBackend::char_at(9, 40), ' ');
  EXPECT_EQ(HeadlessBackend::char_at(9, 41), 'q');
  EXPECT_EQ(platform::screen().cursor.col, 40);
}

TEST_F(UiTest, SoundsPlayTheirExactTones) {
  using T = platform::Tone;
  SOUND_INVALID();
  EXPECT_EQ(keys_.tones(), (std::vector<T>{{100, 1}}));
  keys_.clear_tones();
  SOUND_ALARM();
  EXPECT_EQ(keys_.tones(), (std::vector<T>{{75, 4}, {55, 5}}));
  keys_.clear_tones();
  SOUND_SUCCESS();
  EXPECT_EQ(keys_.tones(), (std::vector<T>{{400, 1}, {600, 1}, {810, 1}}));
}

TEST_F(UiTest, PressAnyKeyWaitsForOneKeyInItsRedBox) {
  keys_.push_keys({platform::keys::kEsc, platform::keys::kEnter});
  PRESS_ANY_KEY(12);
  EXPECT_EQ(keys_.keys_left(), 1u);
  EXPECT_EQ(HeadlessBackend::char_at(11, 23), 201);
  EXPECT_EQ(HeadlessBackend::char_at(11, 58), 187);
  EXPECT_EQ(HeadlessBackend::attr_at(11, 23), kAttrNotice);
  EXPECT_EQ(HeadlessBackend::text_at(12, 25, 30), " Press Any Key To Continue....");
  EXPECT_EQ(HeadlessBackend::attr_at(12, 25), kAttrNormal);
  EXPECT_EQ(platform::screen().cursor.col, 55);
  EXPECT_TRUE(platform::screen().cursor.visible);
  EXPECT_EQ(EXIT_KEY, 0);  // the key is discarded
}

TEST_F(UiTest, WorkingNoticeBlinksAndHidesTheCursor) {
  SHOW_WORKING(12);
  EXPECT_EQ(HeadlessBackend::char_at(11, 32), 201);
  EXPECT_EQ(HeadlessBackend::char_at(11, 48), 187);
  EXPECT_EQ(HeadlessBackend::char_at(11, 49), ' ');
  EXPECT_EQ(HeadlessBackend::text_at(12, 34, 13), "W O R K I N G");
  EXPECT_EQ(HeadlessBackend::attr_at(12, 34), kAttrWorking);
  EXPECT_EQ(HeadlessBackend::attr_at(12, 33), kAttrNotice);  // L+1: frame attribute
  EXPECT_FALSE(platform::screen().cursor.visible);
  EXPECT_GT(keys_.presents(), 0);  // shown before the caller's work starts
}

TEST_F(UiTest, FooterFillsRow25AndSetsTheConsoleColour) {
  SHOW_FKEY_FOOTER();
  EXPECT_EQ(HeadlessBackend::row_text(25),
            " F1 = Previous Menu \u2502" + std::string(38, ' ') + "\u2502 F10 = Exit Program ");
  for (int col = 1; col <= 80; ++col) ASSERT_EQ(HeadlessBackend::attr_at(25, col), kAttrReverse) << col;
  EXPECT_EQ(platform::screen().console_attr, 15);
}

TEST_F(UiTest, MessageBoxCentresTheMessageOnAReverseBand) {
  SHOW_MESSAGE_BOX("DISK FULL");
  EXPECT_EQ(HeadlessBackend::char_at(19, 16), 201);
  EXPECT_EQ(HeadlessBackend::char_at(19, 63), 187);
  EXPECT_EQ(HeadlessBackend::char_at(21, 63), 188);
  EXPECT_EQ(HeadlessBackend::attr_at(20, 16), kAttrNotice);
  EXPECT_EQ(HeadlessBackend::attr_at(20, 17), kAttrNotice);
  EXPECT_EQ(HeadlessBackend::attr_at(20, 18), kAttrReverse);
  EXPECT_EQ(HeadlessBackend::attr_at(20, 61), kAttrReverse);
  // " DISK FULL " is 11 long: (80 - 11) / 2 = 34.5 goes to the even 34.
  EXPECT_EQ(HeadlessBackend::text_at(20, 34, 11), " DISK FULL ");
  EXPECT_EQ(HeadlessBackend::attr_at(20, 34), kAttrNormal);
  EXPECT_EQ(HeadlessBackend::attr_at(20, 45), kAttrNormal);  // the cursor's blank
  EXPECT_EQ(platform::screen().cursor.col, 45);
  EXPECT_EQ(keys_.keys_left(), 0u);
}

}  // namespace
}  // namespace zam::ui::testing
