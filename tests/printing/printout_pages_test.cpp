// Printer byte streams read back as pages of UTF-8 text.
#include "printing/printout_pages.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zam::printing {
namespace {

std::string shown(std::string_view bytes, bool name_codes = true) {
  PrintoutPages pages(name_codes);
  pages.feed(bytes);
  pages.finish();
  return pages.take_output();
}

// A literal's bytes, NULs included.
template <std::size_t N>
std::string raw(const char (&text)[N]) {
  // N counts the literal's closing NUL, so N - 1 leaves that one out and keeps those inside.
  return std::string(text, N - 1);
}

// Headings come from the class under test, so the cases check only where they fall; the next test
// pins the exact text.
std::string page(int n) {
  return PrintoutPages::page_heading(n);
}

TEST(PrintoutPages, HeadingIsOneTerminalLineWide) {
  EXPECT_EQ(
      page(1), "\u2500\u2500 page 1 " + [] {
        std::string rule;
        // The heading text before the rule takes 10 columns, so 70 strokes make 80. A stroke is
        // three bytes in UTF-8, hence a loop rather than a fill.
        for (int i = 0; i < 70; ++i) rule += "\u2500";
        return rule;
      }() + "\n");
}

struct Case {
  const char* name;
  std::string bytes;
  std::string text;  // what is shown; <P1>, <P2> .. stand for the page headings
};

std::string expand(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Page numbers are one digit here: "<P5>" gives 5, and i += 3 with the loop's own step passes
    // all four characters.
    if (text.compare(i, 2, "<P") == 0 && i + 3 < text.size() && text[i + 3] == '>') {
      out += page(text[i + 2] - '0');
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}

class Streams : public ::testing::TestWithParam<Case> {};

TEST_P(Streams, ShowAsPages) {
  const Case& c = GetParam();
  EXPECT_EQ(shown(c.bytes), expand(c.text));
  // The same in any pieces: byte by byte.
  PrintoutPages pages;
  // A code cut anywhere must carry over to the next feed: the laser eject arrives here in five
  // pieces.
  for (const char b : c.bytes) pages.feed(std::string_view(&b, 1));
  pages.finish();
  EXPECT_EQ(pages.take_output(), expand(c.text));
}

// GoogleTest finds this by the type's namespace and prints the name instead of the struct's raw
// bytes.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

// Blank sheets keep their numbers: of four form feeds after "a", the first ends page 1 and the
// rest end pages 2 to 4, so "b" is on page 5. One blank sheet shows its heading, a run of them one
// line. Form feeds inside bit-image or PCL data are skipped with the data and eject nothing.
const Case kCases[] = {
    {"Empty", "", ""},
    {"LinesEndedEveryWay", "a\r\nb\nc\rd", "<P1>a\nb\nc\nd\n"},
    {"CodePageGlyphs", raw("\x9C\x9D \xC4\xCD \xB1\xDB\xF0 \x82"), "<P1>£¥ ─═ ▒█≡ é\n"},
    {"FormFeedsSplitPagesAndABlankSheetCounts", "one\r\n\x0C\x0Cthree\r\n\x0C\r\n",
     "<P1>one\n<P2><P3>three\n"},
    {"NothingPrintedAfterTheLastEjectIsNoPage", "x\x0C\r\n\x12\r\n  \r\n", "<P1>x\n"},
    {"LaserPageEject", "one\x1B&l0Htwo", "<P1>one\n<P2>two\n"},
    {"DotMatrixCodesNamed",
     "\x12\r\n\x0F"
     "small\x0E"
     "wide\x14\x07",
     "<P1>[normal print]\n[condensed]small[double wide]wide[double wide off][bell]\n"},
    {"LaserCodesNamed", "\x1B(s10H\x1B&k2Sx\x1B&l6D\x1B&a66R\x1B(10U\x1B\x39\x1B&a1R",
     "<P1>[normal print][condensed]x[ESC &l6D][ESC &a66R][ESC (10U][ESC 9][ESC &a1R]\n"},
    {"PclCombinedParametersAndData", "\x1B*b3W\x01\x0C\x02x\x1B&l1o2A", "<P1>[ESC *b3W]x[ESC &l1o2A]\n"},
    {"EpsonParametersAndBitImages", raw("\x1BW\x01w\x1BK\x02\x00\x0C\x0Cz\x1B@"),
     "<P1>[ESC W 0x01]w[ESC K bit image]z[ESC @]\n"},
    // ESC * m n1 n2: the count is n1 + 256 n2, the two bytes after the mode.
    {"EpsonModeBitImageCountsTheRightBytes",
     raw("\x1B*\x00\x03\x00"
         "abcX"),
     "<P1>[ESC * bit image]X\n"},
    {"ARunOfBlankSheetsIsOneLine",
     "a\x0C\x0C\x0C\x0C"
     "b\x0C\x0C\x0C",
     "<P1>a\n[3 empty pages]\n<P5>b\n[2 empty pages]\n"},
    {"OtherControlsInHex",
     raw("a\x1C\x00\x7F"
         "b"),
     "<P1>a[0x1C]b\n"},
    {"TabsToEveryEighthColumn", "ab\tc\t\td", "<P1>ab      c               d\n"},
    {"EscapeAtTheEnd", "x\x1B", "<P1>x\n"},
};

INSTANTIATE_TEST_SUITE_P(Bytes, Streams, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           // This becomes part of the test's name, so it must be unique and hold
                           // only letters, digits or underscores.
                           return std::string(info.param.name);
                         });

TEST(PrintoutPages, PlainLeavesTheCodesOut) {
  // The literal is split after \x0F because B is a hex digit and would be read as part of the
  // escape.
  EXPECT_EQ(shown("\x12\r\nA\x0F"
                  "B\x1B&l6DC\x1B(s10H",
                  false),
            page(1) + "\nABC\n");
}

TEST(PrintoutPages, AMillionBlankSheetsAreOneLine) {
  EXPECT_EQ(PrintoutPages::empty_pages_line(1'000'000), "[1,000,000 empty pages]\n");
  PrintoutPages pages;
  pages.feed("x");
  // The first form feed ends page 1, the other 999,999 end empty pages, and "y" lands on page
  // 1,000,001.
  pages.feed(std::string(1'000'000, '\x0C'));
  pages.feed("y");
  pages.finish();
  EXPECT_EQ(pages.take_output(),
            page(1) + "x\n" + "[999,999 empty pages]\n" + PrintoutPages::page_heading(1'000'001) + "y\n");
}

TEST(PrintoutPages, AStreamOfControlCodesIsShownAsItComes) {
  // Named codes are held back no longer than text is, so memory stays bounded.
  PrintoutPages pages;
  std::size_t shown = 0;
  for (int i = 0; i < 64; ++i) {
    pages.feed(std::string(16 * 1024, '\x1B'));
    const std::string out = pages.take_output();
    shown += out.size();
    // The first nine feeds, 144 KB, may still be held back; after that each must bring output.
    if (i > 8) {
      EXPECT_GT(out.size(), 0u) << "after " << (i + 1) * 16 << " KB";
    }
  }
  pages.finish();
  EXPECT_GT(shown, 1'000'000u);
}

TEST(PrintoutPages, ALongPageWithoutEjectIsShownAsItComes) {
  PrintoutPages pages;
  const std::string line(100, 'x');
  for (int i = 0; i < 1000; ++i) pages.feed(line + "\r\n");
  // Taken before finish(), so this counts only what is released while the page is still open.
  EXPECT_GT(pages.take_output().size(), 1000u);  // held back no longer than a screenful or so
  pages.finish();
  EXPECT_EQ(pages.pages_shown(), 1);
}

}  // namespace
}  // namespace zam::printing
