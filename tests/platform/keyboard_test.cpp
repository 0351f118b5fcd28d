// Keyboard services over the headless backend: reading, typeahead and
// flushing, the lock keys, clock ticks and the tones a program plays.
#include <gtest/gtest.h>

#include "platform/headless/headless.hpp"
#include "platform/keys.hpp"
#include "platform/pc.hpp"

namespace zam::platform {
namespace {

class KeyboardTest : public ::testing::Test {
 protected:
  headless::HeadlessSession session;
  headless::HeadlessBackend& be = session.backend();
};

TEST_F(KeyboardTest, WaitKeyGivesCharacterAndScanCodeAndFoldsGreyKeys) {
  be.push_text("a");
  be.push_key(Key{0xE0, keys::kScanUp});  // grey Up of the enhanced keyboard
  be.push_key(Key{0xE0, 0});              // character 0xE0 itself (alpha) stays
  int ch = -1, scan = -1;
  WAIT_KEY(ch, scan);
  EXPECT_EQ(ch, 'a');
  EXPECT_EQ(scan, 30);
  WAIT_KEY(ch, scan);
  EXPECT_EQ(ch, 0);
  EXPECT_EQ(scan, keys::kScanUp);
  WAIT_KEY(ch, scan);
  EXPECT_EQ(ch, 0xE0);
  EXPECT_THROW(WAIT_KEY(ch, scan), headless::ScriptExhausted);
  EXPECT_GE(be.presents(), 3);  // the screen is brought up to date before each wait
}

TEST_F(KeyboardTest, PushTextUsesTheKeysUsualScanCodes) {
  struct Case {
    char ch;
    int scan;
  };
  const Case cases[] = {{'Q', 16},  {'m', 50},  {'1', 2},    {'0', 11}, {')', 11},   {' ', 57},
                        {'\r', 28}, {'\t', 15}, {'\x1b', 1}, {'/', 53}, {'\x08', 14}};
  for (const Case& c : cases) {
    EXPECT_EQ(keys::scan_code_for_char(static_cast<std::uint8_t>(c.ch)), c.scan) << c.ch;
  }
  EXPECT_EQ(keys::scan_code_for_char(0x9C), 0);
  EXPECT_EQ(keys::alt_key('I'), (Key{0, 23}));
  EXPECT_EQ(keys::alt_key('d'), (Key{0, 32}));
  EXPECT_EQ(keys::alt_key('1'), (Key{0, 120}));
  EXPECT_EQ(keys::alt_key('0'), (Key{0, 129}));
  EXPECT_EQ(keys::ctrl_key('t'), (Key{20, 20}));
}

TEST(KeyNames, EveryKindOfKeyIsNamedAsItsCapSays) {
  struct Case {
    Key key;
    const char* name;
  };
  const Case cases[] = {
      {keys::function_key(1), "F1"},
      {keys::function_key(10), "F10"},
      {{0, 84}, "Shift+F1"},
      {{0, 103}, "Ctrl+F10"},
      {{0, 107}, "Alt+F4"},
      {{0, 134}, "F12"},
      {{0, 140}, "Alt+F12"},
      {keys::alt_key('i'), "Alt+I"},
      {keys::alt_key('0'), "Alt+0"},
      {{0, 26}, "Alt+["},
      {keys::kCtrlEnd, "Ctrl+End"},
      {keys::kCtrlPgUp, "Ctrl+PgUp"},
      {{0, 152}, "Alt+Up"},
      {keys::kUp, "Up"},
      {keys::kDel, "Del"},
      {keys::kShiftTab, "Shift+Tab"},
      {{0, 165}, "Alt+Tab"},
      {{0, 28}, "Alt+Enter"},
      {{0, 14}, "Alt+Backspace"},
      {keys::kEnter, "Enter"},
      {keys::kEsc, "Esc"},
      {keys::kTab, "Tab"},
      {keys::kBackspace, "Backspace"},
      {keys::ctrl_key('t'), "Ctrl+T"},
      {{8, 35}, "Ctrl+H"},  // Ctrl+H is not the Backspace key, though its code is
      {{29, 27}, "Ctrl+]"},
      {{127, 14}, "Ctrl+Backspace"},
      {{' ', 57}, "Space"},
      {{'a', 30}, "a"},
      {{0, 0}, ""},
      {{0, 250}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(keys::key_name(c.key), c.name) << int(c.key.ch) << "/" << int(c.key.scan);
  }
}

TEST_F(KeyboardTest, FlushDropsTypeaheadButNotTheScript) {
  be.push_typeahead(keys::kEsc);
  be.push_text("y");
  EXPECT_TRUE(key_waiting());
  FLUSH_KEYBOARD();
  EXPECT_FALSE(key_waiting());  // the script is typed when the program waits
  int ch = 0, scan = 0;
  WAIT_KEY(ch, scan);
  EXPECT_EQ(ch, 'y');
}

TEST_F(KeyboardTest, PolledKeysArriveOnceTheProgramPauses) {
  be.push_keys({keys::kEnter});
  EXPECT_FALSE(key_waiting());
  WAIT_TICKS(1);
  EXPECT_TRUE(key_waiting());
  EXPECT_TRUE(key_waiting());  // looking does not take it
  int ch = 0, scan = 0;
  WAIT_KEY(ch, scan);
  EXPECT_EQ(ch, 13);
  EXPECT_EQ(be.keys_left(), 0u);
}

// Long work that only polls the keyboard (a printout checking for Esc) still
// shows what it drew before it started, but polling in a tight loop costs at
// most one update per clock tick.
TEST_F(KeyboardTest, PollingBringsTheScreenUpToDateOncePerTick) {
  WRITE_TEXT("Press Esc to stop", 12, 1, 15);
  EXPECT_FALSE(key_waiting());
  EXPECT_EQ(be.presented().at(12, 1).ch, 'P');

  WRITE_TEXT("Printing", 13, 1, 15);
  const int before = be.presents();
  for (int i = 0; i < 1000; ++i) key_waiting();
  EXPECT_EQ(be.presents(), before);  // the same tick: no new frame
  be.advance_ticks(1);
  EXPECT_FALSE(key_waiting());
  EXPECT_EQ(be.presents(), before + 1);
  EXPECT_EQ(be.presented().at(13, 1).ch, 'P');
}

TEST_F(KeyboardTest, EndlessPollingWithoutKeysFailsInsteadOfHanging) {
  EXPECT_THROW(
      {
        while (!key_waiting()) WAIT_TICKS(1);
      },
      headless::ScriptExhausted);
}

TEST_F(KeyboardTest, LockKeysKeepTheOtherBitsAndInsTogglesInsert) {
  int ins = 1, caps = 1, num = 1, scroll = 1;
  GET_LOCK_KEYS(ins, caps, num, scroll);
  EXPECT_EQ(ins, 0);
  EXPECT_EQ(caps, 0);
  set_lock_flags(0x03);  // shift bits, not ours to change
  SET_LOCK_KEYS(-1, 0, 5, 0);
  GET_LOCK_KEYS(ins, caps, num, scroll);
  EXPECT_EQ(ins, -1);
  EXPECT_EQ(caps, 0);
  EXPECT_EQ(num, -1);
  EXPECT_EQ(scroll, 0);
  EXPECT_EQ(lock_flags(), 0x80 | 0x20 | 0x03);

  be.push_key(keys::kIns);
  int ch = 0, scan = 0;
  WAIT_KEY(ch, scan);
  GET_LOCK_KEYS(ins, caps, num, scroll);
  EXPECT_EQ(ins, 0);  // the keyboard toggled it when Ins was pressed
}

TEST_F(KeyboardTest, WaitTicksCountsClockTicks) {
  const std::uint32_t start = tick_count();
  WAIT_TICKS(0);
  EXPECT_EQ(tick_count(), start);
  WAIT_TICKS(18);
  EXPECT_EQ(tick_count(), start + 18);
}

TEST_F(KeyboardTest, TonesAreRecordedInOrder) {
  const Tone alarm[] = {{75, 4}, {55, 5}};
  play_tones(alarm);
  ASSERT_EQ(be.tones().size(), 2u);
  EXPECT_EQ(be.tones()[1], (Tone{55, 5}));
}

TEST_F(KeyboardTest, StartProgramReportsTheBackendsStatus) {
  EXPECT_EQ(START_PROGRAM("ZAMTWO.EXE"), 0);
  be.set_start_result(2);
  EXPECT_EQ(START_PROGRAM("ZAM.EXE"), 2);
  EXPECT_EQ(be.started_programs(), (std::vector<std::string>{"ZAMTWO.EXE", "ZAM.EXE"}));
}

}  // namespace
}  // namespace zam::platform
