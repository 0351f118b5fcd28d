/*
 * Moves whole files between memory and host paths and reports status words instead of errno. A
 * read leaves the caller's buffer empty on every failure; a write passes one handle from
 * replace_open_path to either a commit or an abandon.
 */
#include "fileservices/path_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "fileservices/file_services.hpp"
#include "fileservices/internal.hpp"

namespace zam::files {

int read_path_file(const std::string& host_path, std::size_t max_bytes, std::string& bytes) {
  bytes.clear();
  if (host_path.empty()) return kFileNotFound;
  struct stat info {};
  // Refused before the open, so that opening a device does nothing.
  if (::stat(host_path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return kAccessDenied;
  const int fd = detail::open_retry(host_path.c_str(), O_RDONLY | O_NOCTTY);
  if (fd < 0) return detail::path_status(host_path, errno);
  int status = kOk;
  // Checked again on the descriptor, since the path may have come to name something else between
  // the stat and the open.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    status = kAccessDenied;
  } else if (static_cast<std::size_t>(info.st_size) > max_bytes) {
    status = kNotEnoughMemory;
  } else {
    // One byte more than allowed is asked for: a file that grew since it was
    // measured is still caught.
    bytes.resize(max_bytes + 1);
    int error = 0;
    const ssize_t got = detail::read_full(fd, bytes.data(), bytes.size(), error);
    if (got < 0 || error != 0) {
      status = status_from_errno(error);
      bytes.clear();
    } else if (static_cast<std::size_t>(got) > max_bytes) {
      // With max_bytes 10, 11 bytes are asked for: getting 10 is accepted and trimmed to size,
      // getting 11 means the file is too long.
      status = kNotEnoughMemory;
      bytes.clear();
    } else {
      bytes.resize(static_cast<std::size_t>(got));
    }
  }
  detail::close_fd(fd);
  return status;
}

int replace_path_file(const std::string& host_path, std::string_view bytes) {
  int handle = -1;
  int status = kOk;
  replace_open_path(host_path, handle, status);
  if (status != kOk) return status;
  std::int64_t done = 0;
  FILE_WRITE_BLOCK(handle, bytes.data(), static_cast<std::int64_t>(bytes.size()), done, status);
  if (status != kOk) {
    // Without this the handle would stay registered and the temporary file would remain beside the
    // target.
    replace_abandon(handle);
    return status;
  }
  // A failed commit abandons the replacement itself, so no clean-up follows here.
  replace_commit(handle, status);
  return status;
}

bool same_path_file(const std::string& first, const std::string& second) {
  struct stat a {};
  struct stat b {};
  // stat follows links, so a link and its target compare equal by device and inode.
  if (::stat(first.c_str(), &a) != 0 || ::stat(second.c_str(), &b) != 0) return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace zam::files
