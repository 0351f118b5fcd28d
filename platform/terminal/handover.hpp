// What one program of ours passes to the next when it starts it in its place:
// the screen's cells and cursor, the lock flags, and the terminal settings the
// first program found (so the last one can put them back). It travels in a
// sealed memory file whose descriptor number is in ZAM_HANDOVER_FD.
#pragma once

#include <termios.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/pc.hpp"

namespace zam::terminal {

inline constexpr const char* kHandoverVariable = "ZAM_HANDOVER_FD";

struct HandoverState {
  platform::Screen screen{};
  std::uint8_t lock_flags = 0;
  termios original{};  // the terminal as the first program found it
  int rows = 0;        // the terminal size the screen was drawn for
  int columns = 0;
};

// Writes the state into a new sealed memory file that survives execv and sets
// the variable; returns the descriptor (-1 on failure, nothing set).
int publish_handover(const HandoverState& state);
// Undoes publish_handover when the next program could not be started.
void withdraw_handover(int fd);
// True when the program file at path carries the hand-over marker, the text
// that every program built with this backend holds: such a program takes the
// terminal as it is (raw, alternate screen) and the state above. Any other
// program gets the terminal restored first.
bool carries_handover_marker(const std::string& path);
// Takes the state the previous program left (closing it and clearing the
// variable); nothing when this program was started some other way.
std::optional<HandoverState> adopt_handover();

}  // namespace zam::terminal
