// The editor options block that both field editors read and the screens set
// before they edit. A value stays until it is set again.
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

}  // namespace zam::ui
