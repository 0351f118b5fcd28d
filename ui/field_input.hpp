// FIELD_INPUT: the configuration screens' standard one-field prompt over
// SINPUT, at (row, column), with the editor options the screens use.
#pragma once

#include <string>

#include "platform/pc.hpp"

namespace zam::ui {

// The allowed-classes masks the screens pass to FIELD_INPUT and the field
// editors: only the low byte counts, one bit a character class.
inline constexpr int kAllowEverything = -1;                 // names, texts
inline constexpr int kAllowDigits = platform::kClassDigit;  // 2: whole numbers
inline constexpr int kAllowDigitsAndPunctuation =
    platform::kClassDigit | platform::kClassOther;  // 6: rates, times

// text is in/out (cut to the entry); Esc comes back as -27 in exit_code.
void FIELD_INPUT(std::string& text, int width, int row, int column, int allowed_classes, int must_fill,
                 int attribute, int& exit_code);

}  // namespace zam::ui
