// Scan codes of the US PC keyboard for the characters its keys type.
#include "platform/keys.hpp"

#include <array>

namespace zam::platform::keys {

namespace {

// Row by row, the keys of the main block with their scan codes: the unshifted
// and the shifted character of each.
struct KeyCap {
  char plain;
  char shifted;
  std::uint8_t scan;
};

// With the space these 94 characters cover all of printable ASCII. Scan codes 14, 15, 28, 29 and
// 42 are left out because those keys type no printable character. No scan code occurs twice, so a
// lookup by scan has one answer.
constexpr std::array<KeyCap, 47> kKeyCaps{{
    {'1', '!', 2},   {'2', '@', 3},  {'3', '#', 4},  {'4', '$', 5},  {'5', '%', 6},   {'6', '^', 7},
    {'7', '&', 8},   {'8', '*', 9},  {'9', '(', 10}, {'0', ')', 11}, {'-', '_', 12},  {'=', '+', 13},
    {'q', 'Q', 16},  {'w', 'W', 17}, {'e', 'E', 18}, {'r', 'R', 19}, {'t', 'T', 20},  {'y', 'Y', 21},
    {'u', 'U', 22},  {'i', 'I', 23}, {'o', 'O', 24}, {'p', 'P', 25}, {'[', '{', 26},  {']', '}', 27},
    {'a', 'A', 30},  {'s', 'S', 31}, {'d', 'D', 32}, {'f', 'F', 33}, {'g', 'G', 34},  {'h', 'H', 35},
    {'j', 'J', 36},  {'k', 'K', 37}, {'l', 'L', 38}, {';', ':', 39}, {'\'', '"', 40}, {'`', '~', 41},
    {'\\', '|', 43}, {'z', 'Z', 44}, {'x', 'X', 45}, {'c', 'C', 46}, {'v', 'V', 47},  {'b', 'B', 48},
    {'n', 'N', 49},  {'m', 'M', 50}, {',', '<', 51}, {'.', '>', 52}, {'/', '?', 53},
}};

// Kept out of kKeyCaps, so cap_of_scan finds nothing for it and key_name has to name the space
// itself.
constexpr std::uint8_t kScanSpace = 57;

// Fills the table in layers whose order matters: the printable characters first, then codes 1 to
// 26 copied from the letters, then the exceptions that overwrite some of those copies. In the end
// each of the 128 entries holds a scan code other than 0.
constexpr std::array<std::uint8_t, 128> make_table() {
  std::array<std::uint8_t, 128> table{};
  for (const KeyCap& cap : kKeyCaps) {
    table[static_cast<std::uint8_t>(cap.plain)] = cap.scan;
    table[static_cast<std::uint8_t>(cap.shifted)] = cap.scan;
  }
  table[' '] = kScanSpace;
  // Control codes: Ctrl+letter keeps the letter's scan code, except the codes
  // that have keys of their own.
  for (int c = 1; c <= 26; ++c)
    table[static_cast<std::size_t>(c)] = table[static_cast<std::size_t>('a' + c - 1)];
  table[0] = 3;  // Ctrl+2
  table[8] = kScanBackspace;
  table[9] = kScanTab;
  table[13] = kScanEnter;
  table[27] = kScanEsc;
  table[28] = 43;               // Ctrl+Backslash
  table[29] = 27;               // Ctrl+]
  table[30] = 7;                // Ctrl+6
  table[31] = 12;               // Ctrl+-
  table[127] = kScanBackspace;  // Ctrl+Backspace
  return table;
}

constexpr std::array<std::uint8_t, 128> kScanOfChar = make_table();

// The unshifted character of the main-block key with this scan code, 0 if none.
char cap_of_scan(std::uint8_t scan) {
  // Gives the unshifted character, so a caller that builds a name passes letters through
  // upper_cap.
  for (const KeyCap& cap : kKeyCaps) {
    if (cap.scan == scan) return cap.plain;
  }
  return 0;
}

std::string upper_cap(char cap) {
  // Only a to z change; a digit or a sign such as ; is its own cap.
  return std::string(1, cap >= 'a' && cap <= 'z' ? static_cast<char>(cap - 'a' + 'A') : cap);
}

std::string f_key(int n) {
  return "F" + std::to_string(n);
}

// The keys that only come with character 0 (the extended codes).
std::string extended_name(std::uint8_t scan) {
  struct Named {
    std::uint8_t scan;
    const char* name;
  };
  static constexpr Named kNames[] = {
      {kScanUp, "Up"},
      {kScanDown, "Down"},
      {kScanLeft, "Left"},
      {kScanRight, "Right"},
      {kScanHome, "Home"},
      {kScanEnd, "End"},
      {kScanPgUp, "PgUp"},
      {kScanPgDn, "PgDn"},
      {kScanIns, "Ins"},
      {kScanDel, "Del"},
      {kScanShiftTab, "Shift+Tab"},
      {kScanCtrlLeft, "Ctrl+Left"},
      {kScanCtrlRight, "Ctrl+Right"},
      {kScanCtrlEnd, "Ctrl+End"},
      {kScanCtrlPgDn, "Ctrl+PgDn"},
      {kScanCtrlHome, "Ctrl+Home"},
      {kScanCtrlPgUp, "Ctrl+PgUp"},
      {kScanCtrlUp, "Ctrl+Up"},
      {kScanCtrlDown, "Ctrl+Down"},
      {kScanCtrlIns, "Ctrl+Ins"},
      {kScanCtrlDel, "Ctrl+Del"},
      {kScanAltHome, "Alt+Home"},
      {kScanAltUp, "Alt+Up"},
      {kScanAltPgUp, "Alt+PgUp"},
      {kScanAltLeft, "Alt+Left"},
      {kScanAltRight, "Alt+Right"},
      {kScanAltEnd, "Alt+End"},
      {kScanAltDown, "Alt+Down"},
      {kScanAltPgDn, "Alt+PgDn"},
      {kScanAltIns, "Alt+Ins"},
      {kScanAltDel, "Alt+Del"},
      {kScanAltTab, "Alt+Tab"},
      {kScanAltMinus, "Alt+-"},
      {kScanAltEquals, "Alt+="},
      {kScanBackspace, "Alt+Backspace"},
      {kScanEnter, "Alt+Enter"},
      {3, "Ctrl+2"},
  };
  // The fixed names go before the ranges and the cap lookup, which would otherwise claim some of
  // them: scan 3 is also the 2 key and would come out as Alt+2 instead of Ctrl+2.
  for (const Named& named : kNames) {
    if (named.scan == scan) return named.name;
  }
  // The function key ranges do not overlap, and the offset into a range gives the key number: 63 -
  // 59 + 1 is F5, and 85 - 84 + 1 is Shift+F2.
  if (scan >= kScanF1 && scan <= kScanF10) return f_key(scan - kScanF1 + 1);
  if (scan >= kScanShiftF1 && scan < kScanShiftF1 + 10) return "Shift+" + f_key(scan - kScanShiftF1 + 1);
  if (scan >= kScanCtrlF1 && scan < kScanCtrlF1 + 10) return "Ctrl+" + f_key(scan - kScanCtrlF1 + 1);
  if (scan >= kScanAltF1 && scan < kScanAltF1 + 10) return "Alt+" + f_key(scan - kScanAltF1 + 1);
  // F11 and F12 have codes apart from the first ten, so the count starts at 11: 134 - 133 + 11 is
  // F12.
  if (scan == kScanF11 || scan == kScanF12) return f_key(scan - kScanF11 + 11);
  if (scan >= kScanShiftF11 && scan <= kScanShiftF11 + 1) return "Shift+" + f_key(scan - kScanShiftF11 + 11);
  if (scan >= kScanCtrlF11 && scan <= kScanCtrlF11 + 1) return "Ctrl+" + f_key(scan - kScanCtrlF11 + 11);
  if (scan >= kScanAltF11 && scan <= kScanAltF11 + 1) return "Alt+" + f_key(scan - kScanAltF11 + 11);
  // The codes follow the keyboard row, with 0 after 9. 122 gives '1' + 2, which is 3, but 129
  // needs its own case because '1' + 9 is a colon.
  if (scan >= kScanAltDigit1 && scan <= kScanAltDigit0) {
    return "Alt+" +
           std::string(1, scan == kScanAltDigit0 ? '0' : static_cast<char>('1' + scan - kScanAltDigit1));
  }
  if (const char cap = cap_of_scan(scan); cap != 0) return "Alt+" + upper_cap(cap);
  return "";
}

}  // namespace

std::uint8_t scan_code_for_char(std::uint8_t ch) {
  // The table ends at 127, so the test also guards the index.
  return ch < 128 ? kScanOfChar[ch] : 0;
}

// Both cases of a letter give the same code, as they share a key. The range test comes before the
// index, so a negative char cannot reach the table.
std::uint8_t letter_scan_code(char letter) {
  if ((letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z')) {
    return kScanOfChar[static_cast<std::uint8_t>(letter)];
  }
  return 0;
}

// Digits with Alt have a range of codes of their own, 120 for 1 up to 129 for 0, while letters
// keep their usual scan code. Anything else gives character 0 with scan 0, for which key_name
// returns an empty string.
Key alt_key(char letter_or_digit) {
  if (letter_or_digit >= '1' && letter_or_digit <= '9') {
    return extended(static_cast<std::uint8_t>(kScanAltDigit1 + (letter_or_digit - '1')));
  }
  if (letter_or_digit == '0') return extended(kScanAltDigit0);
  return extended(letter_scan_code(letter_or_digit));
}

// T or t gives character 20 with scan 20. H gives character 8 with scan 35, which the scan code
// alone tells from Backspace, 8 with 14. A character that is no letter gives a default Key.
Key ctrl_key(char letter) {
  const std::uint8_t scan = letter_scan_code(letter);
  if (scan == 0) return Key{};
  // Other characters have already returned, so anything from 'a' up is a lower-case letter.
  const char upper = (letter >= 'a') ? static_cast<char>(letter - 'a' + 'A') : letter;
  return Key{static_cast<std::uint8_t>(upper - 'A' + 1), scan};
}

// Character 0 leaves only the scan code to go by. Otherwise keys with names of their own are tried
// first, then control codes, and what remains is named by its character alone, whatever its scan
// code.
std::string key_name(Key key) {
  if (key.ch == 0) return extended_name(key.scan);
  struct OwnKey {
    std::uint8_t ch, scan;
    const char* name;
  };
  static constexpr OwnKey kOwnKeys[] = {
      {8, kScanBackspace, "Backspace"}, {9, kScanTab, "Tab"},
      {13, kScanEnter, "Enter"},        {27, kScanEsc, "Esc"},
      {32, kScanSpace, "Space"},        {127, kScanBackspace, "Ctrl+Backspace"},
  };
  for (const OwnKey& own : kOwnKeys) {
    // Both halves must match, since a character alone is ambiguous: 9 with scan 15 is Tab, but 9
    // with scan 23 falls through and becomes Ctrl+I.
    if (own.ch == key.ch && own.scan == key.scan) return own.name;
  }
  // Catches a space that carries some other scan code, which would otherwise be returned as a bare
  // blank.
  if (key.ch == 32) return "Space";
  if (key.ch < 32) {
    // Ctrl with a letter or with the keys of the other control codes.
    const char cap = cap_of_scan(key.scan);
    // The name comes from the scan code, not the character: 31 with scan 12 gives Ctrl+-. A scan
    // code outside the main block, such as 10 with Enter's 28, gives an empty name.
    return cap != 0 ? "Ctrl+" + upper_cap(cap) : "";
  }
  return std::string(1, static_cast<char>(key.ch));
}

}  // namespace zam::platform::keys
