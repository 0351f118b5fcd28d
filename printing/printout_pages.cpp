/*
 * Turns the reader's callbacks into UTF-8 text with a heading line above a page. Text gathers in
 * pending_ until the page ends or outgrows the limit, and then goes out behind its heading. Blank
 * sheets are counted instead and flushed before the next heading or at the end, so page numbers
 * keep step with the sheets. Call feed(), then finish(), and collect the text with take_output().
 */
#include "printing/printout_pages.hpp"

#include <algorithm>

#include "platform/cp437.hpp"

namespace zam::printing {

namespace {

constexpr int kTabStop = 8;
constexpr int kHeadingWidth = 80;
constexpr std::size_t kPendingLimit = 1 << 16;  // a page held back longer is shown as it comes

// 1000000 -> "1,000,000".
std::string with_thousands(long n) {
  const std::string digits = std::to_string(n);
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

}  // namespace

std::string PrintoutPages::page_heading(int n) {
  std::string heading = "\xE2\x94\x80\xE2\x94\x80 page " + std::to_string(n) + " ";
  // Counts columns, not bytes, as a dash takes three bytes in UTF-8: page 12 uses 11, so 69 dashes
  // follow.
  const int columns = 3 + 5 + static_cast<int>(std::to_string(n).size()) + 1;
  for (int i = columns; i < kHeadingWidth; ++i) heading += "\xE2\x94\x80";  // U+2500
  return heading + "\n";
}

std::string PrintoutPages::empty_pages_line(long n) {
  return "[" + with_thousands(n) + " empty pages]\n";
}

void PrintoutPages::finish() {
  reader_.finish();
  if (column_ > 0) line_end();
  // Named codes alone do not make a last page; their text is dropped with pending_.
  if (page_open_ || page_printed_) {
    open_page();
    out_ += pending_;
  }
  flush_empty_pages();
  pending_.clear();
  page_open_ = false;
  page_printed_ = false;
  page_named_ = false;
}

std::string PrintoutPages::take_output() {
  std::string taken;
  taken.swap(out_);
  return taken;
}

void PrintoutPages::flush_empty_pages() {
  // A lone blank sheet keeps its own heading and blank lines. A run is one line but still counts:
  // after page 3, five blanks make the next heading page 9.
  if (empty_pages_ == 1) {
    out_ += page_heading(pages_ + 1);
    out_ += first_empty_;
  } else if (empty_pages_ > 1) {
    out_ += empty_pages_line(empty_pages_);
  }
  pages_ += static_cast<int>(std::min<long>(empty_pages_, 1L << 30));
  empty_pages_ = 0;
  first_empty_.clear();
}

void PrintoutPages::open_page() {
  if (page_open_) return;
  // Earlier blank sheets must go out and be counted before this page takes its number.
  flush_empty_pages();
  ++pages_;
  out_ += page_heading(pages_);
  page_open_ = true;
}

// Every piece of a page goes through here: it is held back until the page is
// known to print something, but never more than kPendingLimit bytes of it.
void PrintoutPages::append(std::string_view text) {
  pending_ += text;
  if (page_open_ || pending_.size() > kPendingLimit) {
    open_page();
    out_ += pending_;
    pending_.clear();
  }
}

void PrintoutPages::glyph(std::uint8_t code) {
  if (code != ' ') page_printed_ = true;
  std::string utf8;
  platform::append_cp437_as_utf8(utf8, code);
  ++column_;
  append(utf8);
}

void PrintoutPages::tab() {
  // Column 10 gives 6 spaces; column 8, already on a stop, gives 8.
  const int spaces = kTabStop - column_ % kTabStop;
  column_ += spaces;
  append(std::string(static_cast<std::size_t>(spaces), ' '));
}

void PrintoutPages::code(const PrinterCode& code) {
  if (!name_codes_ || code.name.empty()) return;
  page_named_ = true;
  std::string shown = "[";
  shown += code.name;
  shown += ']';
  // column_ stays put, since a bracketed name takes no room on paper and must not shift tab stops.
  append(shown);
}

void PrintoutPages::line_feed(bool after_cr) {
  // After a carriage return the line has already ended, so CR LF gives one newline.
  if (!after_cr) line_end();
}

void PrintoutPages::line_end() {
  column_ = 0;
  append("\n");
}

void PrintoutPages::page_eject() {
  if (column_ > 0) line_end();
  if (!page_open_ && !page_printed_ && !page_named_) {
    // An ejected sheet is a page, even a blank one; a run of them is one line.
    if (empty_pages_ == 0) first_empty_ = pending_;
    ++empty_pages_;
  } else {
    open_page();
    out_ += pending_;
  }
  pending_.clear();
  page_open_ = false;
  page_printed_ = false;
  page_named_ = false;
}

}  // namespace zam::printing
