// The date and time services over the installed backend, and the host clock
// the real backends read and set.
#include "platform/clock.hpp"

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "platform/calendar.hpp"
#include "platform/host_config.hpp"

namespace zam::platform {

namespace {

constexpr int kFirstYear = 1980;
constexpr int kLastYear = 2099;
constexpr long kNanosPerHundredth = 10'000'000;

}  // namespace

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
  if (month < 3) year -= 1;
  return (year + year / 4 - year / 100 + year / 400 + kOffsets[(month - 1) % 12] + day) % 7;
}

DateTime current_date_time() {
  DateTime now;
  backend().read_clock(now);
  return now;
}

int set_system_date(int year, int month, int day) {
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
  if (!valid_date_time(when)) return kClockInvalid;
  return backend().write_clock(when);
}

DateTime host_date_time() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  DateTime result;
  result.year = local.tm_year + 1900;
  result.month = local.tm_mon + 1;
  result.day = local.tm_mday;
  result.hour = local.tm_hour;
  result.minute = local.tm_min;
  result.second = std::min(local.tm_sec, 59);  // a leap second reads as :59
  result.hundredths = static_cast<int>(now.tv_nsec / kNanosPerHundredth);
  return result;
}

int set_host_date_time(const DateTime& when) {
  if (!host_config().set_clock) return kClockRefused;
  if (!valid_date_time(when)) return kClockInvalid;
  std::tm local{};
  local.tm_year = when.year - 1900;
  local.tm_mon = when.month - 1;
  local.tm_mday = when.day;
  local.tm_hour = when.hour;
  local.tm_min = when.minute;
  local.tm_sec = when.second;
  local.tm_isdst = -1;
  const std::time_t seconds = std::mktime(&local);
  if (seconds == static_cast<std::time_t>(-1)) return kClockInvalid;
  const timespec target{seconds, when.hundredths * kNanosPerHundredth};
  if (clock_settime(CLOCK_REALTIME, &target) != 0) {
    return errno == EINVAL ? kClockInvalid : kClockRefused;
  }
  return kClockOk;
}

}  // namespace zam::platform
