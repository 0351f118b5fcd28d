// Delete, exists, rename, create, open, close, read, write and commit.
//
// Handles are the host's file descriptors, all opened with O_CLOEXEC so that
// none leaks into the next program. Only handles this library opened are
// accepted; any other number is 6 invalid handle (so a stale handle variable
// can never write into the terminal's descriptors).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "fileservices/file_services.hpp"
#include "fileservices/internal.hpp"

namespace zam::files {
namespace {

constexpr int kMaxSharingMode = 4;  // compatibility, deny all, deny write, deny read, deny none

bool exists_on_host(const std::string& path, struct stat& info) {
  return ::lstat(path.c_str(), &info) == 0;
}

// The status of a read or write that moved done of wanted bytes.
int transfer_status(std::size_t done, std::size_t wanted, int error) {
  if (done == wanted && error == 0) return kOk;
  if (done == 0 && error != 0) {
    // The descriptor is ours, so EBADF means the handle's access mode forbids it.
    return error == EBADF ? kAccessDenied : status_from_errno(error);
  }
  return kIncomplete;
}

}  // namespace

// Renames without replacing an existing new_path: renameat2 where the file
// system has it, else a hard link and unlink, else a checked rename.
int detail::rename_no_replace(const std::string& old_path, const std::string& new_path) {
  if (detail::counted_renameat2(old_path.c_str(), new_path.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;

  struct stat info {};
  if (::lstat(old_path.c_str(), &info) != 0) return errno;
  if (!S_ISDIR(info.st_mode)) {
    if (::link(old_path.c_str(), new_path.c_str()) == 0) {
      if (::unlink(old_path.c_str()) != 0) {
        const int error = errno;
        ::unlink(new_path.c_str());
        return error;
      }
      return 0;
    }
    if (errno == EEXIST || (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != EMLINK))
      return errno;
  }
  if (::lstat(new_path.c_str(), &info) == 0) return EEXIST;
  if (detail::counted_rename(old_path.c_str(), new_path.c_str()) != 0) return errno;
  return 0;
}

namespace {

// Takes a descriptor just opened into the table of handles when it is a
// regular file (the name may have been given to something else since it was
// looked at); otherwise it is closed and the status is 5.
void adopt_regular_file(int fd, int& handle, int& status) {
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    detail::close_fd(fd);
    status = kAccessDenied;
    return;
  }
  detail::register_handle(fd, detail::OpenFile{});
  handle = fd;
  status = kOk;
}

}  // namespace

void FILE_DELETE(std::string_view name, int& status) {
  const std::string path = detail::existing_host_path(name, status);
  if (status != kOk) return;
  struct stat info {};
  if (exists_on_host(path, info) && detail::read_only_file(info.st_mode)) {
    status = kAccessDenied;  // DOS deletes no read-only file
    return;
  }
  status = ::unlink(path.c_str()) == 0 ? kOk : detail::path_status(path, errno);
}

void FILE_EXISTS(std::string_view name, int& result) {
  result = 0;
  int status = kOk;
  const std::string path = detail::existing_host_path(name, status);
  if (status != kOk) return;
  // Only a regular file counts: a device or pipe in a file's place is not
  // even opened (opening some devices does something).
  struct stat named {};
  if (::stat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return;
  const int fd = detail::open_retry(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && !detail::unreadable_file(info.st_mode)) result = -1;
  detail::close_fd(fd);
}

void FILE_RENAME(std::string_view old_name, std::string_view new_name, int& status) {
  const std::string old_path = detail::existing_host_path(old_name, status);
  if (status != kOk) return;
  const std::string new_path = host_path(new_name, status);
  if (status != kOk) return;
  const char old_drive =
      detail::drive_letter(old_name) ? detail::drive_letter(old_name) : detail::current_drive_letter();
  const char new_drive =
      detail::drive_letter(new_name) ? detail::drive_letter(new_name) : detail::current_drive_letter();
  if (old_drive != new_drive) {
    status = kNotSameDevice;
    return;
  }

  struct stat old_info {};
  if (!exists_on_host(old_path, old_info)) {
    status = detail::path_status(old_path, errno);
    return;
  }
  // The new name is taken when any entry has it, in any letter case; renaming
  // a file to another case of its own name is allowed.
  int ignored = kOk;
  const std::string taken = detail::existing_host_path(new_name, ignored);
  struct stat new_info {};
  if (exists_on_host(taken, new_info)) {
    const bool same_file = new_info.st_dev == old_info.st_dev && new_info.st_ino == old_info.st_ino;
    if (!same_file) {
      status = kAccessDenied;
      return;
    }
    if (taken == new_path) {  // the very same name: nothing to do
      status = kOk;
      return;
    }
  }
  const int error = detail::rename_no_replace(old_path, new_path);
  if (error == ENOENT) {
    status = kPathNotFound;  // the old file is there, so the new one's directory is not
  } else {
    status = status_from_errno(error);
  }
}

void FILE_CREATE(std::string_view name, int attributes, int& handle, int& status) {
  const std::string path = detail::existing_host_path(name, status);
  if (status != kOk) return;
  if ((attributes & (kAttrDirectory | 8)) != 0) {  // a directory or volume label is not a file
    status = kAccessDenied;
    return;
  }
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0 &&
      (!S_ISREG(existing.st_mode) || detail::read_only_file(existing.st_mode))) {
    status = kAccessDenied;  // a read-only file is not truncated, a device or pipe not written
    return;
  }
  const mode_t mode = (attributes & kAttrReadOnly) != 0 ? 0444 : 0666;
  const int fd = detail::open_retry(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOCTTY, mode);
  if (fd < 0) {
    status = detail::path_status(path, errno);
    return;
  }
  // An existing file gets the read-only attribute too (the handle still writes).
  struct stat created {};
  if ((attributes & kAttrReadOnly) != 0 && ::fstat(fd, &created) == 0 && S_ISREG(created.st_mode) &&
      (created.st_mode & 0222) != 0) {
    ::fchmod(fd, created.st_mode & 07555);
  }
  adopt_regular_file(fd, handle, status);
}

void FILE_OPEN(std::string_view name, int access, int sharing, int& handle, int& status) {
  const std::string path = detail::existing_host_path(name, status);
  if (status != kOk) return;
  // Sharing modes only mean something on systems that enforce them; this one
  // does not, so a valid mode is accepted and otherwise ignored.
  if (access < 0 || access > 2 || sharing < 0 || sharing > kMaxSharingMode) {
    status = kInvalidAccessCode;
    return;
  }
  // Only regular files are opened: a device in a file's place (a link to
  // /dev/zero) would be read for ever, and opening one may do something.
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0 &&
      (!S_ISREG(existing.st_mode) || (access != 0 && detail::read_only_file(existing.st_mode)) ||
       (access != 1 && detail::unreadable_file(existing.st_mode)))) {
    status = kAccessDenied;
    return;
  }
  static constexpr int kFlags[] = {O_RDONLY, O_WRONLY, O_RDWR};
  const int fd = detail::open_retry(path.c_str(), kFlags[access] | O_NOCTTY);
  if (fd < 0) {
    status = detail::path_status(path, errno);
    return;
  }
  adopt_regular_file(fd, handle, status);
}

void FILE_CLOSE(int handle) {
  const detail::OpenFile* file = detail::find_handle(handle);
  if (file == nullptr) return;
  if (file->replacement) {
    // Closing finishes a replacement as committing does (whoever needs the
    // status calls replace_commit).
    int status = kOk;
    replace_commit(handle, status);
    return;
  }
  detail::signal_forget(file->signal_slot);  // a held work file stays as it is
  detail::forget_handle(handle);
  detail::close_fd(handle);
}

void FILE_WRITE_TEXT(int handle, std::string_view text, int& count, int& status) {
  count = 0;
  if (detail::find_handle(handle) == nullptr) {
    status = kInvalidHandle;
    return;
  }
  int error = 0;
  const std::size_t done = detail::write_full(handle, text.data(), text.size(), error);
  count = static_cast<int>(done);
  status = transfer_status(done, text.size(), error);
  if (status != kOk) detail::note_write_failure(handle);
}

namespace {

// Whether a block transfer may be tried: a handle of ours, a count that is
// not negative and a block for it; status set when not.
bool block_transfer_allowed(int handle, const void* block, std::int64_t bytes, int& status) {
  if (detail::find_handle(handle) == nullptr) {
    status = kInvalidHandle;
    return false;
  }
  if (bytes < 0 || (bytes > 0 && block == nullptr)) {
    status = kInvalidFunction;
    return false;
  }
  return true;
}

}  // namespace

void FILE_READ_BLOCK(int handle, void* block, std::int64_t bytes, std::int64_t& done, int& status) {
  done = 0;
  if (!block_transfer_allowed(handle, block, bytes, status)) return;
  int error = 0;
  const ssize_t got = detail::read_full(handle, block, static_cast<std::size_t>(bytes), error);
  done = got < 0 ? 0 : got;
  status = transfer_status(static_cast<std::size_t>(done), static_cast<std::size_t>(bytes), error);
}

void FILE_WRITE_BLOCK(int handle, const void* block, std::int64_t bytes, std::int64_t& done, int& status) {
  done = 0;
  if (!block_transfer_allowed(handle, block, bytes, status)) {
    if (status == kInvalidFunction) detail::note_write_failure(handle);
    return;
  }
  int error = 0;
  const std::size_t put = detail::write_full(handle, block, static_cast<std::size_t>(bytes), error);
  done = static_cast<std::int64_t>(put);
  status = transfer_status(put, static_cast<std::size_t>(bytes), error);
  if (status != kOk) detail::note_write_failure(handle);
}

void FILE_COMMIT(int handle, int& status) {
  if (detail::find_handle(handle) == nullptr) {
    status = kInvalidHandle;
    return;
  }
  // EINVAL and EROFS: a device or special file that has nothing to flush.
  if (detail::counted_fsync(handle) == 0 || errno == EINVAL || errno == EROFS) {
    status = kOk;
  } else {
    status = status_from_errno(errno);
  }
}

}  // namespace zam::files
