// The editor options block that both field editors read and the screens set
// before they edit. A value stays until it is set again.
#pragma once

#include <string>

namespace zam::ui {

struct EditOptions {
  char fill = '_';                 // drawn in the empty rest of the field
  bool extended_keys_end = false;  // unused extended keys (and Ctrl+C, Ctrl+R) end the edit
  bool bell_on_refused = false;    // bell for a character not allowed, or past the field
  bool bell_when_full = false;     // bell for a character typed into a full field
  bool fast_video = false;         // no wait for the display retrace
  int start_position = 0;          // cursor at entry, from 1; 0 (or past the field) after the text
  bool end_when_full = false;      // the edit ends with Enter once a typed character fills the field
  bool upper_case = false;         // typed letters a-z become upper case
  bool tab_ends = false;           // Tab ends the edit (unless the field must be filled)
};

// The one block both programs' editors read.
EditOptions& edit_options();
// Back to the start-of-program values (for test fixtures).
void reset_edit_options();

// The setters, their arguments nonzero for on, as the screens call them.

void SET_EDIT_OPTIONS(const std::string& fill, int extended_keys_end, int bell_on_refused, int bell_when_full,
                      int fast_video);
void SET_EDIT_CURSOR(int start_position, int end_when_full);
void SET_EDIT_CASE(int upper_case, int tab_ends);

}  // namespace zam::ui
