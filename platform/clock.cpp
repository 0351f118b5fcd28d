// The date and time services over the installed backend: calendar checks and
// the DOS set-date and set-time calls.
#include "platform/clock.hpp"

#include <algorithm>

#include "platform/calendar.hpp"

namespace zam::platform {

namespace {

// Both ends are accepted: a date in 1980 or 2099 passes valid_date_time, one in 2100 does not.
constexpr int kFirstYear = 1980;
constexpr int kLastYear = 2099;

}  // namespace

std::tm to_tm(const DateTime& when) {
  std::tm fields{};
  fields.tm_year = when.year - 1900;
  fields.tm_mon = when.month - 1;
  fields.tm_mday = when.day;
  fields.tm_hour = when.hour;
  fields.tm_min = when.minute;
  fields.tm_sec = when.second;
  // A negative value leaves it to the C library to work out daylight saving when the fields go
  // through mktime.
  fields.tm_isdst = -1;
  return fields;
}

DateTime from_tm(const std::tm& fields, int hundredths) {
  DateTime when;
  when.year = fields.tm_year + 1900;
  when.month = fields.tm_mon + 1;
  when.day = fields.tm_mday;
  when.hour = fields.tm_hour;
  when.minute = fields.tm_min;
  // A leap second arrives as 60, which valid_date_time would refuse, so it is held at 59.
  when.second = std::min(fields.tm_sec, 59);
  when.hundredths = hundredths;
  return when;
}

bool valid_date_time(const DateTime& when) {
  if (when.year < kFirstYear || when.year > kLastYear) return false;
  if (when.month < 1 || when.month > 12) return false;
  if (when.day < 1 || when.day > days_in_month(when.year, when.month)) return false;
  return when.hour >= 0 && when.hour <= 23 && when.minute >= 0 && when.minute <= 59 && when.second >= 0 &&
         when.second <= 59 && when.hundredths >= 0 && when.hundredths <= 99;
}

int day_of_week(int year, int month, int day) {
  // Zeller-style count on a year that starts in March.
  constexpr int kOffsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count with the year before, so that a leap day falls at the end of the
  // counted year.
  if (month < 3) year -= 1;
  // Each leap-year rule adds or drops one weekday. For 15 June 2024 the sum is 2024 + 506 - 20 + 5
  // + 3 + 15 = 2533, and 2533 % 7 = 6, a Saturday.
  return (year + year / 4 - year / 100 + year / 400 + kOffsets[(month - 1) % 12] + day) % 7;
}

DateTime current_date_time() {
  DateTime now;
  backend().read_clock(now);
  return now;
}

int set_system_date(int year, int month, int day) {
  // The backend takes a whole date and time, so the time of day comes from the present clock and
  // only the date is replaced.
  DateTime when = current_date_time();
  when.year = year;
  when.month = month;
  when.day = day;
  if (!valid_date_time(when)) return kClockInvalid;
  return backend().write_clock(when);
}

int set_system_time(int hour, int minute, int second, int hundredths) {
  DateTime when = current_date_time();
  when.hour = hour;
  when.minute = minute;
  when.second = second;
  when.hundredths = hundredths;
  // The check covers the date just read as well as the new time; a failure leaves the clock
  // untouched.
  if (!valid_date_time(when)) return kClockInvalid;
  return backend().write_clock(when);
}

}  // namespace zam::platform
