// A printer byte stream (what LPT1 received) turned back into pages of text
// for a UTF-8 terminal (zam-lpt show): the bytes are code page 437 and show
// as its glyphs, form feeds and the laser page eject end pages, and the other
// control codes of the dot-matrix (Epson / Proprinter) and laser (PCL) sets
// are named in brackets or left out. A carriage return alone starts a new
// line here, so overstruck text stays readable. Nothing of the stream reaches
// the terminal raw, and memory stays bounded whatever the stream holds: text
// is handed on as it comes, and a run of blank sheets is one line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "printing/printout_reader.hpp"

namespace zam::printing {

class PrintoutPages : private PrintoutSink {
 public:
  // With name_codes false the control codes are left out altogether.
  explicit PrintoutPages(bool name_codes = true) : name_codes_(name_codes) {}
  PrintoutPages(const PrintoutPages&) = delete;
  PrintoutPages& operator=(const PrintoutPages&) = delete;

  // The next bytes of the stream, in any pieces.
  void feed(std::string_view bytes) { reader_.feed(bytes); }
  // The end of the stream: the last page is shown if anything was printed on
  // it (bytes after the last eject that print nothing never left the printer).
  void finish();

  // UTF-8 text made so far; take_output hands it over and empties it.
  std::string take_output();
  int pages_shown() const { return pages_; }

  // The line that starts page n.
  static std::string page_heading(int n);
  // The line that stands for n blank sheets in a row (n of 2 and more).
  static std::string empty_pages_line(long n);

 private:
  // PrintoutSink
  void glyph(std::uint8_t code) override;
  void tab() override;
  void code(const PrinterCode& code) override;
  void carriage_return() override { line_end(); }
  void line_feed(bool after_cr) override;
  void page_eject() override;

  void append(std::string_view text);
  void line_end();
  void open_page();
  void flush_empty_pages();

  PrintoutReader reader_{*this};
  bool name_codes_;
  int column_ = 0;  // paper column of the current line, from 0
  int pages_ = 0;
  bool page_open_ = false;     // its heading is out
  bool page_printed_ = false;  // a glyph other than a blank is on it
  bool page_named_ = false;    // a control code is named on it
  std::string pending_;        // what the current page holds before its heading is out
  std::string out_;
  long empty_pages_ = 0;     // blank sheets ejected and not shown yet
  std::string first_empty_;  // what the first of them held (blank lines)
};

}  // namespace zam::printing
