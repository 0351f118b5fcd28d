#include "fileservices/package_layout.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <random>
#include <vector>

#include "fileservices/internal.hpp"

namespace zam::files {

namespace {

// A program file is at most this large (a build with sanitizers is tens of MB).
constexpr std::size_t kMaxProgramBytes = std::size_t{512} << 20;
constexpr int kNameTries = 100;

std::string joined(const std::string& dir, std::string_view name) {
  std::string path = dir;
  if (path.empty()) path = ".";
  if (path.back() != '/') path += '/';
  path += name;
  return path;
}

// A name no file has yet: ".NAME.~XXXXXX" beside the one it becomes.
std::string work_name(const std::string& dir, std::string_view name) {
  static std::mt19937_64 generator{std::random_device{}()};
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix(6, 'A');
  for (char& c : suffix) c = kLetters[generator() % (sizeof kLetters - 1)];
  return joined(dir, "." + std::string(name) + ".~" + suffix);
}

// The whole of a regular file, never following a link when nofollow is set;
// an errno value, or 0.
int read_regular(const std::string& path, bool nofollow, std::size_t limit, std::string& bytes) {
  const int fd = detail::open_retry(
      path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (nofollow ? O_NOFOLLOW : 0));
  if (fd < 0) return errno;
  struct stat info {};
  int error = 0;
  if (::fstat(fd, &info) != 0) {
    error = errno;
  } else if (!S_ISREG(info.st_mode) || static_cast<std::uint64_t>(info.st_size) > limit) {
    error = EACCES;
  } else {
    bytes.assign(static_cast<std::size_t>(info.st_size), '\0');
    const ssize_t got = detail::read_full(fd, bytes.data(), bytes.size(), error);
    if (got < 0) {
      bytes.clear();
    } else {
      bytes.resize(static_cast<std::size_t>(got));
      error = 0;
    }
  }
  detail::close_fd(fd);
  return error;
}

// A regular work file of our own with these bytes, synced: created
// exclusively under a new name (nothing there before can be written
// through), locked while it is written and removed by an ending signal.
struct WorkFile {
  std::string path;
  int signal_slot = -1;
};

int write_work_file(const std::string& dir, std::string_view name, std::string_view bytes, int mode,
                    WorkFile& out) {
  int fd = -1;
  std::string path;
  for (int tries = 0; tries < kNameTries && fd < 0; ++tries) {
    path = work_name(dir, name);
    fd = detail::open_retry(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) return errno;
  }
  if (fd < 0) return EEXIST;
  while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
  out.path = path;
  out.signal_slot = detail::signal_track_temp(path, joined(dir, name));
  int error = 0;
  std::size_t done = 0;
  while (error == 0 && done < bytes.size()) {
    const ssize_t n = detail::counted_write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : EIO;
    } else {
      done += static_cast<std::size_t>(n);
    }
  }
  if (error == 0 && ::fchmod(fd, static_cast<mode_t>(mode)) != 0) error = errno;
  if (error == 0 && detail::counted_fsync(fd) != 0) error = errno;
  const int close_error = detail::close_fd(fd);
  if (error == 0) error = close_error;
  return error;
}

// Removes a work file this run made (and only that).
void drop_work_file(WorkFile& work) {
  if (work.path.empty()) return;
  ::unlink(work.path.c_str());
  detail::signal_forget(work.signal_slot);
  work = WorkFile{};
}

// Puts the work file in place of name: over what is there (the rename
// replaces the entry itself, never what a link names), or, with
// only_if_absent, only when nothing has the name.
int put_in_place(WorkFile& work, const std::string& dir, std::string_view name, bool only_if_absent) {
  const std::string target = joined(dir, name);
  int error = 0;
  if (detail::counted_renameat2(work.path.c_str(), target.c_str(), only_if_absent ? RENAME_NOREPLACE : 0) !=
      0) {
    error = errno;
    // A file system without the no-replace rename: a hard link refuses a name that is taken.
    if (only_if_absent && (error == EINVAL || error == ENOSYS)) {
      error = ::link(work.path.c_str(), target.c_str()) == 0 ? 0 : errno;
    }
  }
  if (error != 0) {
    drop_work_file(work);
    return error;
  }
  if (::access(work.path.c_str(), F_OK) == 0) ::unlink(work.path.c_str());  // the link fallback's first name
  detail::signal_forget(work.signal_slot);
  work = WorkFile{};
  detail::sync_parent_directory(target);
  return 0;
}

PlaceResult failed(int error) {
  return {Placed::kFailed, error};
}

// ".NAME.~XXXXXX", as work_name makes it.
bool is_work_name(std::string_view entry, std::string_view name) {
  const std::string prefix = "." + std::string(name) + ".~";
  if (entry.size() != prefix.size() + 6 || entry.substr(0, prefix.size()) != prefix) return false;
  for (const char c : entry.substr(prefix.size())) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

}  // namespace

void remove_stale_work_files(const std::string& dir, std::string_view name) {
  std::string folder = dir.empty() ? std::string("./") : dir;
  if (folder.back() != '/') folder += '/';
  detail::tidy_directory(folder, std::string(name));  // the regular ones no run holds
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return;
  std::vector<std::string> links;
  while (const dirent* entry = ::readdir(listing)) {
    if (!is_work_name(entry->d_name, name)) continue;
    struct stat info {};
    const std::string path = folder + entry->d_name;
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) links.push_back(path);
  }
  ::closedir(listing);
  for (const std::string& link : links) ::unlink(link.c_str());
}

