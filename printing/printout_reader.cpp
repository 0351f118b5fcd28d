#include "printing/printout_reader.hpp"

namespace zam::printing {

namespace {

constexpr std::uint8_t kEsc = 27;
constexpr std::size_t kLongestPclValue = 64;  // no PCL value is this long

constexpr std::string_view kNormalPrint = "normal print";
constexpr std::string_view kCondensed = "condensed";

// Names of the single control codes; an empty name is left out silently, "?"
// is shown in hex.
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

CodeEffect control_effect(std::uint8_t b) {
  switch (b) {
    case 8:
      return CodeEffect::kBackspace;
    case 15:
      return CodeEffect::kCondensed;
    case 18:
      return CodeEffect::kPica;
    default:
      return CodeEffect::kNone;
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
  std::string text = "ESC ";
  for (const char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b > 32 && b < 127) {
      text += c;
    } else {
      if (text.size() > 4) text += ' ';
      text += hex(b);
      text += ' ';
    }
  }
  while (text.size() > 4 && text.back() == ' ') text.pop_back();
  return text;
}

// The number n of a PCL sequence that is exactly prefix, n, last ("&a12R").
bool pcl_number(std::string_view sequence, std::string_view prefix, char last, long& value) {
  if (sequence.size() < prefix.size() + 2 || sequence.substr(0, prefix.size()) != prefix ||
      sequence.back() != last)
    return false;
  value = 0;
  for (const char c : sequence.substr(prefix.size(), sequence.size() - prefix.size() - 1)) {
    if (c < '0' || c > '9' || value > 9999) return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

}  // namespace

void PrintoutReader::feed(std::string_view bytes) {
  for (const char c : bytes) byte(static_cast<std::uint8_t>(c));
}

void PrintoutReader::byte(std::uint8_t b) {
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
      if (--count_ <= 0) end_escape({shown_bytes(escape_)});
      return;
    case State::kEscCount:
      // ESC K n1 n2, ESC * m n1 n2: the count is the two bytes after the
      // command and its mode.
      escape_ += static_cast<char>(b);
      if (escape_.size() == (command_ == '*' ? 4u : 3u)) {
        const auto n1 = static_cast<std::uint8_t>(escape_[escape_.size() - 2]);
        const auto n2 = static_cast<std::uint8_t>(escape_.back());
        count_ = n1 + 256L * n2;
        shown_ = "ESC ";
        shown_ += static_cast<char>(command_);
        shown_ += " bit image";
        end_escape({shown_});
        if (count_ > 0) state_ = State::kEscBlock;
      }
      return;
  }
  if (b == 13) {
    sink_.carriage_return();
    after_cr_ = true;
    return;
  }
  if (b == 10) {
    sink_.line_feed(after_cr);
    return;
  }
  if (b < 32 || b == 127) {
    control(b);
    return;
  }
  sink_.glyph(b);
}

void PrintoutReader::control(std::uint8_t b) {
  switch (b) {
    case 12:
      sink_.page_eject();
      return;
    case 9:
      sink_.tab();
      return;
    case kEsc:
      state_ = State::kEsc;
      escape_.clear();
      return;
    default:
      break;
  }
  const std::string_view known = control_name(b);
  if (known == "?") {
    shown_ = hex(b);
    sink_.code({shown_});
  } else {
    sink_.code({known, control_effect(b)});
  }
}

void PrintoutReader::escape_start(std::uint8_t b) {
  escape_.assign(1, static_cast<char>(b));
  command_ = b;
  state_ = State::kText;
  if (b >= 0x21 && b <= 0x2F && b != '-' && b != '!' && b != '+') {
    // ESC & l 0 H, ESC ( s 1 0 H ...; ESC * is both PCL (ESC * b 1 W ...) and
    // the Epson bit image ESC * m n1 n2, told apart by the next byte.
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
  CodeEffect effect = CodeEffect::kNone;
  if (b == 'E') effect = CodeEffect::kBoldOn;
  if (b == 'F') effect = CodeEffect::kBoldOff;
  end_escape({shown_bytes(escape_), effect});
}

void PrintoutReader::pcl(std::uint8_t b) {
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
    if (escape_.size() > kLongestPclValue) end_escape({shown_bytes(escape_)});
    return;
  }
  if (group_letter) return;  // a parameter that another one follows in the same group
  if (b >= 0x40 && b <= 0x5E) {
    pcl_command(b);
    return;
  }
  // Not PCL after all: the sequence ends before this byte, which is read again.
  escape_.pop_back();
  end_escape({shown_bytes(escape_)});
  byte(b);
}

void PrintoutReader::pcl_command(std::uint8_t b) {
  const std::string& sequence = escape_;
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
    sink_.page_eject();
    return;
  }
  long value = 0;
  if (sequence == "(s10H") {
    end_escape({kNormalPrint, CodeEffect::kPica});
  } else if (sequence == "&k2S") {
    end_escape({kCondensed, CodeEffect::kCondensed});
  } else if (sequence == "(s3B" || sequence == "(s0B") {
    shown_ = shown_bytes(sequence);
    end_escape({shown_, sequence[2] == '3' ? CodeEffect::kBoldOn : CodeEffect::kBoldOff});
  } else if (pcl_number(sequence, "&a", 'R', value)) {
    shown_ = shown_bytes(sequence);
    end_escape({shown_, CodeEffect::kRow, value});
  } else if (pcl_number(sequence, "&l", 'E', value)) {
    shown_ = shown_bytes(sequence);
    end_escape({shown_, CodeEffect::kTopMargin, value});
  } else {
    shown_ = shown_bytes(sequence);
    end_escape({shown_});
  }
  if (data > 0) {
    count_ = data;
    state_ = State::kPclData;
  }
}

void PrintoutReader::end_escape(const PrinterCode& code) {
  state_ = State::kText;
  sink_.code(code);
}

}  // namespace zam::printing
