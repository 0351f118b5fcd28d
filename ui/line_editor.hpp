// The single-field line editor with the package's editing keys, the shared
// editor options block, and the configuration screens' one-field prompt.
#pragma once

#include <string>

namespace zam::ui {

struct EditOptions {
  char fill = '_';
  bool extended_keys_end = false;
  bool bell_on_refused = false;
  bool bell_when_full = false;
  bool fast_video = false;
  int start_position = 0;
  bool end_when_full = false;
  bool upper_case = false;
  bool tab_ends = false;
};

EditOptions& edit_options();
void reset_edit_options();

void SET_EDIT_OPTIONS(const std::string& fill, int extended_keys_end, int bell_on_refused, int bell_when_full,
                      int fast_video);
void SET_EDIT_CURSOR(int start_position, int end_when_full);
void SET_EDIT_CASE(int upper_case, int tab_ends);

// Edits text in place at the cursor. text's length is the field width;
// active_length is in/out; exit_code is out.
void SINPUT(std::string& text, int& active_length, int allowed_classes, int must_fill, int attribute,
            int& exit_code);

// The configuration screens' standard field prompt (Esc comes back as -27).
void FIELD_INPUT(std::string& text, int width, int row, int column, int allowed_classes, int must_fill,
                 int attribute, int& exit_code);

}  // namespace zam::ui
