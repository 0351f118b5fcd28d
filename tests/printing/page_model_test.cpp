// Printer byte streams read into pages of lines of characters with their
// place, pitch and weight.
#include "printing/page_model.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zam::printing {
namespace {

template <std::size_t N>
std::string raw(const char (&text)[N]) {
  return std::string(text, N - 1);
}

std::vector<std::string> texts(std::string_view bytes, int rows_per_sheet = 66) {
  std::vector<std::string> out;
  for (const PrintedPage& page : read_pages(bytes, rows_per_sheet)) out.push_back(page.text());
  return out;
}

struct Case {
  const char* name;
  std::string bytes;
  std::vector<std::string> pages;  // each page's text (UTF-8)
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

const Case kCases[] = {
    {"Nothing", "", {}},
    {"FormFeedEndsAPage", "one\r\n\x0Ctwo\r\n", {"one\n", "two\n"}},
    {"LaserEjectEndsAPage", "one\r\n\x1B&l0Htwo", {"one\n", "two\n"}},
    {"BlankSheetBetweenPagesIsKept", "one\x0C\x0Ctwo", {"one\n", "", "two\n"}},
    {"EjectsOfEmptyPagesAtTheEndAreLeftOut", "one\r\n\x0C\x12\r\n  \r\n\x0C\x0C", {"one\n"}},
    {"CrLfAndLfAloneEndLines", "a\r\nb\nc", {"a\nb\nc\n"}},
    {"CrAloneOverstrikes", "abc\rX", {"Xbc\n"}},
    {"ABlankStruckOverACharacterLeavesIt", "ab\r \xFF", {"ab\n"}},
    {"BackspaceStrikesThePreviousColumn", "ab\x08X", {"aX\n"}},
    {"CondensedInMidLine",
     "ab\x0F"
     "cd\x12"
     "ef",
     {"abcdef\n"}},
    {"UnknownEscapesAreSkipped",
     raw("a\x1B@b\x1BW\x01"
         "c\x1B&l1o2Ad\x1B*b3W\x01\x02\x03"
         "e"),
     {"abcde\n"}},
    {"EpsonBitImagesSkipTheirData",
     raw("\x1BK\x02\x00zzA\x1B*\x00\x03\x00"
         "abcX"),
     {"AX\n"}},
    {"EscapeAtTheEndOfTheFile", "x\x1B", {"x\n"}},
    {"Bytes128To255AreCodePage437",
     "\x9C\x9D\x9F\x9E \xC4\xCD\xBA\xC9 \x82\xE1\xB0\xDB",
     {"£¥ƒ₧ ─═║╔ éß░█\n"}},
    {"OtherControlCodesPrintNothing",
     raw("a\x07\x00\x1C\x7F"
         "b\x0E"
         "c\x14"),
     {"abc\n"}},
    {"TabsToEveryEighthColumn", "ab\tc", {"ab      c\n"}},
    {"LinesPastTheSheetGoOnTheNext", "1\r\n2\r\n3\r\n4\r\n", {"1\n2\n3\n", "4\n"}},
    {"LaserRowMovesDownThePage", "\x1B&l0E\x1B&a2Rx", {"\n\nx\n"}},
};

class Pages : public ::testing::TestWithParam<Case> {};

TEST_P(Pages, ReadAsThePrinterWould) {
  const Case& c = GetParam();
  const int rows = std::string(c.name) == "LinesPastTheSheetGoOnTheNext" ? 3 : 66;
  EXPECT_EQ(texts(c.bytes, rows), c.pages);
  // The same in any pieces: byte by byte.
  std::vector<std::string> pieces;
  PageBuilder builder([&pieces](const PrintedPage& page) { pieces.push_back(page.text()); }, rows);
  for (const char b : c.bytes) builder.feed(std::string_view(&b, 1));
  builder.finish();
  EXPECT_EQ(pieces, c.pages);
}

INSTANTIATE_TEST_SUITE_P(Bytes, Pages, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

TEST(PageModel, PlacePitchAndWeightOfEachCharacter) {
  // Pica is 12/120 inch wide, condensed 7; SI/DC2 and the PCL codes switch the
  // pitch, ESC E/F and ESC ( s 3 B / 0 B the weight; CR returns to 0.
  const auto pages = read_pages(
      "a\x0F"
      "b\x1B(s10H"
      "c\x1B&k2Sd\x12\x1B"
      "Ee\x1B"
      "Ff\x1B(s3Bg\x1B(s0Bh\r\x08i");
  ASSERT_EQ(pages.size(), 1u);
  ASSERT_EQ(pages[0].lines.size(), 1u);
  const std::vector<PrintedChar> want = {
      {0, 'a', false, false}, {12, 'b', true, false},  {19, 'c', false, false}, {31, 'd', true, false},
      {38, 'e', false, true}, {50, 'f', false, false}, {62, 'g', false, true},  {74, 'h', false, false},
      {0, 'i', false, false},  // backspace stops at the left margin
  };
  EXPECT_EQ(pages[0].lines[0].chars, want);
}

TEST(PageModel, LaserTopMarginIsThePagesFromThenOn) {
  const auto pages = read_pages(
      "\x1B&l0Ea\x0C"
      "b");
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].top_margin_lines, 0);
  EXPECT_EQ(pages[1].top_margin_lines, 0);
  EXPECT_EQ(read_pages("a")[0].top_margin_lines, -1);
}

TEST(PageModel, MemoryStaysBoundedWhateverALineHolds) {
  // Half a million characters struck on one line, and as many past the right
  // edge: no sheet holds them, and the model keeps no more than a few thousand.
  std::string bytes;
  for (int i = 0; i < 500'000; ++i) bytes += "x\x08";
  bytes += std::string(500'000, 'y');
  const auto pages = read_pages(bytes);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_LE(pages[0].lines[0].chars.size(), 4096u);
}

}  // namespace
}  // namespace zam::printing
