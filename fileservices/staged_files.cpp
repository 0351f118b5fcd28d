// Reading a finished file back, and renaming a finished file over another.
#include "fileservices/staged_files.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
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
  // Without this the next read would go on from where the last write ended.
  if (::lseek(handle, 0, SEEK_SET) != 0) status = status_from_errno(errno);
}

void regular_file_size(int handle, std::int64_t& size, int& status) {
  size = 0;
  // Only handles in the library's own table pass; another open descriptor of the process is
  // refused.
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
  // The drive's link rule picks the call: stat judges the file a link names, lstat the link
  // itself. So the link branch below is reached only through lstat, and under stat a link to a
  // missing file counts as a free name.
  const bool follow = detail::link_rule_for(name) == detail::LinkRule::kFollow;
  if ((follow ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info)) != 0) {
    status = errno == ENOENT ? kOk : status_from_errno(errno);
    return;
  }
  if (S_ISLNK(info.st_mode)) {
    status = kOk;  // a link on a drive is replaced itself, never written through
    return;
  }
  if (!S_ISREG(info.st_mode) || detail::read_only_file(info.st_mode)) {
    status = kAccessDenied;
    return;
  }
  // The mode bits alone do not show whether this user may write, or that the file system is
  // mounted read-only; access reports the latter as EROFS.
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
  // An inode number is unique only within its file system, so the device must match too. Two hard
  // links to one file also count as the same.
  return ::stat(first_path.c_str(), &a) == 0 && ::stat(second_path.c_str(), &b) == 0 &&
         a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void rename_over(std::string_view finished, std::string_view target, int& status) {
  const std::string finished_path = detail::existing_host_path(finished, status);
  if (status != kOk) return;
  const std::string named_target = detail::existing_host_path(target, status);
  if (status != kOk) return;
  // A name without a drive letter counts as on the current drive. With C current, C:A.TMP and
  // B.DAT go on, while C:A.TMP and D:B.DAT give kNotSameDevice.
  const char finished_drive =
      detail::drive_letter(finished) ? detail::drive_letter(finished) : detail::current_drive_letter();
  const char target_drive =
      detail::drive_letter(target) ? detail::drive_letter(target) : detail::current_drive_letter();
  if (finished_drive != target_drive) {
    status = kNotSameDevice;
    return;
  }

  struct stat info {};
  // lstat, because rename would move a link itself and not the file it names.
  if (::lstat(finished_path.c_str(), &info) != 0) {
    status = detail::path_status(finished_path, errno);
    return;
  }
  if (!S_ISREG(info.st_mode)) {
    status = kAccessDenied;
    return;
  }
  // rename replaces a link rather than following it, so the link is resolved first and stays in
  // place.
  const std::string target_path = detail::replacement_target(named_target);
  if (::stat(target_path.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode) || detail::read_only_file(info.st_mode)) {
      status = kAccessDenied;
      return;
    }
    // rename needs write permission on the directory only, so without this test a file the user
    // may not write would still be replaced.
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
  // errno is saved before close_fd, which may change it.
  const int sync_error = detail::counted_fsync(fd) != 0 ? errno : 0;
  detail::close_fd(fd);
  // EINVAL and EROFS from fsync mean that syncing is not supported there, so the rename goes
  // ahead. An error such as EIO stops here, while the old target is still in place.
  if (sync_error != 0 && sync_error != EINVAL && sync_error != EROFS) {
    status = status_from_errno(sync_error);
    return;
  }
  if (detail::counted_rename(finished_path.c_str(), target_path.c_str()) != 0) {
    status = errno == ENOENT ? kPathNotFound : status_from_errno(errno);
    return;
  }
  detail::settle_rename(target_path);
  status = kOk;
}

namespace {

// The regular file at path, opened without following a link; -1 otherwise.
int open_regular(const std::string& path) {
  // O_NONBLOCK keeps the open from waiting for a writer when the name is a pipe. The type is then
  // checked on the open descriptor, so the file checked is the file used even if the name changes
  // meanwhile.
  const int fd = detail::open_retry(path.c_str(), O_RDONLY | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    detail::close_fd(fd);
    return -1;
  }
  return fd;
}

// Copies a file that is open for reading into a replacement of kept_path.
int copy_into_replacement(int in, const std::string& kept_path) {
  int out = -1;
  int status = kOk;
  // Once this succeeds, each way out hands the replacement on: to replace_abandon after a read or
  // write error, to replace_commit after the last block.
  replace_open_path(kept_path, out, status);
  if (status != kOk) return status;
  std::array<char, 65536> buffer{};
  for (;;) {
    int error = 0;
    const ssize_t got = detail::read_full(in, buffer.data(), buffer.size(), error);
    if (got < 0) {
      replace_abandon(out);
      return status_from_errno(error);
    }
    // Only an empty read ends the copy. With full reads, 70000 bytes come as 65536, then 4464,
    // then 0.
    if (got == 0) break;
    std::int64_t put = 0;
    FILE_WRITE_BLOCK(out, buffer.data(), got, put, status);
    if (status != kOk) {
      replace_abandon(out);
      return status;
    }
  }
  replace_commit(out, status);
  return status;
}

}  // namespace

