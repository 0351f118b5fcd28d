// A printer byte stream (what LPT1 received) turned back into pages of text
// for a UTF-8 terminal: the bytes are code page 437 and show as its glyphs,
// form feeds and the laser page eject end pages, and the other control codes
// of the dot-matrix (Epson / Proprinter) and laser (PCL) sets are named in
// brackets or left out. Nothing of the stream reaches the terminal raw.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zam::printing {

class PrintoutPages {
 public:
  // With name_codes false the control codes are left out altogether.
  explicit PrintoutPages(bool name_codes = true) : name_codes_(name_codes) {}

  // The next bytes of the stream, in any pieces.
  void feed(std::string_view bytes);
  // The end of the stream: the last page is shown if anything was printed on
  // it (bytes after the last eject that print nothing never left the printer).
  void finish();

  // UTF-8 text made so far; take_output hands it over and empties it.
  std::string take_output();
  int pages_shown() const { return pages_; }

  // The line that starts page n.
  static std::string page_heading(int n);

 private:
  enum class State { kText, kEsc, kPcl, kPclData, kEscParameters, kEscCount, kEscBlock };

  void byte(std::uint8_t b);
  void control(std::uint8_t b);
  void escape_start(std::uint8_t b);
  void pcl(std::uint8_t b);
  void end_escape(std::string_view name);
  void text(std::string_view utf8, int columns);
  void name(std::string_view name);
  void line_end();
  void page_end();
  void open_page();

  bool name_codes_;
  State state_ = State::kText;
  bool after_cr_ = false;
  int column_ = 0;  // paper column of the current line, from 0
  int pages_ = 0;
  bool page_open_ = false;  // its heading is out
  bool page_printed_ = false;
  std::string pending_;  // what the current page holds before its heading is out
  std::string out_;
  std::string escape_;  // the escape sequence so far (after ESC)
  long count_ = 0;      // parameter or data bytes still to come
  std::uint8_t command_ = 0;
};

}  // namespace zam::printing
