// Code page 437 and Unicode: the PC glyph of every byte (0x01-0x1F and 0x7F
// are the PC's pictures, 0x00 shows as a blank) and the way back for typed text.
#include "platform/cp437.hpp"

#include <algorithm>
#include <array>

namespace zam::platform {

namespace {

// Indexed by the byte itself, so the order of the entries must not change. U+0020 is the one code
// point that stands here twice, at 0x00 and 0x20.
constexpr std::array<char32_t, 256> kGlyphs{{
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640,
    0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191, 0x2193,
    0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026,
    0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F, 0x0030, 0x0031, 0x0032, 0x0033,
    0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F, 0x0040,
    0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047, 0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D,
    0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A,
    0x005B, 0x005C, 0x005D, 0x005E, 0x005F, 0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074,
    0x0075, 0x0076, 0x0077, 0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC,
    0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4,
    0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF,
    0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561,
    0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C,
    0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584,
    0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398,
    0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7,
    0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
}};

struct Reverse {
  char32_t code_point;
  std::uint8_t byte;
};

// Sorted by code point for the way back. U+0020 belongs to the blank 0x20
// (not to 0x00, which only shows as one).
std::array<Reverse, 256> make_reverse() {
  std::array<Reverse, 256> table{};
  for (std::size_t i = 0; i < 256; ++i) table[i] = Reverse{kGlyphs[i], static_cast<std::uint8_t>(i)};
  // The tie rule is what makes the order of the two U+0020 entries certain, since std::sort alone
  // does not keep equal elements in their first order.
  std::sort(table.begin(), table.end(), [](const Reverse& a, const Reverse& b) {
    return a.code_point != b.code_point ? a.code_point < b.code_point : a.byte > b.byte;
  });
  return table;
}

const std::array<Reverse, 256>& reverse_table() {
  // Built and sorted on the first call, then shared by later ones; the language runs this
  // initialisation only once.
  static const std::array<Reverse, 256> table = make_reverse();
  return table;
}

}  // namespace

char32_t cp437_to_unicode(std::uint8_t byte) {
  return kGlyphs[byte];
}

int unicode_to_cp437(char32_t code_point) {
  const auto& table = reverse_table();
  // The search gives the first entry that is not below the code point, which need not be a match.
  // U+20AC, for example, lands on the entry for U+2190, so the test below must compare again and
  // give -1.
  const auto it = std::lower_bound(table.begin(), table.end(), code_point,
                                   [](const Reverse& r, char32_t cp) { return r.code_point < cp; });
  if (it == table.end() || it->code_point != code_point) return -1;
  return it->byte;  // equal code points sort the larger byte first: U+0020 gives 0x20
}

void append_utf8(std::string& out, char32_t code_point) {
  // The size of the code point picks the length of one to four bytes. U+00E9 takes two: 0xC0 | 3
  // is 0xC3 and 0x80 | 0x29 is 0xA9. The value itself is not checked, so the caller must pass a
  // real code point.
  if (code_point < 0x80) {
    out.push_back(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else if (code_point < 0x10000) {
    // The top 4 bits go into the lead byte and 6 bits into each one after it: U+2592 becomes E2 96
    // 92.
    out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else {
    // The glyph table has nothing this high, so only code points from other callers of append_utf8
    // get here.
    out.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
}

void append_cp437_as_utf8(std::string& out, std::uint8_t byte) {
  append_utf8(out, kGlyphs[byte]);
}

std::string cp437_to_utf8(std::string_view text) {
  std::string out;
  // Table glyphs lie below U+10000 and need at most three bytes each, so the string does not have
  // to grow in the loop.
  out.reserve(text.size() * 3);
  // A plain char may be signed; without the cast to an unsigned byte, codes from 0x80 up could
  // turn negative.
  for (const char c : text) append_cp437_as_utf8(out, static_cast<std::uint8_t>(c));
  return out;
}

namespace {

// The code point of the UTF-8 sequence at text[at], moving at past it; false
// for a malformed, overlong or surrogate sequence.
bool next_code_point(std::string_view text, std::size_t& at, char32_t& code_point) {
  // The caller must make sure that at is inside the text, as this read is not checked.
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  // The smallest code point that needs a sequence of this length; anything lower was written
  // longer than necessary.
  char32_t lowest = 0;
  if (lead < 0x80) {
    code_point = lead;
    ++at;
    return true;
  }
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    code_point = lead & 0x1Fu;
    lowest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    code_point = lead & 0x0Fu;
    lowest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    code_point = lead & 0x07u;
    lowest = 0x10000;
  } else {
    // A continuation byte (0x80-0xBF) or 0xF8-0xFF cannot begin a sequence.
    return false;
  }
  // A sequence cut off by the end of the text fails here, before the loop reads past it. The
  // subtraction cannot wrap, because at is below the size.
  if (text.size() - at < length) return false;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return false;
    // Each continuation byte adds 6 low bits: for C3 A9 the lead leaves 3, and 3 << 6 | 0x29 gives
    // 0xE9.
    code_point = (code_point << 6) | (next & 0x3Fu);
  }
  // C0 AF, for example, decodes to 0x2F, which is below 0x80 and therefore refused as overlong.
  if (code_point < lowest || code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF))
    return false;
  // The position moves only once the sequence has passed every check; after a failure it still
  // points at the lead byte.
  at += length;
  return true;
}

}  // namespace

Utf8Conversion utf8_to_cp437(std::string_view utf8, std::string& out) {
  // Earlier contents are dropped even when the conversion then fails on the first character.
  out.clear();
  std::size_t at = 0;
  while (at < utf8.size()) {
    char32_t code_point = 0;
    if (!next_code_point(utf8, at, code_point)) return Utf8Conversion::kNotUtf8;
    // A line break stays itself, so that a caller can tell it from a character the code page lacks.
    const int byte = code_point == U'\n' || code_point == U'\r' ? static_cast<int>(code_point)
                                                                : unicode_to_cp437(code_point);
    // The lowest code point in the table is U+0020, so control characters other than the two line
    // breaks stop the conversion here. A tab gives kNoCp437Form, although byte 0x09 has a glyph.
    if (byte < 0) return Utf8Conversion::kNoCp437Form;
    out.push_back(static_cast<char>(byte));
  }
  return Utf8Conversion::kDone;
}

}  // namespace zam::platform
