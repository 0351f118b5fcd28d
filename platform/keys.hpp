// Scan codes of the PC keyboard that the programs test, as the BIOS reports them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/pc.hpp"

namespace zam::platform::keys {

inline constexpr std::uint8_t kScanEsc = 1;
inline constexpr std::uint8_t kScanBackspace = 14;
inline constexpr std::uint8_t kScanTab = 15;
inline constexpr std::uint8_t kScanEnter = 28;
inline constexpr std::uint8_t kScanF1 = 59;  // F1..F10 are 59..68
inline constexpr std::uint8_t kScanF5 = 63;
inline constexpr std::uint8_t kScanF10 = 68;
inline constexpr std::uint8_t kScanHome = 71;
inline constexpr std::uint8_t kScanUp = 72;
inline constexpr std::uint8_t kScanPgUp = 73;
inline constexpr std::uint8_t kScanLeft = 75;
inline constexpr std::uint8_t kScanRight = 77;
inline constexpr std::uint8_t kScanEnd = 79;
inline constexpr std::uint8_t kScanDown = 80;
inline constexpr std::uint8_t kScanPgDn = 81;
inline constexpr std::uint8_t kScanIns = 82;
inline constexpr std::uint8_t kScanDel = 83;
inline constexpr std::uint8_t kScanShiftTab = 15;  // with character 0
inline constexpr std::uint8_t kScanCtrlLeft = 115;
inline constexpr std::uint8_t kScanCtrlRight = 116;
inline constexpr std::uint8_t kScanCtrlEnd = 117;
inline constexpr std::uint8_t kScanCtrlPgDn = 118;
inline constexpr std::uint8_t kScanCtrlHome = 119;
inline constexpr std::uint8_t kScanAltDigit1 = 120;  // Alt+1..Alt+0 are 120..129
inline constexpr std::uint8_t kScanCtrlPgUp = 132;

inline constexpr Key kEnter{13, kScanEnter};
inline constexpr Key kEsc{27, kScanEsc};
inline constexpr Key kTab{9, kScanTab};
inline constexpr Key kBackspace{8, kScanBackspace};
inline constexpr Key extended(std::uint8_t scan) {
  return Key{0, scan};
}
inline constexpr Key function_key(int n) {
  return Key{0, static_cast<std::uint8_t>(kScanF1 + n - 1)};
}
inline constexpr Key kUp = extended(kScanUp);
inline constexpr Key kDown = extended(kScanDown);
inline constexpr Key kLeft = extended(kScanLeft);
inline constexpr Key kRight = extended(kScanRight);
inline constexpr Key kHome = extended(kScanHome);
inline constexpr Key kEnd = extended(kScanEnd);
inline constexpr Key kPgUp = extended(kScanPgUp);
inline constexpr Key kPgDn = extended(kScanPgDn);
inline constexpr Key kIns = extended(kScanIns);
inline constexpr Key kDel = extended(kScanDel);

inline constexpr std::uint8_t kScanAltDigit0 = 129;
inline constexpr std::uint8_t kScanF11 = 133;
inline constexpr std::uint8_t kScanF12 = 134;
inline constexpr std::uint8_t kScanShiftF1 = 84;    // Shift+F1..F10 are 84..93
inline constexpr std::uint8_t kScanCtrlF1 = 94;     // Ctrl+F1..F10 are 94..103
inline constexpr std::uint8_t kScanAltF1 = 104;     // Alt+F1..F10 are 104..113
inline constexpr std::uint8_t kScanShiftF11 = 135;  // Shift+F11, F12 are 135, 136
inline constexpr std::uint8_t kScanCtrlF11 = 137;   // Ctrl+F11, F12 are 137, 138
inline constexpr std::uint8_t kScanAltF11 = 139;    // Alt+F11, F12 are 139, 140
inline constexpr std::uint8_t kScanAltMinus = 130;
inline constexpr std::uint8_t kScanAltEquals = 131;
inline constexpr std::uint8_t kScanCtrlUp = 141;
inline constexpr std::uint8_t kScanCtrlDown = 145;
inline constexpr std::uint8_t kScanCtrlIns = 146;
inline constexpr std::uint8_t kScanCtrlDel = 147;
// The grey cursor block with Alt (enhanced keyboard), and Alt+Tab.
inline constexpr std::uint8_t kScanAltHome = 151;
inline constexpr std::uint8_t kScanAltUp = 152;
inline constexpr std::uint8_t kScanAltPgUp = 153;
inline constexpr std::uint8_t kScanAltLeft = 155;
inline constexpr std::uint8_t kScanAltRight = 157;
inline constexpr std::uint8_t kScanAltEnd = 159;
inline constexpr std::uint8_t kScanAltDown = 160;
inline constexpr std::uint8_t kScanAltPgDn = 161;
inline constexpr std::uint8_t kScanAltIns = 162;
inline constexpr std::uint8_t kScanAltDel = 163;
inline constexpr std::uint8_t kScanAltTab = 165;

inline constexpr Key kShiftTab = extended(kScanShiftTab);
inline constexpr Key kCtrlLeft = extended(kScanCtrlLeft);
inline constexpr Key kCtrlRight = extended(kScanCtrlRight);
inline constexpr Key kCtrlEnd = extended(kScanCtrlEnd);
inline constexpr Key kCtrlHome = extended(kScanCtrlHome);
inline constexpr Key kCtrlPgUp = extended(kScanCtrlPgUp);
inline constexpr Key kCtrlPgDn = extended(kScanCtrlPgDn);

// The scan code of the key that types character ch on a US keyboard (letters,
// digits, punctuation, space, and the control codes as Ctrl+key, Enter, Tab,
// Backspace, Esc); 0 for characters no key types (codes above 127).
std::uint8_t scan_code_for_char(std::uint8_t ch);
// The keystroke that types ch: {ch, scan_code_for_char(ch)}.
inline Key key_for_char(std::uint8_t ch) {
  return Key{ch, scan_code_for_char(ch)};
}
// The scan code of a letter key (A..Z or a..z), 0 for anything else; Alt+letter
// and Ctrl+letter give it too.
std::uint8_t letter_scan_code(char letter);
// Alt+letter and Alt+digit as the BIOS reports them (character 0).
Key alt_key(char letter_or_digit);
// Ctrl+letter: character 1..26 with the letter's scan code.
Key ctrl_key(char letter);

// The key as its cap and modifiers name it ("F1", "Alt+I", "Ctrl+End",
// "Enter", "Ctrl+T", "Shift+Tab"); a character key is the character itself
// ("a", "Space"); empty for a pair no key of the PC gives.
std::string key_name(Key key);

}  // namespace zam::platform::keys
