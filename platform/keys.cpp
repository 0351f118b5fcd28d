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

constexpr std::array<KeyCap, 47> kKeyCaps{{
    {'1', '!', 2},   {'2', '@', 3},   {'3', '#', 4},   {'4', '$', 5},   {'5', '%', 6},   {'6', '^', 7},
    {'7', '&', 8},   {'8', '*', 9},   {'9', '(', 10},  {'0', ')', 11},  {'-', '_', 12},  {'=', '+', 13},
    {'q', 'Q', 16},  {'w', 'W', 17},  {'e', 'E', 18},  {'r', 'R', 19},  {'t', 'T', 20},  {'y', 'Y', 21},
    {'u', 'U', 22},  {'i', 'I', 23},  {'o', 'O', 24},  {'p', 'P', 25},  {'[', '{', 26},  {']', '}', 27},
    {'a', 'A', 30},  {'s', 'S', 31},  {'d', 'D', 32},  {'f', 'F', 33},  {'g', 'G', 34},  {'h', 'H', 35},
    {'j', 'J', 36},  {'k', 'K', 37},  {'l', 'L', 38},  {';', ':', 39},  {'\'', '"', 40}, {'`', '~', 41},
    {'\\', '|', 43}, {'z', 'Z', 44},  {'x', 'X', 45},  {'c', 'C', 46},  {'v', 'V', 47},  {'b', 'B', 48},
    {'n', 'N', 49},  {'m', 'M', 50},  {',', '<', 51},  {'.', '>', 52},  {'/', '?', 53},
}};

constexpr std::uint8_t kScanSpace = 57;

constexpr std::array<std::uint8_t, 128> make_table() {
  std::array<std::uint8_t, 128> table{};
  for (const KeyCap& cap : kKeyCaps) {
    table[static_cast<std::uint8_t>(cap.plain)] = cap.scan;
    table[static_cast<std::uint8_t>(cap.shifted)] = cap.scan;
  }
  table[' '] = kScanSpace;
  // Control codes: Ctrl+letter keeps the letter's scan code, except the codes
  // that have keys of their own.
  for (int c = 1; c <= 26; ++c) table[static_cast<std::size_t>(c)] = table[static_cast<std::size_t>('a' + c - 1)];
  table[0] = 3;       // Ctrl+2
  table[8] = kScanBackspace;
  table[9] = kScanTab;
  table[13] = kScanEnter;
  table[27] = kScanEsc;
  table[28] = 43;     // Ctrl+Backslash
  table[29] = 27;     // Ctrl+]
  table[30] = 7;      // Ctrl+6
  table[31] = 12;     // Ctrl+-
  table[127] = kScanBackspace;  // Ctrl+Backspace
  return table;
}

constexpr std::array<std::uint8_t, 128> kScanOfChar = make_table();

}  // namespace

std::uint8_t scan_code_for_char(std::uint8_t ch) { return ch < 128 ? kScanOfChar[ch] : 0; }

std::uint8_t letter_scan_code(char letter) {
  if ((letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z')) {
    return kScanOfChar[static_cast<std::uint8_t>(letter)];
  }
  return 0;
}

Key alt_key(char letter_or_digit) {
  if (letter_or_digit >= '1' && letter_or_digit <= '9') {
    return extended(static_cast<std::uint8_t>(kScanAltDigit1 + (letter_or_digit - '1')));
  }
  if (letter_or_digit == '0') return extended(kScanAltDigit0);
  return extended(letter_scan_code(letter_or_digit));
}

Key ctrl_key(char letter) {
  const std::uint8_t scan = letter_scan_code(letter);
  if (scan == 0) return Key{};
  const char upper = (letter >= 'a') ? static_cast<char>(letter - 'a' + 'A') : letter;
  return Key{static_cast<std::uint8_t>(upper - 'A' + 1), scan};
}

}  // namespace zam::platform::keys
