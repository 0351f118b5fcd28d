// The number typed into one of the printed output screens' digit fields.
#pragma once

#include <string_view>

namespace zam::config {

// The digits of a field as a number (blanks skipped); -1 for an empty field or
// anything that is not digits.
inline int output_field_number(std::string_view text) {
  int value = 0;
  bool any = false;
  for (const char c : text) {
    if (c == ' ') continue;
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
    any = true;
    if (value > 9999) return -1;
  }
  return any ? value : -1;
}

}  // namespace zam::config
