// The editor options block that both field editors read and the screens set
// before they edit. A value stays until it is set again.
#include "ui/edit_options.hpp"

namespace zam::ui {

namespace {
EditOptions g_options;
}

EditOptions& edit_options() {
  return g_options;
}

void reset_edit_options() {
  g_options = EditOptions{};
}

void SET_EDIT_OPTIONS(const std::string& fill, int extended_keys_end, int bell_on_refused, int bell_when_full,
                      int fast_video) {
  if (!fill.empty()) g_options.fill = fill[0];
  g_options.extended_keys_end = extended_keys_end != 0;
  g_options.bell_on_refused = bell_on_refused != 0;
  g_options.bell_when_full = bell_when_full != 0;
  g_options.fast_video = fast_video != 0;
}

void SET_EDIT_CURSOR(int start_position, int end_when_full) {
  g_options.start_position = start_position;
  g_options.end_when_full = end_when_full != 0;
}

void SET_EDIT_CASE(int upper_case, int tab_ends) {
  g_options.upper_case = upper_case != 0;
  g_options.tab_ends = tab_ends != 0;
}

}  // namespace zam::ui
