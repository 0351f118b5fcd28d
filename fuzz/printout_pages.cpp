// The printout reader of zam-lpt: any bytes give text a terminal can take (valid
// UTF-8, no control code but the line end), the same whatever pieces the
// bytes come in; and the page model of the PDF writer gives the same pages
// in any pieces, each character on the sheet, no line past its bounds.
#include "printing/printout_pages.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "printing/page_model.hpp"

namespace {

bool safe_utf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<std::uint8_t>(text[i]);
    std::size_t extra = 0;
    if (b < 0x80) {
      if ((b < 0x20 && b != '\n') || b == 0x7F) return false;
    } else if ((b & 0xE0) == 0xC0) {
      extra = 1;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3;
    } else {
      return false;
    }
    if (i + extra >= text.size()) return false;  // cut short
    for (std::size_t k = 1; k <= extra; ++k) {
      if ((static_cast<std::uint8_t>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += extra + 1;
  }
  return true;
}

std::string shown(std::string_view bytes, std::size_t piece, bool name_codes) {
  zam::printing::PrintoutPages pages(name_codes);
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += piece) {
    pages.feed(bytes.substr(i, piece));
    out += pages.take_output();
  }
  pages.finish();
  return out + pages.take_output();
}

// The pages' texts, and a trap when a page breaks the model's bounds.
std::vector<std::string> pages_of(std::string_view bytes, std::size_t piece) {
  constexpr int kRows = 20;
  std::vector<std::string> texts;
  zam::printing::PageBuilder builder(
      [&texts](const zam::printing::PrintedPage& page) {
        for (const auto& line : page.lines) {
          if (line.row < 0 || line.row >= kRows || line.chars.size() > 4096) __builtin_trap();
          for (const auto& c : line.chars) {
            if (c.x < 0 || c.code < 32 || c.code == 127) __builtin_trap();
          }
        }
        texts.push_back(page.text());
      },
      kRows);
  for (std::size_t i = 0; i < bytes.size(); i += piece) builder.feed(bytes.substr(i, piece));
  builder.finish();
  // Blank sheets at the end never left the printer.
  if (!texts.empty() && texts.back().find_first_not_of(" \n\xC2\xA0") == std::string::npos) __builtin_trap();
  return texts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t piece = size == 0 ? 1 : 1 + data[0] % 7;
  for (const bool name_codes : {true, false}) {
    const std::string whole = shown(bytes, size == 0 ? 1 : size, name_codes);
    if (!safe_utf8(whole)) __builtin_trap();
    if (shown(bytes, piece, name_codes) != whole) __builtin_trap();
  }
  const auto pages = pages_of(bytes, size == 0 ? 1 : size);
  for (const std::string& text : pages) {
    if (!safe_utf8(text)) __builtin_trap();
  }
  if (pages_of(bytes, piece) != pages) __builtin_trap();
  return 0;
}
