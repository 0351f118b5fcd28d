// Calendar rules shared by the clock, the date entry and the date text
// routine: leap years, the length of a month, and the century a two-digit
// year belongs to.
#pragma once

namespace zam::platform {

// Gregorian: divisible by 4 and not by 100, or divisible by 400.
constexpr bool leap_year(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Days in month 1..12 of year; 0 for a number that is no month.
constexpr int days_in_month(int year, int month) {
  constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  if (month == 2 && leap_year(year)) return 29;
  return kDays[month - 1];
}

// The year a two-digit year yy (0..99) stands for: 80..99 are 1980..1999, the
// first years a PC clock keeps; 00..79 are 2000..2079, so dates of this
// century can be typed with two digits.
inline constexpr int kFirstTwentiethCenturyYear = 80;
constexpr int full_year(int two_digit_year) {
  return two_digit_year >= kFirstTwentiethCenturyYear ? 1900 + two_digit_year : 2000 + two_digit_year;
}

}  // namespace zam::platform
