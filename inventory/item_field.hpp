// The inventory manager's field prompt and the reading of a typed number.
//
// ITEM_FIELD_INPUT is the one way the edit screen calls the line editor: it sets
// the editor options the inventory fields use (hyphen fill, Tab ends the edit,
// both bells), places the field and leaves the ending key in EXIT_KEY, where Esc
// stays 27 (the configuration screens' prompt turns it into -27).
#pragma once

#include <string>
#include <string_view>

namespace zam::inventory {

inline constexpr int kExitItemEsc = 27;  // Esc as ITEM_FIELD_INPUT reports it
inline constexpr int kExitAltI = -23;    // Alt+I (insert a line)
inline constexpr int kExitAltD = -32;    // Alt+D (delete a line)

// Edits text (cut or filled with blanks to width) at (row, column); text comes
// back cut to the edited length; the ending key is left in ui::EXIT_KEY.
void ITEM_FIELD_INPUT(std::string& text, int width, int row, int column, int allowed_classes, int attribute);

// The numeric value of a typed text, read the way BASIC's VAL reads it: blanks
// are skipped anywhere, then an optional sign, digits, a decimal point and
// digits, and an optional exponent (E or D); reading stops at the first other
// character, and a text without digits is 0.
double text_value(std::string_view text);

// The same reading, and whether the text is a number from end to end (blanks
// aside): "1,234.50", "$2", "1.2.3" or "1E" are not. A text of blanks alone
// reads whole as 0, as an emptied field does; so does nothing at all, and so
// do "." and "-" alone.
struct NumberReading {
  double value = 0.0;
  bool whole = false;
};
NumberReading read_number(std::string_view text);

}  // namespace zam::inventory
