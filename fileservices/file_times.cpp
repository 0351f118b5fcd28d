#include "fileservices/file_times.hpp"

#include <sys/stat.h>

#include <cerrno>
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
  nanoseconds = static_cast<std::int64_t>(st.st_mtim.tv_sec) * kPerSecond + st.st_mtim.tv_nsec;
  status = kOk;
}

}  // namespace zam::files
