// SINPUT: the single-field line editor with the package's editing keys.
#pragma once

#include <string>

// Callers that included this header for the options block or the field
// prompt keep getting them from here.
#include "ui/edit_options.hpp"
#include "ui/field_input.hpp"

namespace zam::ui {

// Edits text in place at the cursor. text's length is the field width;
// active_length is in/out; exit_code is out.
void SINPUT(std::string& text, int& active_length, int allowed_classes, int must_fill, int attribute,
            int& exit_code);

}  // namespace zam::ui
