// DATE_INPUT: a date typed into a fixed "  /  /  " field in the order of the
// date format, checked, and reported through EXIT_KEY; and the reading of such
// a date text that the clock setting shares.
#pragma once

#include <string>
#include <string_view>

namespace zam::ui {

// The date text that stands for no date: shown as an empty field.
inline constexpr std::string_view kNoDate = "01/01/50";
// EXIT_KEY after an invalid date (the message has been shown and answered).
inline constexpr int kExitInvalidDate = 1;

// The three orders of the date format setting.
inline constexpr std::string_view kFormatMonthFirst = "MM/DD/YY";
inline constexpr std::string_view kFormatDayFirst = "DD/MM/YY";
inline constexpr std::string_view kFormatYearFirst = "YY/MM/DD";

// Edits date_text at (row, column) in one attribute and checks it in the order
// of date_format (the date format setting, which the caller passes because the
// toolkit does not know the settings table; any other text reads as
// "MM/DD/YY"). EXIT_KEY afterwards: 0 a valid date (the text as typed), 1 an
// invalid one (blanks squeezed out, trailing slashes cut), -27 Esc, -59, -68
// and -72 for F1, F10 and Up (not checked), or the ending key with an empty
// text when nothing was entered. The other editor options stay as the last
// SET_EDIT_OPTIONS left them.
void DATE_INPUT(std::string& date_text, int row, int column, int attribute, std::string_view date_format);

// Month, day and year of an 8-character date text in the order of
// date_format, the two-digit year in the window of platform/calendar.hpp
// (80..99 are 19yy, 00..79 are 20yy). Digits are not checked here.
void read_date_text(std::string_view date_text, std::string_view date_format, int& month, int& day,
                    int& year);

// True when the date text holds six digits in its digit places that name a
// real day in the order of date_format.
bool valid_date_text(std::string_view date_text, std::string_view date_format);

}  // namespace zam::ui
