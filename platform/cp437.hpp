// Code page 437, the character set of the screen, the data files and the
// printers, and its way to and from Unicode at the terminal boundary.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zam::platform {

// The glyph a byte shows (0x01-0x1F and 0x7F are the PC's pictures; 0x00 is a blank).
char32_t cp437_to_unicode(std::uint8_t byte);
// The byte that shows a code point, or -1 when the code page has no such character.
int unicode_to_cp437(char32_t code_point);

void append_utf8(std::string& out, char32_t code_point);
void append_cp437_as_utf8(std::string& out, std::uint8_t byte);
std::string cp437_to_utf8(std::string_view text);

// UTF-8 text (as typed in a shell) in code page 437. Fails for bytes that are
// not UTF-8 (kNotUtf8) and for a character the code page does not have
// (kNoCp437Form); out then holds the text before it.
enum class Utf8Conversion { kDone, kNotUtf8, kNoCp437Form };
Utf8Conversion utf8_to_cp437(std::string_view utf8, std::string& out);

}  // namespace zam::platform
