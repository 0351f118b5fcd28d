// Reading a finished file back, and renaming a finished file over another.
#include "fileservices/staged_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "fileservices/file_services.hpp"
#include "fileservices/internal.hpp"

namespace zam::files {

void read_back(int handle, int& status) {
  FILE_COMMIT(handle, status);
  if (status != kOk) return;
  // Clean pages can be dropped once the data is on the medium; where the
  // system keeps them anyway the read-back still checks what was written.
  (void)::posix_fadvise(handle, 0, 0, POSIX_FADV_DONTNEED);
  if (::lseek(handle, 0, SEEK_SET) != 0) status = status_from_errno(errno);
}

void regular_file_size(int handle, std::int64_t& size, int& status) {
  size = 0;
  if (detail::find_handle(handle) == nullptr) {
    status = kInvalidHandle;
    return;
  }
  struct stat info {};
  if (::fstat(handle, &info) != 0) {
    status = status_from_errno(errno);
    return;
  }
  if (!S_ISREG(info.st_mode)) {
    status = kAccessDenied;
    return;
  }
  size = info.st_size;
  status = kOk;
}

void check_replaceable(std::string_view name, int& status) {
  const std::string path = detail::existing_host_path(name, status);
  if (status != kOk) return;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    status = errno == ENOENT ? kOk : status_from_errno(errno);
    return;
  }
  if (!S_ISREG(info.st_mode) || detail::read_only_file(info.st_mode)) {
    status = kAccessDenied;
    return;
  }
  if (::access(path.c_str(), W_OK) != 0) {
    status = errno == EROFS ? kWriteProtected : kAccessDenied;
    return;
  }
  status = kOk;
}

bool same_file(std::string_view first, std::string_view second) {
  int status = kOk;
  const std::string first_path = detail::existing_host_path(first, status);
  if (status != kOk) return false;
  const std::string second_path = detail::existing_host_path(second, status);
  if (status != kOk) return false;
  struct stat a {};
  struct stat b {};
  return ::stat(first_path.c_str(), &a) == 0 && ::stat(second_path.c_str(), &b) == 0 &&
         a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void rename_over(std::string_view finished, std::string_view target, int& status) {
  const std::string finished_path = detail::existing_host_path(finished, status);
  if (status != kOk) return;
  const std::string named_target = detail::existing_host_path(target, status);
  if (status != kOk) return;
  const char finished_drive =
      detail::drive_letter(finished) ? detail::drive_letter(finished) : detail::current_drive_letter();
  const char target_drive =
      detail::drive_letter(target) ? detail::drive_letter(target) : detail::current_drive_letter();
  if (finished_drive != target_drive) {
    status = kNotSameDevice;
    return;
  }

  struct stat info {};
  if (::lstat(finished_path.c_str(), &info) != 0) {
    status = detail::path_status(finished_path, errno);
    return;
  }
  if (!S_ISREG(info.st_mode)) {
    status = kAccessDenied;
    return;
  }
  const std::string target_path = detail::replacement_target(named_target);
  if (::stat(target_path.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode) || detail::read_only_file(info.st_mode)) {
      status = kAccessDenied;
      return;
    }
    if (::access(target_path.c_str(), W_OK) != 0) {
      status = errno == EROFS ? kWriteProtected : kAccessDenied;
      return;
    }
  } else if (errno != ENOENT) {
    status = status_from_errno(errno);
    return;
  }

  // The finished file's data reaches the medium before its name does.
  const int fd = detail::open_retry(finished_path.c_str(), O_RDONLY | O_NOCTTY);
  if (fd < 0) {
    status = detail::path_status(finished_path, errno);
    return;
  }
  const int sync_error = detail::counted_fsync(fd) != 0 ? errno : 0;
  detail::close_fd(fd);
  if (sync_error != 0 && sync_error != EINVAL && sync_error != EROFS) {
    status = status_from_errno(sync_error);
    return;
  }
  if (detail::counted_rename(finished_path.c_str(), target_path.c_str()) != 0) {
    status = errno == ENOENT ? kPathNotFound : status_from_errno(errno);
    return;
  }
  status = status_from_errno(detail::sync_parent_directory(target_path));
}

}  // namespace zam::files
