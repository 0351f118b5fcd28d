/*
 * Both functions resolve the DOS name to a host path and then stat it, following links; a failure
 * at either step ends the call with its status word.
 */
#include "fileservices/file_times.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <ctime>
#include <string>

#include "fileservices/file_services.hpp"

namespace zam::files {

void modification_time(std::string_view name, std::int64_t& nanoseconds, int& status) {
  nanoseconds = 0;
  const std::string path = host_path(name, status);
  if (status != kOk) return;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    status = status_from_errno(errno);
    return;
  }
  constexpr std::int64_t kPerSecond = 1000000000;
  // The seconds are widened to 64 bits before multiplying: 2 s and 5 ns give 2000000005.
  nanoseconds = static_cast<std::int64_t>(st.st_mtim.tv_sec) * kPerSecond + st.st_mtim.tv_nsec;
  status = kOk;
}

void bring_back_future_time(std::string_view name, int& status) {
  const std::string path = host_path(name, status);
  if (status != kOk) return;
  struct stat st {};
  timespec now{};
  if (::stat(path.c_str(), &st) != 0 || ::clock_gettime(CLOCK_REALTIME, &now) != 0) {
    status = status_from_errno(errno);
    return;
  }
  // Nanoseconds decide only when the seconds are equal; a time equal to the clock is not ahead.
  const bool ahead =
      st.st_mtim.tv_sec > now.tv_sec || (st.st_mtim.tv_sec == now.tv_sec && st.st_mtim.tv_nsec > now.tv_nsec);
  if (!ahead) return;
  // UTIME_OMIT keeps the access time as it was.
  const timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
  if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) status = status_from_errno(errno);
}

}  // namespace zam::files
