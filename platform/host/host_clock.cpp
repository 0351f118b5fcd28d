// The host clock: what the terminal backend reads, and sets when HOST.CNF allows it.
#include "platform/host/host_clock.hpp"

#include <cerrno>
#include <ctime>

#include "platform/host/host_config.hpp"

namespace zam::platform {

namespace {
// Dividing tv_nsec by this truncates, so 999,999,999 gives 99 hundredths and never 100.
constexpr long kNanosPerHundredth = 10'000'000;
}  // namespace

DateTime host_date_time() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  return from_tm(local, static_cast<int>(now.tv_nsec / kNanosPerHundredth));
}

int set_host_date_time(const DateTime& when) {
  // Tested before the date, so even an invalid date returns kClockRefused while setting is off.
  if (!host_config().set_clock) return kClockRefused;
  if (!valid_date_time(when)) return kClockInvalid;
  std::tm local = to_tm(when);
  const std::time_t seconds = std::mktime(&local);
  if (seconds == static_cast<std::time_t>(-1)) return kClockInvalid;
  const timespec target{seconds, when.hundredths * kNanosPerHundredth};
  if (clock_settime(CLOCK_REALTIME, &target) != 0) {
    // EINVAL means the system rejected the time itself; other errors, such as EPERM for a missing
    // privilege, count as a refusal.
    return errno == EINVAL ? kClockInvalid : kClockRefused;
  }
  return kClockOk;
}

}  // namespace zam::platform
