// Replacing a file whole: the new content goes to a temporary file beside the
// old one (".NAME.~XXXXXX", hidden from directory searches), which is synced
// and renamed over the old name only when it is complete. Until then, and
// after any failure, the old file is untouched. A file that may not be
// written (read-only to everyone, or to this user) is not replaced at all, as
// creating it over the old one would be refused.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fileservices/file_services.hpp"
#include "fileservices/internal.hpp"

namespace zam::files {
namespace {

constexpr std::size_t kMaxTempBase = 200;  // leaves room for the decoration within NAME_MAX

mode_t current_umask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// Removes temporary files of target that a crash left behind (the programs
// never run side by side, so one that no handle of ours holds is stale).
void remove_stale_temps(const std::string& directory, const std::string& base) {
  const std::string prefix = "." + base + ".~";
  constexpr std::size_t kUniqueChars = 6;
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() == prefix.size() + kUniqueChars && name.compare(0, prefix.size(), prefix) == 0) {
      stale.push_back(directory + name);
    }
  }
  ::closedir(dir);
  for (const int fd : detail::open_handles()) {
    const detail::OpenFile* file = detail::find_handle(fd);
    if (file == nullptr || !file->replacement) continue;
    std::erase(stale, file->temp_path);
  }
  for (const std::string& path : stale) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(path.c_str());
  }
}

// 0 when target may be replaced, else the errno that refuses it. A file with
// no write bit for anyone is read-only even to the superuser, for whom
// access(2) grants everything; for others access(2) decides as well.
int replace_refusal(const std::string& target) {
  struct stat info {};
  if (::stat(target.c_str(), &info) != 0) return 0;  // a new file: the create decides
  if ((info.st_mode & 0222) == 0) return EACCES;
  if (::access(target.c_str(), W_OK) != 0) return errno == EROFS ? EROFS : EACCES;
  return 0;
}

}  // namespace

namespace detail {

std::string replacement_target(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) != nullptr) return resolved;
  }
  return path;
}

int create_temp_for(const std::string& target, std::string& temp_path, int& error) {
  const std::size_t slash = target.rfind('/');
  const std::string directory = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  if (base.size() > kMaxTempBase) base.resize(kMaxTempBase);
  error = replace_refusal(target);
  if (error != 0) return -1;
  remove_stale_temps(directory, base);
  std::string pattern = directory + "." + base + ".~XXXXXX";

  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  struct stat info {};
  if (::stat(target.c_str(), &info) == 0) {
    if (::geteuid() == 0 && (info.st_uid != ::geteuid() || info.st_gid != ::getegid())) {
      (void)::fchown(fd, info.st_uid, info.st_gid);  // best effort: keep the old owner
    }
    (void)::fchmod(fd, info.st_mode & 07777);
  } else {
    (void)::fchmod(fd, 0666 & ~current_umask());
  }
  temp_path = std::move(pattern);
  error = 0;
  return fd;
}

int commit_temp(int fd, const std::string& temp_path, const std::string& target) {
  int error = 0;
  if (::fsync(fd) != 0) error = errno;
  const int close_error = close_fd(fd);
  if (error == 0) error = close_error;
  if (error == 0 && std::rename(temp_path.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temp_path.c_str());
    return error;
  }
  return sync_parent_directory(target);
}

}  // namespace detail

namespace {

// Opens the replacement of the file at a host path. A directory is refused, as
// is a path that cannot be looked up (a link loop, a part that is no
// directory), and create_temp_for refuses a file that may not be written.
void open_replacement(const std::string& path, int& handle, int& status) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) {
      status = kAccessDenied;
      return;
    }
  } else if (errno != ENOENT) {
    status = status_from_errno(errno);
    return;
  }
  const std::string target = detail::replacement_target(path);
  std::string temp_path;
  int error = 0;
  const int fd = detail::create_temp_for(target, temp_path, error);
  if (fd < 0) {
    status = error == ENOENT ? kPathNotFound : status_from_errno(error);
    return;
  }
  detail::register_handle(fd, detail::OpenFile{true, false, temp_path, target});
  handle = fd;
  status = kOk;
}

}  // namespace

void replace_open(std::string_view name, int& handle, int& status) {
  const std::string path = detail::existing_host_path(name, status);
  if (status != kOk) return;
  open_replacement(path, handle, status);
}

void replace_open_path(const std::string& host_path, int& handle, int& status) {
  if (host_path.empty()) {
    status = kPathNotFound;
    return;
  }
  open_replacement(host_path, handle, status);
}

void replace_commit(int handle, int& status) {
  const detail::OpenFile* found = detail::find_handle(handle);
  if (found == nullptr || !found->replacement) {
    status = kInvalidHandle;
    return;
  }
  const detail::OpenFile file = *found;
  detail::forget_handle(handle);
  if (file.write_failed) {
    // A write through it failed: the new content is not whole, keep the old.
    detail::close_fd(handle);
    ::unlink(file.temp_path.c_str());
    status = kIncomplete;
    return;
  }
  status = status_from_errno(detail::commit_temp(handle, file.temp_path, file.target_path));
}

void replace_abandon(int handle) {
  const detail::OpenFile* found = detail::find_handle(handle);
  if (found == nullptr) return;
  const detail::OpenFile file = *found;
  detail::forget_handle(handle);
  detail::close_fd(handle);
  if (file.replacement) ::unlink(file.temp_path.c_str());
}

void close_all_files(int& status) {
  status = kOk;
  for (const int handle : detail::open_handles()) {
    const detail::OpenFile* file = detail::find_handle(handle);
    if (file == nullptr) continue;
    int result = kOk;
    if (file->replacement) {
      replace_commit(handle, result);
    } else {
      detail::forget_handle(handle);
      result = status_from_errno(detail::close_fd(handle));
    }
    if (status == kOk) status = result;
  }
}

}  // namespace zam::files
