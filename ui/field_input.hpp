// FIELD_INPUT: the configuration screens' standard one-field prompt over
// SINPUT, at (row, column), with the editor options the screens use.
#pragma once

#include <string>

namespace zam::ui {

// text is in/out (cut to the entry); Esc comes back as -27 in exit_code.
void FIELD_INPUT(std::string& text, int width, int row, int column, int allowed_classes, int must_fill,
                 int attribute, int& exit_code);

}  // namespace zam::ui