PlaceResult place_link(const std::string& dir, std::string_view name, const std::string& target) {
  const std::string path = joined(dir, name);
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0) {
    if (!S_ISLNK(info.st_mode)) return {Placed::kNotOurs, 0};
    char now[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), now, sizeof now);
    if (length >= 0 && std::string_view(now, static_cast<std::size_t>(length)) == target) {
      return {Placed::kLeftAsItWas, 0};
    }
  } else if (errno != ENOENT) {
    return failed(errno);
  } else if (::symlink(target.c_str(), path.c_str()) == 0) {
    return {Placed::kLinked, 0};  // made under its own name: nothing was there to follow
  } else if (errno != EEXIST) {
    return failed(errno);
  }
  // A link is pointed anew by a new link renamed over it.
  std::string work;
  int error = EEXIST;
  for (int tries = 0; tries < kNameTries && error == EEXIST; ++tries) {
    work = work_name(dir, name);
    error = ::symlink(target.c_str(), work.c_str()) == 0 ? 0 : errno;
  }
  if (error != 0) return failed(error);
  const int slot = detail::signal_track_temp(work, path);
  const auto drop = [&] {
    ::unlink(work.c_str());
    detail::signal_forget(slot);
  };
  // Only a link is replaced: something else that took the name meanwhile stays.
  if (::lstat(path.c_str(), &info) == 0 && !S_ISLNK(info.st_mode)) {
    drop();
    return {Placed::kNotOurs, 0};
  }
  if (detail::counted_renameat2(work.c_str(), path.c_str(), 0) != 0) {
    error = errno;
    drop();
    return failed(error);
  }
  detail::signal_forget(slot);
  detail::sync_parent_directory(path);
  return {Placed::kLinked, 0};
}

PlaceResult place_new_file(const std::string& dir, std::string_view name, std::string_view bytes, int mode) {
  struct stat info {};
  if (::lstat(joined(dir, name).c_str(), &info) == 0) return {Placed::kLeftAsItWas, 0};
  if (errno != ENOENT) return failed(errno);
  WorkFile work;
  int error = write_work_file(dir, name, bytes, mode, work);
  if (error == 0) error = put_in_place(work, dir, name, true);
  drop_work_file(work);
  if (error == EEXIST) return {Placed::kLeftAsItWas, 0};  // it appeared meanwhile: that one stays
  return error == 0 ? PlaceResult{Placed::kWritten, 0} : failed(error);
}

bool is_standin(std::string_view bytes) {
  if (bytes.substr(0, kStandinScriptHeader.size()) == kStandinScriptHeader) return true;
  std::string marker(kStandinMarkerHead);
  marker += kStandinMarkerTail;
  return bytes.find(marker) != std::string_view::npos;
}

PlaceResult place_standin(const std::string& dir, std::string_view name, const std::string& source) {
  std::string wanted;
  int error = read_regular(source, false, kMaxProgramBytes, wanted);
  if (error != 0) return failed(error);
  if (!is_standin(wanted)) return failed(ENOEXEC);

  const std::string path = joined(dir, name);
  struct stat info {};
  bool absent = false;
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno != ENOENT) return failed(errno);
    absent = true;
  } else if (!S_ISREG(info.st_mode)) {
    return {Placed::kNotOurs, 0};  // a link, a pipe, a device, a directory: never read
  }
  if (!absent) {
    std::string there;
    if (read_regular(path, true, kMaxProgramBytes, there) != 0 || !is_standin(there))
      return {Placed::kNotOurs, 0};
    if (there == wanted && (info.st_mode & 07777) == 0755) return {Placed::kLeftAsItWas, 0};
  }
  WorkFile work;
  error = write_work_file(dir, name, wanted, 0755, work);
  if (error == 0) error = put_in_place(work, dir, name, absent);
  drop_work_file(work);
  if (error == EEXIST && absent) return {Placed::kNotOurs, 0};  // something else took the name meanwhile
  return error == 0 ? PlaceResult{Placed::kCopied, 0} : failed(error);
}

}  // namespace zam::files
