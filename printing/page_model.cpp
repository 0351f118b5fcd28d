#include "printing/page_model.hpp"

#include <algorithm>

#include "platform/cp437.hpp"

namespace zam::printing {

namespace {

constexpr int kTabColumns = 8;
// What no sheet holds: characters further right than this, or more than this
// many struck on one line, never reach paper and are not kept.
constexpr int kWidestLine = 20 * kUnitsPerInch;
constexpr std::size_t kMostCharsOnALine = 4096;

bool blank_char(std::uint8_t code) {
  return code == ' ' || code == 0xFF;
}

}  // namespace

bool PrintedPage::blank() const {
  for (const PrintedLine& line : lines) {
    for (const PrintedChar& c : line.chars) {
      if (!blank_char(c.code)) return false;
    }
  }
  return true;
}

std::string PrintedPage::text() const {
  std::string text;
  int row = 0;
  for (const PrintedLine& line : lines) {
    for (; row < line.row; ++row) text += '\n';
    std::vector<PrintedChar> chars = line.chars;
    std::stable_sort(chars.begin(), chars.end(),
                     [](const PrintedChar& a, const PrintedChar& b) { return a.x < b.x; });
    for (std::size_t i = 0; i < chars.size();) {
      // Of the characters struck at one place the last one counts, but a
      // blank struck over a character leaves it on the paper.
      std::uint8_t shown = chars[i].code;
      const int x = chars[i].x;
      for (; i < chars.size() && chars[i].x == x; ++i) {
        if (!blank_char(chars[i].code) || blank_char(shown)) shown = chars[i].code;
      }
      platform::append_cp437_as_utf8(text, shown);
    }
    text += '\n';
    row = line.row + 1;
  }
  return text;
}

PageBuilder::PageBuilder(PageHandler on_page, int rows_per_sheet)
    : on_page_(std::move(on_page)), rows_per_sheet_(std::max(1, rows_per_sheet)) {}

PrintedLine& PageBuilder::current_line() {
  if (page_.lines.empty() || page_.lines.back().row != row_) {
    // Rows are kept in order; a move back up the page (ESC & a n R) finds its row.
    auto at = std::lower_bound(page_.lines.begin(), page_.lines.end(), row_,
                               [](const PrintedLine& line, int row) { return line.row < row; });
    if (at == page_.lines.end() || at->row != row_) at = page_.lines.insert(at, PrintedLine{row_, {}});
    return *at;
  }
  return page_.lines.back();
}

void PageBuilder::glyph(std::uint8_t code) {
  if (x_ < kWidestLine) {
    PrintedLine& line = current_line();
    if (line.chars.size() < kMostCharsOnALine) line.chars.push_back({x_, code, condensed_, bold_});
  }
  x_ = std::min(x_ + advance(), kWidestLine);
}

void PageBuilder::tab() {
  const int stop = kTabColumns * advance();
  const int next = (x_ / stop + 1) * stop;
  while (x_ < next && x_ < kWidestLine) glyph(' ');
}

void PageBuilder::code(const PrinterCode& code) {
  switch (code.effect) {
    case CodeEffect::kNone:
      break;
    case CodeEffect::kCondensed:
      condensed_ = true;
      break;
    case CodeEffect::kPica:
      condensed_ = false;
      break;
    case CodeEffect::kBoldOn:
      bold_ = true;
      break;
    case CodeEffect::kBoldOff:
      bold_ = false;
      break;
    case CodeEffect::kBackspace:
      x_ = std::max(0, x_ - advance());
      break;
    case CodeEffect::kRow:
      row_ = static_cast<int>(std::min<long>(code.value, rows_per_sheet_ - 1));
      break;
    case CodeEffect::kTopMargin:
      top_margin_lines_ = static_cast<int>(std::min<long>(code.value, rows_per_sheet_ - 1));
      if (page_.lines.empty()) page_.top_margin_lines = top_margin_lines_;
      break;
  }
}

void PageBuilder::line_feed(bool) {
  x_ = 0;
  if (++row_ >= rows_per_sheet_) end_page();  // the sheet is full: on to the next
}

void PageBuilder::page_eject() {
  end_page();
}

void PageBuilder::hand_on(const PrintedPage& page) {
  ++pages_;
  on_page_(page);
}

void PageBuilder::end_page() {
  if (page_.blank()) {
    ++blank_pages_;  // handed on only when something is printed after it
  } else {
    const PrintedPage blank{page_.top_margin_lines, {}};
    for (; blank_pages_ > 0; --blank_pages_) hand_on(blank);
    hand_on(page_);
  }
  page_ = PrintedPage{top_margin_lines_, {}};
  row_ = 0;
  x_ = 0;
}

void PageBuilder::finish() {
  reader_.finish();
  if (!page_.blank()) end_page();
  blank_pages_ = 0;
  page_ = PrintedPage{top_margin_lines_, {}};
}

std::vector<PrintedPage> read_pages(std::string_view bytes, int rows_per_sheet) {
  std::vector<PrintedPage> pages;
  PageBuilder builder([&pages](const PrintedPage& page) { pages.push_back(page); }, rows_per_sheet);
  builder.feed(bytes);
  builder.finish();
  return pages;
}

}  // namespace zam::printing
