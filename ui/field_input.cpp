// The configuration screens' standard one-field prompt over SINPUT.
#include "ui/field_input.hpp"

#include <algorithm>
#include <string>

#include "platform/pc.hpp"
#include "ui/edit_options.hpp"
#include "ui/editor_keys.hpp"
#include "ui/line_editor.hpp"
#include "ui/program_state.hpp"

namespace zam::ui {

namespace {

int trimmed_length(const std::string& text) {
  const auto last = text.find_last_not_of(' ');
  return last == std::string::npos ? 0 : static_cast<int>(last) + 1;
}

// The text cut to, or filled up with blanks to, the field width.
std::string field_of(const std::string& text, int width) {
  std::string field = text.substr(0, static_cast<std::size_t>(width));
  field.resize(static_cast<std::size_t>(width), ' ');
  return field;
}

}  // namespace

void FIELD_INPUT(std::string& text, int width, int row, int column, int allowed_classes, int must_fill,
                 int attribute, int& exit_code) {
  if (width < 0) width = 0;
  std::string work = field_of(text, width);
  // The start position counts the whole given text; the editor starts after
  // the cut text when that lies beyond the field.
  const int given_length = trimmed_length(text);
  int active_length = std::min(given_length, width);
  platform::set_cursor_position(row, column);
  SET_EDIT_CURSOR(given_length + 1, 0);
  SET_EDIT_OPTIONS("-", 1, 1, 1, 1);
  SINPUT(work, active_length, allowed_classes, must_fill, attribute, exit_code);
  if (exit_code == editor::kEndEsc) exit_code = kExitEsc;
  text = work.substr(0, static_cast<std::size_t>(active_length));
}

}  // namespace zam::ui
