// Replacing a file whole: the new content goes to a temporary file beside the
// old one (".NAME.~XXXXXX", hidden from directory searches), which is synced
// and renamed over the old name only when it is complete. Until then, and
// after any failure, the old file is untouched. Only regular files are
// replaced; a file that may not be written (read-only to everyone, or to this
// user) is not replaced at all, as creating it over the old one would be
// refused. The temporary file is locked while it is written, so that another
// run can tell it from one a crash left behind, and a catchable ending signal
// removes it before the program ends.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "fileservices/file_services.hpp"
#include "fileservices/internal.hpp"

namespace zam::files {
namespace {

constexpr int kMaxLinkHops = 40;

mode_t current_umask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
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

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string base_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (base.size() > detail::kMaxTempBase) base.resize(detail::kMaxTempBase);
  return base;
}

// Where the directory refuses the temporary file (permission, not space), a
// writable regular target is rewritten in place instead.
bool refused_by_directory(int error) {
  return error == EACCES || error == EPERM;
}

int open_in_place(const std::string& target, detail::Replacement& out) {
  const int fd = detail::open_retry(target.c_str(), O_WRONLY | O_NOCTTY | O_NOFOLLOW);
  if (fd < 0) return errno;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    detail::close_fd(fd);
    return EACCES;
  }
  out.fd = fd;
  out.in_place = true;
  out.temp_path.clear();
  out.target_path = target;
  return 0;
}

// Makes the locked temporary file for target; 0 or an errno value.
// With take_mode the new file gets the permission bits (and, for the
// superuser, the owner) of the file it replaces.
int create_temp(const std::string& target, bool take_mode, detail::Replacement& out) {
  std::string pattern = directory_of(target) + "." + base_of(target) + ".~XXXXXX";
  const detail::EndingSignalsHeld held;
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  out.signal_slot = detail::signal_track_temp(pattern, target);
  // Nobody else knows the name yet, so the lock is had at once.
  while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
  struct stat info {};
  if (take_mode && ::stat(target.c_str(), &info) == 0) {
    if (::geteuid() == 0 && (info.st_uid != ::geteuid() || info.st_gid != ::getegid())) {
      (void)::fchown(fd, info.st_uid, info.st_gid);  // best effort: keep the old owner
    }
    (void)::fchmod(fd, info.st_mode & 07777);
  } else {
    (void)::fchmod(fd, 0666 & ~current_umask());
  }
  out.fd = fd;
  out.in_place = false;
  out.temp_path = std::move(pattern);
  out.target_path = target;
  return 0;
}

}  // namespace

namespace detail {

EndingSignalsHeld::EndingSignalsHeld() {
  sigset_t held;
  sigemptyset(&held);
  for (const int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) sigaddset(&held, sig);
  ::pthread_sigmask(SIG_BLOCK, &held, &before_);
}

EndingSignalsHeld::~EndingSignalsHeld() {
  ::pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

LinkRule link_rule_for(std::string_view dos_name) {
  const char drive = drive_letter(dos_name);
  return drive == 0 || drive == current_drive_letter() ? LinkRule::kFollow : LinkRule::kNever;
}

std::string replacement_target(const std::string& path) {
  std::string current = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat info {};
    if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
    char resolved[PATH_MAX];
    if (::realpath(current.c_str(), resolved) != nullptr) return resolved;
    // A link to a file not yet there: the file it names is the one made.
    char link[PATH_MAX];
    const ssize_t length = ::readlink(current.c_str(), link, sizeof link - 1);
    if (length <= 0) return current;
    const std::string named(link, static_cast<std::size_t>(length));
    current = named.front() == '/' ? named : directory_of(current) + named;
  }
  return current;
}

int open_replacement(const std::string& path, bool allow_in_place, Replacement& out, LinkRule links) {
  out = Replacement{};
  if (path.empty()) return kPathNotFound;
  const bool follow = links == LinkRule::kFollow;
  const std::string target = follow ? replacement_target(path) : path;
  struct stat info {};
  if ((follow ? ::stat(target.c_str(), &info) : ::lstat(target.c_str(), &info)) == 0) {
    if (S_ISLNK(info.st_mode)) {
      // A link where links are not followed: the link itself is replaced,
      // the file it names is never written, nor looked at for its mode.
      tidy_directory(directory_of(target), base_of(target));
      const int error = create_temp(target, false, out);
      if (error != 0) out = Replacement{};
      return error == 0 ? kOk : status_from_errno(error);
    }
    if (!S_ISREG(info.st_mode))
      return kAccessDenied;  // a directory, device, pipe or socket is not ours to replace
  } else if (errno != ENOENT) {
    return status_from_errno(errno);  // a link loop, a part that is no directory
  }
  int error = replace_refusal(target);
  if (error != 0) return status_from_errno(error);
  tidy_directory(directory_of(target), base_of(target));

  error = create_temp(target, true, out);
  if (error != 0 && allow_in_place && refused_by_directory(error) && ::stat(target.c_str(), &info) == 0) {
    error = open_in_place(target, out);
  }
  if (error != 0) {
    out = Replacement{};
    return error == ENOENT ? kPathNotFound : status_from_errno(error);
  }
  return kOk;
}

int commit_replacement(Replacement& replacement) {
  int error = 0;
  if (counted_fsync(replacement.fd) != 0) error = errno;
  if (error == 0 && counted_rename(replacement.temp_path.c_str(), replacement.target_path.c_str()) != 0) {
    error = errno;
  }
  if (error != 0) {
    abandon_replacement(replacement);
    return error;
  }
  // From the rename on the new file is in place: nothing after it (the
  // close, the directory's sync) may report it as not replaced.
  signal_forget(replacement.signal_slot);
  close_fd(replacement.fd);  // the lock goes with it, after the rename
  const std::string target = replacement.target_path;
  replacement = Replacement{};
  settle_rename(target);
  return 0;
}

void abandon_replacement(Replacement& replacement) {
  if (replacement.fd < 0) return;
  if (!replacement.in_place) ::unlink(replacement.temp_path.c_str());
  signal_forget(replacement.signal_slot);
  close_fd(replacement.fd);
  replacement = Replacement{};
}

}  // namespace detail

