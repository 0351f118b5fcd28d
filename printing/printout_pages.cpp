#include "printing/printout_pages.hpp"

#include <array>

#include "platform/cp437.hpp"

namespace zam::printing {

namespace {

constexpr int kTabStop = 8;
constexpr int kHeadingWidth = 80;
constexpr std::size_t kPendingLimit = 1 << 16;  // a page held back longer is shown as it comes
constexpr std::uint8_t kEsc = 27;

constexpr std::string_view kNormalPrint = "normal print";
constexpr std::string_view kCondensed = "condensed";

// Names of the single control codes; an empty name is left out silently.
std::string_view control_name(std::uint8_t b) {
  switch (b) {
    case 0:
      return "";
    case 7:
      return "bell";
    case 8:
      return "backspace";
    case 11:
      return "vertical tab";
    case 14:
      return "double wide";
    case 15:
      return kCondensed;
    case 17:
      return "printer on";
    case 18:
      return kNormalPrint;
    case 19:
      return "printer off";
    case 20:
      return "double wide off";
    case 24:
      return "cancel line";
    case 127:
      return "";
    default:
      return "?";
  }
}

// Epson / Proprinter ESC commands followed by one parameter byte.
bool takes_one_byte(std::uint8_t command) {
  constexpr std::string_view kOne = "!-3ACJNQSUWklprtwx";
  return kOne.find(static_cast<char>(command)) != std::string_view::npos;
}

// Epson bit-image commands followed by a count n1 n2 and that many data bytes
// (ESC * takes a mode byte first).
bool takes_block(std::uint8_t command) {
  return command == 'K' || command == 'L' || command == 'Y' || command == 'Z';
}

std::string hex(std::uint8_t b) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string text = "0x";
  text += kDigits[b >> 4];
  text += kDigits[b & 15];
  return text;
}

// A sequence's own bytes, printable: characters as they are, others in hex.
std::string shown_bytes(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b > 32 && b < 127) {
      text += c;
    } else {
      if (!text.empty()) text += ' ';
      text += hex(b);
      text += ' ';
    }
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

std::string PrintoutPages::page_heading(int n) {
  std::string heading = "\xE2\x94\x80\xE2\x94\x80 page " + std::to_string(n) + " ";
  const int columns = 3 + 5 + static_cast<int>(std::to_string(n).size()) + 1;
  for (int i = columns; i < kHeadingWidth; ++i) heading += "\xE2\x94\x80";  // U+2500
  return heading + "\n";
}

void PrintoutPages::feed(std::string_view bytes) {
  for (const char c : bytes) byte(static_cast<std::uint8_t>(c));
}

void PrintoutPages::finish() {
  if (column_ > 0) line_end();
  if (page_open_ || page_printed_) {
    open_page();
    out_ += pending_;
  }
  pending_.clear();
  page_open_ = false;
  page_printed_ = false;
  state_ = State::kText;
}

std::string PrintoutPages::take_output() {
  std::string taken;
  taken.swap(out_);
  return taken;
}

void PrintoutPages::open_page() {
  if (page_open_) return;
  ++pages_;
  out_ += page_heading(pages_);
  page_open_ = true;
}

void PrintoutPages::text(std::string_view utf8, int columns) {
  pending_ += utf8;
  column_ += columns;
  if (page_open_ || pending_.size() > kPendingLimit) {
    open_page();
    out_ += pending_;
    pending_.clear();
  }
}

void PrintoutPages::name(std::string_view name) {
  if (!name_codes_ || name.empty()) return;
  pending_ += '[';
  pending_ += name;
  pending_ += ']';
}

void PrintoutPages::line_end() {
  pending_ += '\n';
  column_ = 0;
  if (page_open_) {
    out_ += pending_;
    pending_.clear();
  }
}

void PrintoutPages::page_end() {
  if (column_ > 0) line_end();
  // An ejected sheet is a page, even a blank one.
  open_page();
  out_ += pending_;
  pending_.clear();
  page_open_ = false;
  page_printed_ = false;
}

void PrintoutPages::byte(std::uint8_t b) {
  const bool after_cr = after_cr_;
  after_cr_ = false;
  switch (state_) {
    case State::kText:
      break;
    case State::kEsc:
      escape_start(b);
      return;
    case State::kPcl:
      pcl(b);
      return;
    case State::kPclData:
    case State::kEscBlock:
      if (--count_ <= 0) state_ = State::kText;
      return;
    case State::kEscParameters:
      escape_ += static_cast<char>(b);
      if (--count_ <= 0) end_escape("ESC " + shown_bytes(escape_));
      return;
    case State::kEscCount:
      escape_ += static_cast<char>(b);
      if (escape_.size() == (command_ == '*' ? 4u : 3u)) {
        const auto n1 = static_cast<std::uint8_t>(escape_[escape_.size() - 2]);
        const auto n2 = static_cast<std::uint8_t>(escape_.back());
        count_ = n1 + 256L * n2;
        const std::string shown = "ESC " + std::string(1, static_cast<char>(command_)) + " bit image";
        end_escape(shown);
        if (count_ > 0) state_ = State::kEscBlock;
      }
      return;
  }
  if (b == 13) {
    line_end();
    after_cr_ = true;
    return;
  }
  if (b == 10) {
    if (!after_cr) line_end();
    return;
  }
  if (b < 32 || b == 127) {
    control(b);
    return;
  }
  if (b != ' ') page_printed_ = true;
  std::string glyph;
  platform::append_cp437_as_utf8(glyph, b);
  text(glyph, 1);
}

void PrintoutPages::control(std::uint8_t b) {
  switch (b) {
    case 12:
      page_end();
      return;
    case 9: {
      const int spaces = kTabStop - column_ % kTabStop;
      text(std::string(static_cast<std::size_t>(spaces), ' '), spaces);
      return;
    }
    case kEsc:
      state_ = State::kEsc;
      escape_.clear();
      return;
    default:
      break;
  }
  const std::string_view known = control_name(b);
  name(known == "?" ? hex(b) : std::string(known));
}

void PrintoutPages::escape_start(std::uint8_t b) {
  escape_.assign(1, static_cast<char>(b));
  command_ = b;
  state_ = State::kText;
  if (b >= 0x21 && b <= 0x2F && b != '*' && b != '-' && b != '!' && b != '+') {
    state_ = State::kPcl;  // ESC & l 0 H, ESC ( s 1 0 H ...
    return;
  }
  if (b == '*') {
    // ESC * is both PCL (ESC * b 1 W ...) and Epson bit image (ESC * m n1 n2);
    // PCL follows it with a lower-case group letter.
    state_ = State::kPcl;
    return;
  }
  if (takes_block(b)) {
    state_ = State::kEscCount;
    return;
  }
  if (takes_one_byte(b)) {
    count_ = 1;
    state_ = State::kEscParameters;
    return;
  }
  end_escape("ESC " + shown_bytes(escape_));
}

void PrintoutPages::pcl(std::uint8_t b) {
  escape_ += static_cast<char>(b);
  const bool group_letter = b >= 0x60 && b <= 0x7E;
  if (escape_.size() == 2) {
    if (command_ == '*' && !group_letter) {
      // Epson ESC * m n1 n2: b was the mode; the count follows.
      state_ = State::kEscCount;
      return;
    }
    if (group_letter) return;  // ESC & l ..., ESC ( s ...; ESC ( 1 0 U has none
  }
  if ((b >= '0' && b <= '9') || b == '.' || b == '+' || b == '-') {
    if (escape_.size() > 64) end_escape("ESC " + shown_bytes(escape_));  // no PCL value is this long
    return;
  }
  if (group_letter) return;  // a parameter that another one follows in the same group
  if (b >= 0x40 && b <= 0x5E) {
    const std::string sequence = escape_;
    long data = 0;
    if (b == 'W') {
      // The value before W counts the data bytes that follow (fonts, raster rows).
      std::size_t start = sequence.size() - 1;
      while (start > 0 && sequence[start - 1] >= '0' && sequence[start - 1] <= '9') --start;
      for (std::size_t k = start; k + 1 < sequence.size() && data < (1L << 30); ++k)
        data = data * 10 + (sequence[k] - '0');
    }
    if (sequence == "&l0H") {
      state_ = State::kText;
      page_end();
      return;
    }
    if (sequence == "(s10H") {
      end_escape(kNormalPrint);
    } else if (sequence == "&k2S") {
      end_escape(kCondensed);
    } else {
      end_escape("ESC " + shown_bytes(sequence));
    }
    if (data > 0) {
      count_ = data;
      state_ = State::kPclData;
    }
    return;
  }
  // Not PCL after all: the sequence ends before this byte, which is read again.
  escape_.pop_back();
  end_escape("ESC " + shown_bytes(escape_));
  byte(b);
}

void PrintoutPages::end_escape(std::string_view shown) {
  state_ = State::kText;
  name(shown);
}

}  // namespace zam::printing
