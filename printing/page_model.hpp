// The pages a printout comes out as: lines of characters, each at its place
// on the line with its pitch and weight, as the printer put them on paper.
// Both the PDF writer and the tests read printouts through this model.
//
// Places are counted in 1/120 inch: a pica character (10 an inch) is 12
// wide, a condensed one 7 (17.1 an inch, so 129 condensed columns fit a
// Letter or A4 sheet). Lines are 1/6 inch apart. A carriage return alone
// brings the carriage back, so what follows overstrikes; backspace moves back
// one character; a line feed moves down and back to the left margin.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "printing/printout_reader.hpp"

namespace zam::printing {

inline constexpr int kUnitsPerInch = 120;
inline constexpr int kPicaAdvance = 12;
inline constexpr int kCondensedAdvance = 7;
inline constexpr int kLinesPerInch = 6;

struct PrintedChar {
  int x = 0;              // from the left margin, in 1/120 inch
  std::uint8_t code = 0;  // code page 437; blanks are kept, so the text reads as printed
  bool condensed = false;
  bool bold = false;
  bool operator==(const PrintedChar&) const = default;
};

struct PrintedLine {
  int row = 0;                     // lines down from the first line of the page
  std::vector<PrintedChar> chars;  // in the order printed
};

struct PrintedPage {
  int top_margin_lines = -1;       // set by ESC & l n E; -1: the paper's own
  std::vector<PrintedLine> lines;  // by row, only rows that hold something

  bool blank() const;
  // The page as UTF-8 text: one line a row from the first, blanks as printed;
  // of characters struck at one place the last one that is not a blank counts.
  std::string text() const;
};

class PageBuilder : private PrintoutSink {
 public:
  // Each finished page goes to on_page; rows_per_sheet lines fill a sheet,
  // and a page that runs longer goes on on the next one, as paper does.
  using PageHandler = std::function<void(const PrintedPage&)>;
  PageBuilder(PageHandler on_page, int rows_per_sheet);
  PageBuilder(const PageBuilder&) = delete;
  PageBuilder& operator=(const PageBuilder&) = delete;

  void feed(std::string_view bytes) { reader_.feed(bytes); }
  // The end of the stream: the last page is handed on when it holds a
  // printed character. Blank sheets ejected at the end are left out.
  void finish();

  long pages() const { return pages_; }

 private:
  // PrintoutSink
  void glyph(std::uint8_t code) override;
  void tab() override;
  void code(const PrinterCode& code) override;
  void carriage_return() override { x_ = 0; }
  void line_feed(bool after_cr) override;
  void page_eject() override;

  int advance() const { return condensed_ ? kCondensedAdvance : kPicaAdvance; }
  PrintedLine& current_line();
  void end_page();
  void hand_on(const PrintedPage& page);

  PrintoutReader reader_{*this};
  PageHandler on_page_;
  int rows_per_sheet_;
  PrintedPage page_;
  int row_ = 0;
  int x_ = 0;
  bool condensed_ = false;
  bool bold_ = false;
  int top_margin_lines_ = -1;
  long blank_pages_ = 0;  // blank sheets not handed on yet (left out at the end)
  long pages_ = 0;
};

// Every page of a whole printout (for tests and small printouts).
std::vector<PrintedPage> read_pages(std::string_view bytes, int rows_per_sheet = 66);

}  // namespace zam::printing