namespace {

void open_streaming(const std::string& path, detail::LinkRule links, int& handle, int& status) {
  detail::Replacement replacement;
  status = detail::open_replacement(path, false, replacement, links);
  if (status != kOk) return;
  detail::register_handle(replacement.fd, detail::OpenFile{true, false, replacement.temp_path,
                                                           replacement.target_path, replacement.signal_slot});
  handle = replacement.fd;
}

detail::Replacement as_replacement(int handle, const detail::OpenFile& file) {
  detail::Replacement replacement;
  replacement.fd = handle;
  replacement.temp_path = file.temp_path;
  replacement.target_path = file.target_path;
  replacement.signal_slot = file.signal_slot;
  return replacement;
}

}  // namespace

void replace_open(std::string_view name, int& handle, int& status) {
  const std::string path = detail::existing_host_path(name, status);
  if (status != kOk) return;
  open_streaming(path, detail::link_rule_for(name), handle, status);
}

void replace_open_path(const std::string& host_path, int& handle, int& status) {
  open_streaming(host_path, detail::LinkRule::kFollow, handle, status);
}

void replace_commit(int handle, int& status) {
  const detail::OpenFile* found = detail::find_handle(handle);
  if (found == nullptr || !found->replacement) {
    status = kInvalidHandle;
    return;
  }
  const detail::OpenFile file = *found;
  detail::forget_handle(handle);
  detail::Replacement replacement = as_replacement(handle, file);
  if (file.write_failed) {
    // A write through it failed: the new content is not whole, keep the old.
    detail::abandon_replacement(replacement);
    status = kIncomplete;
    return;
  }
  status = status_from_errno(detail::commit_replacement(replacement));
}

void replace_commit_new(int handle, const std::string& host_path, bool& name_taken, int& status) {
  name_taken = false;
  const detail::OpenFile* found = detail::find_handle(handle);
  if (found == nullptr || !found->replacement || found->temp_path.empty()) {
    status = kInvalidHandle;
    return;
  }
  const detail::OpenFile file = *found;
  detail::Replacement replacement = as_replacement(handle, file);
  int error = file.write_failed ? EIO : 0;
  if (error == 0 && detail::counted_fsync(handle) != 0) error = errno;
  if (error == 0) error = detail::rename_no_replace(file.temp_path, host_path);
  if (error == EEXIST) {
    name_taken = true;
    status = kAccessDenied;
    return;
  }
  detail::forget_handle(handle);
  if (error != 0) {
    detail::abandon_replacement(replacement);
    status = file.write_failed ? kIncomplete : status_from_errno(error);
    return;
  }
  detail::signal_forget(replacement.signal_slot);
  detail::close_fd(handle);
  detail::settle_rename(host_path);
  status = kOk;
}

int replace_commit_and_hold(int handle, int& status) {
  const detail::OpenFile* found = detail::find_handle(handle);
  if (found == nullptr || !found->replacement) {
    status = kInvalidHandle;
    return -1;
  }
  const detail::OpenFile file = *found;
  detail::Replacement replacement = as_replacement(handle, file);
  if (file.write_failed) {
    detail::forget_handle(handle);
    detail::abandon_replacement(replacement);
    status = kIncomplete;
    return -1;
  }
  // From the rename on, the clean-up of an ending signal removes the file
  // under its new name: no moment passes with it there and nobody's.
  const detail::EndingSignalsHeld held;
  int error = detail::counted_fsync(handle) != 0 ? errno : 0;
  if (error == 0 &&
      detail::counted_rename(replacement.temp_path.c_str(), replacement.target_path.c_str()) != 0)
    error = errno;
  if (error != 0) {
    detail::forget_handle(handle);
    detail::abandon_replacement(replacement);
    status = status_from_errno(error);
    return -1;
  }
  detail::signal_forget(replacement.signal_slot);
  detail::OpenFile hold;
  hold.signal_slot = detail::signal_track_temp(replacement.target_path, "");
  detail::forget_handle(handle);
  detail::register_handle(handle, hold);  // the lock stays with the descriptor
  detail::settle_rename(replacement.target_path);
  status = kOk;
  return handle;
}

void replace_abandon(int handle) {
  const detail::OpenFile* found = detail::find_handle(handle);
  if (found == nullptr) return;
  const detail::OpenFile file = *found;
  detail::forget_handle(handle);
  if (!file.replacement) {
    detail::close_fd(handle);
    return;
  }
  detail::Replacement replacement = as_replacement(handle, file);
  detail::abandon_replacement(replacement);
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
      detail::signal_forget(file->signal_slot);  // a held work file stays as it is
      detail::forget_handle(handle);
      result = status_from_errno(detail::close_fd(handle));
    }
    if (status == kOk) status = result;
  }
}

}  // namespace zam::files
