// The handles the library has open, and the POSIX calls beneath every
// operation (retried when a signal interrupts them).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <vector>

#include "fileservices/internal.hpp"

namespace zam::files::detail {
namespace {

std::map<int, OpenFile>& table() {
  static std::map<int, OpenFile> files;
  return files;
}

}  // namespace

void register_handle(int fd, OpenFile file) {
  table()[fd] = std::move(file);
}

OpenFile* find_handle(int fd) {
  const auto found = table().find(fd);
  return found == table().end() ? nullptr : &found->second;
}

void forget_handle(int fd) {
  table().erase(fd);
}

void note_write_failure(int fd) {
  if (OpenFile* file = find_handle(fd)) file->write_failed = true;
}

std::vector<int> open_handles() {
  std::vector<int> handles;
  for (const auto& [fd, file] : table()) handles.push_back(fd);
  return handles;
}

bool read_only_file(mode_t mode) {
  return S_ISREG(mode) && (mode & 0222) == 0;
}
bool unreadable_file(mode_t mode) {
  return S_ISREG(mode) && (mode & 0444) == 0;
}

int open_retry(const char* path, int flags, mode_t mode) {
  for (;;) {
    // Opened without blocking, so a named pipe in a file's place cannot hang
    // the program in open(); such a file is refused as access denied.
    const int fd = ::open(path, flags | O_CLOEXEC | O_NONBLOCK, mode);
    if (fd < 0) {
      if (errno == EINTR) continue;
      struct stat st {};
      // A pipe opened for writing with no reader fails with ENXIO: still a pipe.
      if (errno == ENXIO && ::stat(path, &st) == 0 && S_ISFIFO(st.st_mode)) errno = EACCES;
      return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))) {
      ::close(fd);
      errno = EACCES;
      return -1;
    }
    if ((flags & O_NONBLOCK) == 0) {
      const int status_flags = ::fcntl(fd, F_GETFL);
      if (status_flags >= 0) ::fcntl(fd, F_SETFL, status_flags & ~O_NONBLOCK);
    }
    return fd;
  }
}

ssize_t read_full(int fd, void* buffer, std::size_t size, int& error) {
  error = 0;
  auto* bytes = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = ::read(fd, bytes + done, size - done);
    if (got < 0) {
      if (errno == EINTR) continue;
      error = errno;
      if (done == 0) return -1;
      break;
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return static_cast<ssize_t>(done);
}

std::size_t write_full(int fd, const void* buffer, std::size_t size, int& error) {
  error = 0;
  const auto* bytes = static_cast<const unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t put = counted_write(fd, bytes + done, size - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    if (put == 0) {
      error = ENOSPC;
      break;
    }
    done += static_cast<std::size_t>(put);
  }
  return done;
}

int close_fd(int fd) {
  // Linux releases the descriptor even when close reports EINTR; never retry.
  if (::close(fd) != 0 && errno != EINTR) return errno;
  return 0;
}

int sync_parent_directory(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const int fd = open_retry(directory.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return errno;
  int error = 0;
  if (counted_fsync(fd) != 0 && errno != EINVAL && errno != EROFS) error = errno;
  close_fd(fd);
  return error;
}

void settle_rename(const std::string& path) {
  (void)sync_parent_directory(path);
}

}  // namespace zam::files::detail