int hold_work_file(std::string_view name) {
  int status = kOk;
  const std::string path = detail::existing_host_path(name, status);
  if (status != kOk) return -1;
  const int fd = open_regular(path);
  if (fd < 0) return -1;
  // The lock belongs to this open descriptor and lasts until it is closed, which is why the
  // descriptor itself is the hold. LOCK_NB fails at once instead of waiting for another run.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    detail::close_fd(fd);
    return -1;
  }
  detail::OpenFile held;
  // The target is empty because this entry is only ever unlinked, not renamed. When the signal
  // table is full the slot is -1: the hold still works, without the clean-up on a signal.
  held.signal_slot = detail::signal_track_temp(path, "");
  detail::register_handle(fd, held);
  return fd;
}

void release_work_file(int hold) {
  const detail::OpenFile* file = detail::find_handle(hold);
  if (file == nullptr || file->replacement) return;
  // The slot is read from the entry before forget_handle drops it. The close comes last, since it
  // frees the number for reuse and ends the lock.
  detail::signal_forget(file->signal_slot);
  detail::forget_handle(hold);
  detail::close_fd(hold);
}

void remove_unheld_work_file(std::string_view name) {
  int status = kOk;
  const std::string path = detail::existing_host_path(name, status);
  if (status != kOk) return;
  const int fd = open_regular(path);
  if (fd < 0) return;
  struct stat held {};
  struct stat named {};
  // Getting the lock shows that no run holds the file. Between the open and the lock the name may
  // have passed to a new file, and unlink goes by name, so both must still be the same inode.
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
      named.st_ino == held.st_ino && named.st_dev == held.st_dev) {
    ::unlink(path.c_str());
    (void)detail::sync_parent_directory(path);
  }
  detail::close_fd(fd);
}

void keep_generation(std::string_view name, std::string_view kept_name, int& status) {
  const std::string named = detail::existing_host_path(name, status);
  if (status != kOk) return;
  const std::string path = detail::replacement_target(named);  // beside the file a link names
  const std::size_t slash = path.rfind('/');
  // The slash is kept: /pkg/A.DAT gives /pkg/, and with A.OLD as kept_name the generation is
  // /pkg/A.OLD.
  const std::string directory = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string kept_path = directory + std::string(kept_name);
  const int in = open_regular(path);
  if (in < 0) {
    status = errno == ENOENT ? kOk : kAccessDenied;
    return;
  }
  // A second name, made under a temporary name of ours (which a start
  // removes if a run is killed here) and renamed over the older generation,
  // so the older one stays until the new one is there.
  std::string linked = directory + "." + std::string(kept_name) + ".~XXXXXX";
  int slot = -1;
  bool made = false;
  {
    // Ending signals are held until the new name is in the table; one arriving between link and
    // signal_track_temp would otherwise leave a name the handler does not know.
    const detail::EndingSignalsHeld held;
    // mkostemp finds an unused name by creating a file there. link refuses a name that exists, so
    // that empty file is removed again first.
    const int fd = ::mkostemp(linked.data(), O_CLOEXEC);
    if (fd >= 0) {
      detail::close_fd(fd);
      ::unlink(linked.c_str());
      // This fails where the file system has no hard links; made then stays false and the copy
      // below is used.
      made = ::link(path.c_str(), linked.c_str()) == 0;
      if (made) slot = detail::signal_track_temp(linked, "");
    }
  }
  if (made) {
    const int error = detail::counted_rename(linked.c_str(), kept_path.c_str()) == 0 ? 0 : errno;
    // Renaming one name of a file over another of the same file does
    // nothing: the temporary name then stays, and goes here.
    ::unlink(linked.c_str());
    // Forgotten only after the temporary name is gone, so a signal before this point still removes
    // it.
    detail::signal_forget(slot);
    detail::close_fd(in);
    if (error == 0) detail::settle_rename(kept_path);
    status = status_from_errno(error);
    return;
  }
  // Nothing has been read from in yet, so the copy starts at the first byte.
  status = copy_into_replacement(in, kept_path);
  detail::close_fd(in);
}

}  // namespace zam::files
