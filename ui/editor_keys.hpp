// What the two field editors (SINPUT and MINPUT) share: the control
// characters of their editing keys, the codes an edit ends with, the class
// mask of the allowed characters, and the caller's cursor put back at the end.
#pragma once

#include <string_view>

#include "platform/pc.hpp"
#include "ui/program_state.hpp"

namespace zam::ui::editor {

// Control characters: Ctrl+letter is the letter's place in the alphabet.
inline constexpr int kCtrlA = 1;      // word left
inline constexpr int kCtrlC = 3;      // ends as PgDn
inline constexpr int kCtrlD = 4;      // right
inline constexpr int kCtrlF = 6;      // word right
inline constexpr int kCtrlG = 7;      // delete
inline constexpr int kBackspace = 8;  // Ctrl+H
inline constexpr int kTab = 9;        // Ctrl+I
inline constexpr int kEnter = 13;     // Ctrl+M
inline constexpr int kCtrlQ = 17;     // a second key follows
inline constexpr int kCtrlR = 18;     // ends as PgUp
inline constexpr int kCtrlS = 19;     // left
inline constexpr int kCtrlT = 20;     // delete word
inline constexpr int kCtrlV = 22;     // insert on or off
inline constexpr int kCtrlY = 25;     // after Ctrl+Q: cut to the end
inline constexpr int kEsc = 27;
inline constexpr int kFirstPrintable = 32;

// The codes an edit ends with. Enter and Tab end with their own character
// codes and Esc with +27, which FIELD_INPUT and DATE_INPUT turn into kExitEsc;
// an extended key ends with minus its scan code, and the WordStar keys end as
// the cursor keys they stand for.
inline constexpr int kEndEnter = kExitEnter;  // 13
inline constexpr int kEndTab = kExitTab;      // 9
inline constexpr int kEndEsc = kEsc;          // 27
inline constexpr int kEndCtrlC = kExitPgDn;   // -81
inline constexpr int kEndCtrlR = kExitPgUp;   // -73
inline constexpr int kEndCtrlQC = -118;       // as Ctrl+PgDn
inline constexpr int kEndCtrlQR = -132;       // as Ctrl+PgUp

// The classes a character may belong to are the low byte of the allowed
// classes value (CHAR_CLASS_TEST's mask).
inline constexpr int kClassMask = 0xFF;

inline bool allowed_character(int allowed_classes, char character) {
  int position = 0;
  platform::CHAR_CLASS_TEST(std::string_view(&character, 1), allowed_classes & kClassMask, position);
  return position != 0;
}

// The field starts at the cursor the caller placed; the editor shapes the
// cursor while it edits and, at the end, puts it back at the field's start
// with the caller's shape and visibility.
struct CallerCursor {
  int row = 1;
  int column = 1;
  int visible = -1;
  int start_line = 6;
  int stop_line = 7;
  int cell_bottom = 7;

  void capture() {
    row = platform::screen().cursor.row;
    column = platform::screen().cursor.col;
    platform::GET_CURSOR(visible, start_line, stop_line, cell_bottom);
  }
  void restore() const {
    platform::set_cursor_position(row, column);
    platform::set_cursor_shape(start_line, stop_line);
    platform::show_cursor(visible != 0);
  }
};

}  // namespace zam::ui::editor
