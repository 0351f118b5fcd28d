// HOST.CNF warnings are written to the user's terminal: whatever bytes the file
// holds, a warning must never carry a control sequence that would clear,
// move or recolour that terminal, and an overlong line is cut.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/host/host_config.hpp"

namespace {

bool has_terminal_control(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) return true;
    if (byte == 0xC2 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9F) return true;  // a C1 control in UTF-8
    }
    if (byte >= 0x80 && byte <= 0x9F && (i == 0 || static_cast<unsigned char>(text[i - 1]) < 0x80))
      return true;
  }
  return false;
}

TEST(RobustnessHostConfig, WarningsShowControlBytesEscaped) {
  struct Case {
    std::string line;
    std::string shown;  // what the warning must hold instead of the raw bytes
  };
  const Case cases[] = {
      {"SOUND = \x1b[2J\x1b[31mLOUD\n", "\\x1B[2J\\x1B[31mLOUD"},
      {"\x1b]0;title\x07 = 1\n", "\\x1B]0;title\\x07"},
      {"LPT1 = WEIRD\x9b"
       "2J\n",
       "WEIRD\\x9B2J"},
      {"BLINK = \xc2\x9b"
       "31m\n",
       "\\xC2\\x9B31m"},
      {"no equals sign \x08\x08\x7f\n", "no equals sign \\x08\\x08\\x7F"},
  };
  for (const Case& c : cases) {
    const zam::platform::HostConfig config = zam::platform::parse_host_config(c.line, "/pkg");
    ASSERT_EQ(config.warnings.size(), 1u) << c.line;
    EXPECT_FALSE(has_terminal_control(config.warnings[0])) << config.warnings[0];
    EXPECT_NE(config.warnings[0].find(c.shown), std::string::npos) << config.warnings[0];
  }
}

TEST(RobustnessHostConfig, OverlongValueIsCutInItsWarning) {
  const std::string line = "SOUND = " + std::string(5000, 'K') + "\n";
  const zam::platform::HostConfig config = zam::platform::parse_host_config(line, "/pkg");
  ASSERT_EQ(config.warnings.size(), 1u);
  EXPECT_LT(config.warnings[0].size(), 200u);
  EXPECT_NE(config.warnings[0].find("KKK..."), std::string::npos);
}

TEST(RobustnessHostConfig, PlainTextAndUtf8StayAsWritten) {
  const zam::platform::HostConfig config =
      zam::platform::parse_host_config("SOUND = M\xc3\xbcller ok\n", "/pkg");
  ASSERT_EQ(config.warnings.size(), 1u);
  EXPECT_NE(config.warnings[0].find("\"M\xc3\xbcller ok\""), std::string::npos) << config.warnings[0];
}

}  // namespace
