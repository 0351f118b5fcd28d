// The reader of a printer byte stream (what LPT1 received): code page 437
// text with the control codes of the dot-matrix (Epson / Proprinter) and laser
// (PCL) sets the programs send. It tells a sink what each byte does to the
// paper; how that is shown (on a terminal, as PDF pages) is the sink's.
// Unknown codes are recognised as far as their length and skipped, so their
// parameter and data bytes are never taken for text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zam::printing {

// What a control code does to the page beyond being named.
enum class CodeEffect : std::uint8_t {
  kNone,
  kCondensed,  // SI, ESC & k 2 S
  kPica,       // DC2, ESC ( s 10 H
  kBoldOn,     // ESC E, ESC ( s 3 B
  kBoldOff,    // ESC F, ESC ( s 0 B
  kBackspace,  // BS: back one column
  kRow,        // ESC & a n R: to line n of the page (counted from 0)
  kTopMargin,  // ESC & l n E: the first line n lines down the page
};

struct PrinterCode {
  std::string_view name;  // how zam-lpt show names it; empty: shown as nothing
  CodeEffect effect = CodeEffect::kNone;
  long value = 0;  // the number of kRow and kTopMargin
};

class PrintoutSink {
 public:
  virtual ~PrintoutSink() = default;
  // A printable byte (32..126, 128..255), in code page 437.
  virtual void glyph(std::uint8_t code) = 0;
  virtual void tab() = 0;
  virtual void code(const PrinterCode& code) = 0;
  virtual void carriage_return() = 0;
  // after_cr: the line feed of a CR LF pair.
  virtual void line_feed(bool after_cr) = 0;
  // A form feed or the laser page eject.
  virtual void page_eject() = 0;
};

class PrintoutReader {
 public:
  explicit PrintoutReader(PrintoutSink& sink) : sink_(sink) {}
  // The next bytes of the stream, in any pieces.
  void feed(std::string_view bytes);
  // The end of the stream: a code cut short by it is dropped.
  void finish() { state_ = State::kText; }

 private:
  enum class State { kText, kEsc, kPcl, kPclData, kEscParameters, kEscCount, kEscBlock };

  void byte(std::uint8_t b);
  void control(std::uint8_t b);
  void escape_start(std::uint8_t b);
  void pcl(std::uint8_t b);
  void pcl_command(std::uint8_t b);
  void end_escape(const PrinterCode& code);

  PrintoutSink& sink_;
  State state_ = State::kText;
  bool after_cr_ = false;
  std::string escape_;  // the escape sequence so far (after ESC), at most 66 bytes
  std::string shown_;   // the name of the sequence being ended
  long count_ = 0;      // parameter or data bytes still to come
  std::uint8_t command_ = 0;
};

}  // namespace zam::printing
