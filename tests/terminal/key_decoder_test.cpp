// The key decoder against the bytes real terminals send.
#include "platform/terminal/key_decoder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys.hpp"

namespace zam::terminal {
namespace {

using platform::Key;
namespace keys = platform::keys;

std::vector<Key> decode_all(std::string_view bytes) {
  return decode_keys(bytes, true).keys;
}

struct Case {
  const char* what;
  std::string bytes;
  Key key;
};

TEST(KeyDecoder, SequencesOfTheCommonTerminals) {
  const Case cases[] = {
      // Plain keys and control codes.
      {"a", "a", {'a', 30}},
      {"Z", "Z", {'Z', 44}},
      {"space", " ", {' ', 57}},
      {"Enter", "\r", keys::kEnter},
      {"Tab", "\t", keys::kTab},
      {"Backspace DEL", "\x7f", keys::kBackspace},
      {"Backspace BS", "\x08", keys::kBackspace},
      {"Ctrl+T", "\x14", {20, 20}},
      {"Ctrl+Y", "\x19", {25, 21}},
      {"Ctrl+Q", "\x11", {17, 16}},
      {"Ctrl+V", "\x16", {22, 47}},
      // Alt as an ESC prefix.
      {"Alt+I", "\x1bi", {0, 23}},
      {"Alt+D",
       "\x1b"
       "D",
       {0, 32}},
      {"Alt+1",
       "\x1b"
       "1",
       {0, 120}},
      {"Alt+9",
       "\x1b"
       "9",
       {0, 128}},
      {"Alt+0",
       "\x1b"
       "0",
       {0, 129}},
      {"Alt+Tab", "\x1b\t", {0, 165}},
      {"Alt+Enter", "\x1b\r", {0, 28}},
      {"Alt+Backspace BS", "\x1b\x08", {0, 14}},
      {"Alt+Backspace DEL", "\x1b\x7f", {0, 14}},
      {"Ctrl+Alt+D", "\x1b\x04", {0, 32}},
      // xterm / tmux.
      {"Up", "\x1b[A", keys::kUp},
      {"Down", "\x1b[B", keys::kDown},
      {"Right", "\x1b[C", keys::kRight},
      {"Left", "\x1b[D", keys::kLeft},
      {"Home", "\x1b[H", keys::kHome},
      {"End", "\x1b[F", keys::kEnd},
      {"Home 1~", "\x1b[1~", keys::kHome},
      {"End 4~", "\x1b[4~", keys::kEnd},
      {"Ins", "\x1b[2~", keys::kIns},
      {"Del", "\x1b[3~", keys::kDel},
      {"PgUp", "\x1b[5~", keys::kPgUp},
      {"PgDn", "\x1b[6~", keys::kPgDn},
      {"F1", "\x1bOP", keys::function_key(1)},
      {"F4", "\x1bOS", keys::function_key(4)},
      {"F5", "\x1b[15~", keys::function_key(5)},
      {"F6", "\x1b[17~", keys::function_key(6)},
      {"F10", "\x1b[21~", keys::function_key(10)},
      {"Ctrl+Left", "\x1b[1;5D", keys::kCtrlLeft},
      {"Ctrl+Right", "\x1b[1;5C", keys::kCtrlRight},
      {"Ctrl+End", "\x1b[1;5F", keys::kCtrlEnd},
      {"Ctrl+Home", "\x1b[1;5H", keys::kCtrlHome},
      {"Ctrl+PgUp", "\x1b[5;5~", keys::kCtrlPgUp},
      {"Ctrl+PgDn", "\x1b[6;5~", keys::kCtrlPgDn},
      {"Shift+Tab", "\x1b[Z", keys::kShiftTab},
      {"Shift+Up is Up", "\x1b[1;2A", keys::kUp},
      {"Shift+F1", "\x1b[1;2P", {0, 84}},
      {"Ctrl+F10", "\x1b[21;5~", {0, 103}},
      {"Alt+F4", "\x1b[1;3S", {0, 107}},
      {"Alt+Up", "\x1b[1;3A", {0, 152}},
      {"F11", "\x1b[23~", {0, 133}},
      {"F12", "\x1b[24~", {0, 134}},
      {"CSI u Alt+i", "\x1b[105;3u", {0, 23}},
      // rxvt.
      {"rxvt Home", "\x1b[7~", keys::kHome},
      {"rxvt End", "\x1b[8~", keys::kEnd},
      {"rxvt Ctrl+Left", "\x1bOd", keys::kCtrlLeft},
      {"rxvt Ctrl+Right", "\x1bOc", keys::kCtrlRight},
      {"rxvt Ctrl+End", "\x1b[8^", keys::kCtrlEnd},
      {"rxvt Ctrl+PgUp", "\x1b[5^", keys::kCtrlPgUp},
      {"rxvt Ctrl+PgDn", "\x1b[6^", keys::kCtrlPgDn},
      {"rxvt Shift+Left", "\x1b[d", keys::kLeft},
      {"rxvt F1", "\x1b[11~", keys::function_key(1)},
      {"rxvt Shift+F3", "\x1b[25~", {0, 86}},
      {"rxvt Alt+Up", "\x1b\x1b[A", {0, 152}},
      // PuTTY.
      {"PuTTY Ctrl+Left", "\x1bOD", keys::kCtrlLeft},
      {"PuTTY Ctrl+Right", "\x1bOC", keys::kCtrlRight},
      {"PuTTY F4", "\x1b[14~", keys::function_key(4)},
      // Linux console.
      {"console F1", "\x1b[[A", keys::function_key(1)},
      {"console F5", "\x1b[[E", keys::function_key(5)},
      // Typed UTF-8 into code page 437.
      {"pound", "\xc2\xa3", {0x9C, 0}},
      {"e acute", "\xc3\xa9", {0x82, 0}},
      {"double line", "\xe2\x95\x90", {0xCD, 0}},
      {"Esc alone", "\x1b", keys::kEsc},
  };
  for (const Case& c : cases) {
    const std::vector<Key> got = decode_all(c.bytes);
    ASSERT_EQ(got.size(), 1u) << c.what;
    EXPECT_EQ(got[0], c.key) << c.what << ": got " << int(got[0].ch) << "/" << int(got[0].scan);
  }
}

TEST(KeyDecoder, CharactersTheCodePageLacksAreDropped) {
  EXPECT_TRUE(decode_all("\xe2\x82\xac").empty());  // euro sign
  EXPECT_TRUE(decode_all("\xff").empty());          // not UTF-8 at all
  EXPECT_EQ(decode_all("\xe2\x82\xac"
                       "a")
                .size(),
            1u);
}

// The PC's pictures of the control codes, pasted or typed as text, are not the
// keys whose codes they share: a pasted arrow is no Esc, a note no Enter.
TEST(KeyDecoder, PicturesOfControlCodesAreDroppedNotTakenAsKeys) {
  // bullet (7), note (13), left arrow (27), pilcrow (20), as UTF-8 and as CSI u.
  for (const std::string text :
       {"\xe2\x80\xa2", "\xe2\x99\xaa", "\xe2\x86\x90", "\xc2\xb6", "\x1b[8592u", "\x1b[9834u"}) {
    EXPECT_TRUE(decode_all(text).empty()) << text;
  }
  EXPECT_EQ(decode_all("\xe2\x86\x90 \xe2\x99\xaa"
                       "a"),
            (std::vector<Key>{{' ', 57}, {'a', 30}}));
  EXPECT_EQ(decode_all("\xe2\x8c\x82"), (std::vector<Key>{{0x7F, 0}}));  // the house (127) is a character
}

TEST(KeyDecoder, UnfinishedSequencesWaitForMoreUnlessTimeIsUp) {
  for (const std::string part : {"\x1b", "\x1b[", "\x1b[1;5", "\x1bO", "\xc2", "\x1b\x1b"}) {
    const DecodedKeys waiting = decode_keys(part, false);
    EXPECT_TRUE(waiting.keys.empty()) << part.size();
    EXPECT_EQ(waiting.consumed, 0u);
  }
  const DecodedKeys mixed = decode_keys("ab\x1b[1;", false);
  EXPECT_EQ(mixed.keys.size(), 2u);
  EXPECT_EQ(mixed.consumed, 2u);

  // After the lone-Esc delay: Esc, Alt+[ and Alt+O, fragments dropped.
  EXPECT_EQ(decode_all("\x1b["), (std::vector<Key>{{0, 26}}));
  EXPECT_EQ(decode_all("\x1bO"), (std::vector<Key>{{0, 24}}));
  EXPECT_TRUE(decode_all("\x1b[1;").empty());
  EXPECT_EQ(decode_all("\x1b\x1b"), (std::vector<Key>{keys::kEsc, keys::kEsc}));
}

TEST(KeyDecoder, RunsOfKeysAndNoiseDecodeInOrder) {
  const std::vector<Key> got = decode_all("x\x1b[A\x1b[99~\x1b[?1;2c\x1bOPy\x1b[1;5D");
  const std::vector<Key> want{{'x', 45}, keys::kUp, keys::function_key(1), {'y', 21}, keys::kCtrlLeft};
  EXPECT_EQ(got, want);

  // An endless parameter run is noise, not a hang or a crash. A sequence that
  // has no final byte within 32 bytes is cut there, however the reads split
  // it, so the decoder never waits on more than that.
  const std::string flood = "\x1b[" + std::string(500, '1') + "A" + "q";
  const std::vector<Key> flooded = decode_all(flood);
  ASSERT_EQ(flooded.size(), 500u - 30u + 2u);
  EXPECT_EQ(flooded.front(), (Key{'1', 2}));
  EXPECT_EQ(flooded.back(), (Key{'q', 16}));
  const DecodedKeys waiting = decode_keys(flood.substr(0, 200), false);
  EXPECT_EQ(waiting.consumed, 200u);
  EXPECT_EQ(decode_keys(flood.substr(0, 31), false).consumed, 0u);
  EXPECT_EQ(decode_keys("\x1b[" + std::string(40, ' ') + "A", false).keys.size(), 11u);
}

}  // namespace
}  // namespace zam::terminal
