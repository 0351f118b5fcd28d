// Printouts as PDF: read back with poppler-utils against the page model, the
// font check, and one picture where text cannot tell (box-drawing glyphs join).
#include "printing/pdf_printout.hpp"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/pdf_read_back.hpp"
#include "tests/support/temp_dir.hpp"

namespace zam::printing {
namespace {

namespace ts = zam::test_support;

class PdfPrintoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ts::make_temp_dir("pdf-printout");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { ts::remove_temp_dir(dir_); }
  std::filesystem::path dir_;
};

// Every printable character of code page 437, 32 a line, in pica and then in
// condensed print, and a 129-column condensed line, on two pages.
std::string every_glyph() {
  std::string bytes = "\x12";
  for (const char* pitch : {"\x12", "\x0F"}) {
    bytes += pitch;
    for (int code = 32; code < 255; ++code) {
      if (code == 127) continue;
      bytes += static_cast<char>(code);
      if (code % 32 == 31) bytes += "\r\n";
    }
    bytes += "\r\n\x0C";
  }
  bytes += "\x0F" + std::string(128, '=') + "|\r\n\x0C";
  return bytes;
}

TEST_F(PdfPrintoutTest, EveryGlyphReadsBackAsTheModelsText) {
  ts::expect_pdf_is_the_printout(every_glyph(), dir_);
}

TEST_F(PdfPrintoutTest, PicaAndCondensedCharactersAreTheirPitchWide) {
  const PrintedChar pica{120, 'x', false, false};
  EXPECT_DOUBLE_EQ(char_left_pt(pica) - char_left_pt({0, 'x', false, false}), 72.0);  // 10 columns, one inch
  // 129 condensed columns end inside the narrower sheet (A4) with room to spare.
  const PrintedChar last{128 * kCondensedAdvance, 'x', true, false};
  EXPECT_LT(char_left_pt(last) + kCondensedAdvance * 0.6, paper_size(Paper::kA4).width_pt - 18);
  EXPECT_EQ(rows_per_sheet(Paper::kLetter), 63);
  EXPECT_EQ(rows_per_sheet(Paper::kA4), 67);
}

TEST_F(PdfPrintoutTest, AStreamThatPrintsNothingGivesNoPage) {
  const PdfResult pdf = printout_to_pdf("\x1B&l6D\x1B&a1R\x12\r\n\x0C", Paper::kLetter);
  EXPECT_TRUE(pdf.ok) << pdf.error;
  EXPECT_EQ(pdf.pages, 0);
  EXPECT_TRUE(pdf.pdf.empty());
}

TEST_F(PdfPrintoutTest, AFontWithoutEveryGlyphIsRefusedNamingTheGlyph) {
  std::string error;
  EXPECT_NE(load_printout_fonts(error), nullptr) << error;
  const std::string other = "/usr/share/fonts/truetype/dejavu/DejaVuSans-ExtraLight.ttf";
  if (!std::filesystem::exists(other)) GTEST_SKIP() << other << " is not installed";
  EXPECT_EQ(load_printout_fonts(other, other, error), nullptr);
  EXPECT_NE(error.find("has no glyph for U+"), std::string::npos) << error;
  EXPECT_NE(error.find("(code page 437 character "), std::string::npos) << error;
  EXPECT_EQ(load_printout_fonts("/nonexistent.ttf", other, error), nullptr);
  EXPECT_EQ(error, "cannot load the font '/nonexistent.ttf'");
}

// Rendered at 300 dots an inch, a double-line box and a single rule, in pica
// and in condensed print: every pixel column along a rule and every pixel row
// along a side holds ink, so the glyphs meet with no gap.
TEST_F(PdfPrintoutTest, BoxDrawingGlyphsJoin) {
  std::string error;
  const auto fonts = load_printout_fonts(error);
  ASSERT_NE(fonts, nullptr) << error;
  for (const bool condensed : {false, true}) {
    SCOPED_TRACE(condensed ? "condensed" : "pica");
    const std::string pitch = condensed ? "\x0F" : "\x12";
    const std::string bytes = pitch + "\xC9" + std::string(20, '\xCD') + "\xBB\r\n" + "\xBA" +
                              std::string(20, ' ') + "\xBA\r\n\xBA" + std::string(20, ' ') + "\xBA\r\n\xC8" +
                              std::string(20, '\xCD') + "\xBC\r\n" + std::string(22, '\xC4') + "\r\n";
    const auto pages = read_pages(bytes);
    ASSERT_EQ(pages.size(), 1u);
    constexpr double kDpi = 300;
    const GreyImage image = render_page(pages[0], Paper::kLetter, fonts, kDpi, (dir_ / "box.png").string());
    ASSERT_GT(image.width, 0);
    const double px = kDpi / 72;
    const double advance_pt = (condensed ? kCondensedAdvance : kPicaAdvance) * 0.6;
    const int left = static_cast<int>(char_left_pt({0, ' ', condensed, false}) * px);
    const int right = static_cast<int>((char_left_pt({0, ' ', condensed, false}) + 22 * advance_pt) * px);
    constexpr int kInk = 160;  // darker than this is ink
    // Columns of a rule's line: within the row of line `row`, some pixel is ink.
    auto column_has_ink = [&](int x, int row) {
      const int top = static_cast<int>((baseline_pt(pages[0], row) - 12) * px);
      const int bottom = static_cast<int>((baseline_pt(pages[0], row) + 3) * px);
      for (int y = top; y <= bottom; ++y) {
        if (image.at(x, y) < kInk) return true;
      }
      return false;
    };
    // The corners' rules start and end in the middle of their cells.
    const int half = static_cast<int>(advance_pt / 2 * px);
    for (const int row : {0, 3, 4}) {
      int gaps = 0;
      for (int x = left + half + 1; x < right - half - 1; ++x) gaps += column_has_ink(x, row) ? 0 : 1;
      EXPECT_EQ(gaps, 0) << "row " << row;
    }
    // The left side: from the top corner's rule down to the bottom corner's.
    const int top = static_cast<int>(baseline_pt(pages[0], 0) * px) - static_cast<int>(4 * px);
    const int bottom = static_cast<int>(baseline_pt(pages[0], 3) * px) - static_cast<int>(4 * px);
    const int side_right = static_cast<int>((char_left_pt({0, ' ', condensed, false}) + advance_pt) * px);
    int gaps = 0;
    for (int y = top; y < bottom; ++y) {
      bool ink = false;
      for (int x = left; x < side_right && !ink; ++x) ink = image.at(x, y) < kInk;
      gaps += ink ? 0 : 1;
    }
    EXPECT_EQ(gaps, 0);
  }
}

}  // namespace
}  // namespace zam::printing
