// The code page table against the C library's converter and the shipped table.
#include "platform/cp437.hpp"

#include <gtest/gtest.h>
#include <iconv.h>

#include <fstream>
#include <sstream>
#include <string>

namespace zam::platform {
namespace {

std::string iconv_cp437(std::uint8_t byte) {
  iconv_t cd = iconv_open("UTF-8", "CP437");
  if (cd == reinterpret_cast<iconv_t>(-1)) return "";
  char in[1] = {static_cast<char>(byte)};
  char out[8] = {};
  char* inp = in;
  char* outp = out;
  std::size_t in_left = 1, out_left = sizeof out;
  const std::size_t r = iconv(cd, &inp, &in_left, &outp, &out_left);
  iconv_close(cd);
  if (r == static_cast<std::size_t>(-1)) return "";
  return std::string(out, static_cast<std::size_t>(outp - out));
}

TEST(Cp437, AgreesWithIconvForPrintableAndHighBytes) {
  if (iconv_cp437('A').empty()) GTEST_SKIP() << "iconv has no CP437 here";
  for (int b = 0x20; b <= 0xFF; ++b) {
    if (b == 0x7F) continue;
    std::string ours;
    append_cp437_as_utf8(ours, static_cast<std::uint8_t>(b));
    EXPECT_EQ(ours, iconv_cp437(static_cast<std::uint8_t>(b))) << "byte " << b;
  }
}

TEST(Cp437, MatchesTheShippedTableAndMapsBack) {
  std::ifstream table(ZAM_SOURCE_DIR "/data/cp437-unicode.txt");
  ASSERT_TRUE(table) << "data/cp437-unicode.txt is missing from the tree";
  std::string line;
  int rows = 0;
  while (std::getline(table, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string byte_text, code_text;
    fields >> byte_text >> code_text;
    const auto byte = static_cast<std::uint8_t>(std::stoul(byte_text, nullptr, 16));
    const auto code = static_cast<char32_t>(std::stoul(code_text.substr(2), nullptr, 16));
    EXPECT_EQ(cp437_to_unicode(byte), code) << byte_text;
    if (byte != 0) {
      EXPECT_EQ(unicode_to_cp437(code), byte) << byte_text;
    }
    ++rows;
  }
  EXPECT_EQ(rows, 256);
}

TEST(Cp437, TheWayBack) {
  EXPECT_EQ(unicode_to_cp437(U' '), 0x20);
  EXPECT_EQ(unicode_to_cp437(U'\u2550'), 0xCD);
  EXPECT_EQ(unicode_to_cp437(U'\u00A3'), 0x9C);
  EXPECT_EQ(unicode_to_cp437(U'\u20AC'), -1);  // no euro sign in the code page
  EXPECT_EQ(cp437_to_utf8("\xC9\xCD"), "\u2554\u2550");
}

// Typed UTF-8 text to code page 437: every byte's glyph comes back as the
// byte; malformed UTF-8 and characters the code page lacks are told apart.
TEST(Cp437, Utf8TextToTheCodePage) {
  std::string all;
  for (int byte = 1; byte < 256; ++byte) all.push_back(static_cast<char>(byte));
  std::string back;
  ASSERT_EQ(utf8_to_cp437(cp437_to_utf8(all), back), Utf8Conversion::kDone);
  EXPECT_EQ(back, all);
  EXPECT_EQ(utf8_to_cp437("a\nb\r", back), Utf8Conversion::kDone);  // line breaks stay themselves
  EXPECT_EQ(back, "a\nb\r");
  struct Case {
    const char* utf8;
    Utf8Conversion result;
  };
  for (const Case c :
       {Case{"\xE2\x82\xAC", Utf8Conversion::kNoCp437Form},                                // the euro sign
        Case{"\t", Utf8Conversion::kNoCp437Form}, Case{"\xC3", Utf8Conversion::kNotUtf8},  // cut short
        Case{"\xC0\xA0", Utf8Conversion::kNotUtf8},          // an overlong blank
        Case{"\xED\xA0\x80", Utf8Conversion::kNotUtf8},      // a surrogate
        Case{"\xF4\x90\x80\x80", Utf8Conversion::kNotUtf8},  // past U+10FFFF
        Case{"\x9C", Utf8Conversion::kNotUtf8}}) {           // a code page byte, not UTF-8
    EXPECT_EQ(utf8_to_cp437(c.utf8, back), c.result) << c.utf8;
  }
}

}  // namespace
}  // namespace zam::platform
