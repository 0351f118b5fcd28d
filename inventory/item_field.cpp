#include "inventory/item_field.hpp"

#include <charconv>
#include <cmath>
#include <system_error>

#include "platform/pc.hpp"
#include "platform/text.hpp"
#include "ui/line_editor.hpp"
#include "ui/program_state.hpp"

namespace zam::inventory {

namespace {

std::size_t trimmed_right_length(std::string_view text) {
  return text::without_trailing_blanks(text).size();
}

bool is_skipped_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

}  // namespace

void ITEM_FIELD_INPUT(std::string& text, int width, int row, int column, int allowed_classes, int attribute) {
  if (width < 1) width = 1;
  std::string work = text;
  work.resize(static_cast<std::size_t>(width), ' ');
  std::size_t active = trimmed_right_length(text);
  const int start_position = static_cast<int>(active) + 1;
  if (active > work.size()) active = work.size();
  int active_length = static_cast<int>(active);

  ui::SET_EDIT_OPTIONS("-", 1, 1, 1, 1);
  ui::SET_EDIT_CASE(0, 1);
  ui::SET_EDIT_CURSOR(start_position, 0);
  platform::set_cursor_position(row, column);

  int exit_code = 0;
  ui::SINPUT(work, active_length, allowed_classes, 0, attribute, exit_code);
  if (active_length < 0) active_length = 0;
  if (static_cast<std::size_t>(active_length) > work.size()) active_length = static_cast<int>(work.size());
  text = work.substr(0, static_cast<std::size_t>(active_length));
  platform::FLUSH_KEYBOARD();
  ui::EXIT_KEY = exit_code;
}

NumberReading read_number(std::string_view text) {
  // Collect the number's characters first (blanks dropped), then convert them.
  std::string number;
  std::size_t i = 0;
  auto next = [&]() -> int {
    while (i < text.size() && is_skipped_blank(text[i])) ++i;
    return i < text.size() ? static_cast<unsigned char>(text[i]) : -1;
  };
  auto take = [&](int c) {
    number.push_back(static_cast<char>(c));
    ++i;
    return next();
  };
  int c = next();
  if (c == -1) return {0.0, true};  // nothing typed: no amount
  if (c == '+' || c == '-') c = take(c);
  bool digits = false;
  while (c >= '0' && c <= '9') {
    c = take(c);
    digits = true;
  }
  if (c == '.') {
    c = take(c);
    while (c >= '0' && c <= '9') {
      c = take(c);
      digits = true;
    }
  }
  // A sign or a point without digits reads as zero, as VAL reads it; what
  // follows still has to be part of a number.
  if (!digits) number = "0";
  bool whole = true;
  if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
    std::string exponent = "e";
    ++i;
    c = next();
    if (c == '+' || c == '-') {
      exponent.push_back(static_cast<char>(c));
      ++i;
      c = next();
    }
    bool exponent_digits = false;
    while (c >= '0' && c <= '9') {
      // An exponent this long is out of range either way; its digits are
      // still read so that the text counts as read whole.
      if (exponent.size() < 8) exponent.push_back(static_cast<char>(c));
      exponent_digits = true;
      ++i;
      c = next();
    }
    if (exponent_digits)
      number += exponent;
    else
      whole = false;
  }
  if (c != -1) whole = false;  // something that is not part of a number follows
  std::string_view digits_text = number;
  if (!digits_text.empty() && digits_text.front() == '+') digits_text.remove_prefix(1);
  double value = 0.0;
  const auto result = std::from_chars(digits_text.data(), digits_text.data() + digits_text.size(), value);
  if (result.ec != std::errc() || !std::isfinite(value)) return {0.0, false};
  return {value, whole};
}

double text_value(std::string_view text) {
  return read_number(text).value;
}

}  // namespace zam::inventory
