// The system date and time (the DOS date and time services): read for the
// printouts and the date entry, set by the time and date screen, through the
// installed backend (platform/host/host_clock.hpp has the host clock itself).
#pragma once

#include <ctime>

#include "platform/pc.hpp"

namespace zam::platform {

struct DateTime {
  int year = 1980;  // 1980..2099
  int month = 1;    // 1..12
  int day = 1;      // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
  bool operator==(const DateTime&) const = default;
};

inline constexpr int kClockOk = 0;
inline constexpr int kClockRefused = 5;   // access denied: no right to set the clock
inline constexpr int kClockInvalid = 13;  // invalid data: no such date or time

// The calendar fields as the C library keeps them (tm_isdst -1: let it tell),
// and back (a leap second reads as :59; hundredths are not in a tm).
std::tm to_tm(const DateTime& when);
DateTime from_tm(const std::tm& fields, int hundredths);

// True when the fields name a real date 1980..2099 and a time of day.
bool valid_date_time(const DateTime& when);
// The day of the week, 0 Sunday .. 6 Saturday.
int day_of_week(int year, int month, int day);

// Local date and time now (through the installed backend).
DateTime current_date_time();
// Set the date and keep the time of day, or set the time and keep the date.
int set_system_date(int year, int month, int day);
int set_system_time(int hour, int minute, int second, int hundredths = 0);

}  // namespace zam::platform
