// SINPUT: the single-field line editor with the package's editing keys.
#pragma once

#include <string>

// SINPUT is steered by the editor options, which a caller sets
// (SET_EDIT_OPTIONS, SET_EDIT_CURSOR, SET_EDIT_CASE) right before it edits.
#include "ui/edit_options.hpp"

namespace zam::ui {

// Edits text in place at the cursor. text's length is the field width;
// active_length is in/out (the characters that count, the rest is blank
// fill); exit_code is out: 0 while editing, then the code of the ending key
// (13 Enter, 9 Tab, 27 Esc, minus the scan code of an extended key).
void SINPUT(std::string& text, int& active_length, int allowed_classes, int must_fill, int attribute,
            int& exit_code);

}  // namespace zam::ui
