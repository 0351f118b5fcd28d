/*
 * Collects keystrokes into a string until Enter, echoing each character it accepts.
 */
#include "inventory/screens/console_line.hpp"

#include "platform/keys.hpp"
#include "platform/pc.hpp"

namespace zam::inventory {

namespace {

constexpr int kEnter = 13;
constexpr int kBackspace = 8;
constexpr int kFirstPrintable = 32;

// The character before the cursor blanked and the cursor put on it.
void take_back_echo() {
  auto& cursor = platform::screen().cursor;
  if (cursor.col <= 1) return;
  const int row = cursor.row;
  const int col = cursor.col - 1;
  // With the cursor in column 5, the blank goes to column 4 and the next echo lands there.
  platform::WRITE_TEXT(" ", row, col, platform::screen().console_attr);
  platform::set_cursor_position(row, col);
}

}  // namespace

std::string typed_line(std::size_t max_length) {
  std::string line;
  for (;;) {
    int character = 0;
    int scan = 0;
    platform::WAIT_KEY(character, scan);
    if (character == kEnter) {
      platform::console_print("\r");
      return line;
    }
    if (character == kBackspace) {
      // On an empty line pop_back would be undefined, and the blank would eat into text printed
      // before the input.
      if (line.empty()) continue;
      line.pop_back();
      take_back_echo();
      continue;
    }
    // A full line drops further characters without echo; Enter and Backspace, tested above, still
    // work.
    if (character < kFirstPrintable || line.size() >= max_length) continue;
    line.push_back(static_cast<char>(character));
    platform::console_print(std::string(1, static_cast<char>(character)));
  }
}

}  // namespace zam::inventory
