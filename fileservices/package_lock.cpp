#include "fileservices/package_lock.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "fileservices/file_services.hpp"
#include "fileservices/internal.hpp"
#include "platform/pc.hpp"

namespace zam::files {
namespace {

int g_lock_fd = -1;  // the descriptor whose open file carries our lock

std::string directory_or_current(const std::string& directory) {
  return directory.empty() ? std::string(".") : directory;
}

std::string lock_path(const std::string& directory) {
  return directory_or_current(directory) + "/" + std::string(kPackageLockFile);
}

// The directory as a user knows it: its absolute path where it can be found.
std::string shown_directory(const std::string& directory) {
  char resolved[PATH_MAX];
  if (::realpath(directory_or_current(directory).c_str(), resolved) != nullptr) return resolved;
  return directory_or_current(directory);
}

// Only printable ASCII from the lock file reaches a message: the file may
// have been written by anyone who can write the package directory.
std::string printable_field(std::string_view text, std::size_t limit) {
  std::string out;
  for (const char c : text) {
    if (out.size() == limit) break;
    if (c >= 0x20 && c < 0x7F) out += c;
  }
  return out;
}

bool all_digits(const std::string& text) {
  if (text.empty() || text.size() > 18) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::string this_host() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return "";
  return printable_field(name, 64);
}

std::string clock_time_since(std::time_t when) {
  const std::time_t now = std::time(nullptr);
  std::tm then_tm{};
  std::tm now_tm{};
  if (::localtime_r(&when, &then_tm) == nullptr || ::localtime_r(&now, &now_tm) == nullptr) return "";
  const bool today = then_tm.tm_year == now_tm.tm_year && then_tm.tm_yday == now_tm.tm_yday;
  char text[32];
  std::strftime(text, sizeof text, today ? "%H:%M" : "%Y-%m-%d %H:%M", &then_tm);
  return text;
}

// What the holder wrote: program, process, host and the time it took the
// package, one a line.
void write_holder(int fd, std::string_view program) {
  std::string text = printable_field(program, 32) + "\n" + std::to_string(::getpid()) + "\n" + this_host() +
                     "\n" + std::to_string(static_cast<long long>(std::time(nullptr))) + "\n";
  struct stat info {};
  // A directory lock names nobody; nor does a lock file with a second name
  // (a hard link planted in the package): writing would change that file.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1) return;
  // Best effort: a lock file this user may only read still locks. Written
  // over the old details and then cut, so that a reader never finds the file
  // empty (a single write of a few bytes is seen whole or not at all).
  const ssize_t written = ::pwrite(fd, text.data(), text.size(), 0);
  if (written == static_cast<ssize_t>(text.size())) {
    const int cut = ::ftruncate(fd, static_cast<off_t>(text.size()));
    (void)cut;
  }
}

// The holder named in the lock file, in words, or "" when no live holder is
// named there.
std::string named_holder(const std::string& directory) {
  const int fd = detail::open_retry(lock_path(directory).c_str(),
                                    O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return "";
  struct stat info {};
  char buffer[512];
  ssize_t got = 0;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) got = ::pread(fd, buffer, sizeof buffer, 0);
  detail::close_fd(fd);
  if (got <= 0) return "";

  std::vector<std::string> fields;
  std::string field;
  for (ssize_t i = 0; i < got && fields.size() < 4; ++i) {
    if (buffer[i] == '\n') {
      fields.push_back(field);
      field.clear();
    } else {
      field += buffer[i];
    }
  }
  if (fields.size() < 4 || !all_digits(fields[1]) || !all_digits(fields[3])) return "";
  const std::string program = printable_field(fields[0], 32);
  const std::string host = printable_field(fields[2], 64);
  const long long pid = std::atoll(fields[1].c_str());
  if (program.empty() || pid <= 0 || pid > INT_MAX) return "";
  // On this host a holder that has gone is known to be gone; on another (a
  // package on a shared folder) it is taken at its word.
  if (host == this_host() && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM) return "";
  std::string words = "by " + program + " (process " + std::to_string(pid);
  if (!host.empty()) words += " on host " + host;
  const std::string since = clock_time_since(static_cast<std::time_t>(std::atoll(fields[3].c_str())));
  if (!since.empty()) words += ", since " + since;
  return words + ")";
}

std::string in_use_message(const std::string& directory) {
  const std::string holder = named_holder(directory);
  return "the package in " + shown_directory(directory) + " is in use" + (holder.empty() ? "" : " " + holder);
}

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The descriptor named in the variable, when it is this package's lock, held
// by the program that passed it on; the variable is removed either way. A
// lock of another package passed on to us is let go, so that package is not
// held by a program that does not work on it.
int adopt_inherited(const std::string& directory) {
  const char* value = std::getenv(kPackageLockVariable);
  if (value == nullptr) return -1;
  const std::string number = value;
  ::unsetenv(kPackageLockVariable);
  if (!all_digits(number) || number.size() > 9) return -1;
  const int fd = std::atoi(number.c_str());
  if (fd < 3) return -1;

  struct stat held {};
  if (::fstat(fd, &held) != 0) return -1;
  struct stat expected {};
  const bool file_lock = ::lstat(lock_path(directory).c_str(), &expected) == 0;
  const bool dir_lock = !file_lock && ::stat(directory_or_current(directory).c_str(), &expected) == 0;
  if ((file_lock || dir_lock) && same_file(held, expected) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    return fd;
  }
  char link[PATH_MAX + 1] = {};
  const std::string proc = "/proc/self/fd/" + number;
  const ssize_t n = ::readlink(proc.c_str(), link, PATH_MAX);
  if (n > 0) {
    const std::string target(link, static_cast<std::size_t>(n));
    const std::string suffix = "/" + std::string(kPackageLockFile);
    if (target.size() >= suffix.size() &&
        target.compare(target.size() - suffix.size(), suffix.size(), suffix) == 0)
      detail::close_fd(fd);
  }
  return -1;
}

// Opens the lock file (made when missing), or the directory itself where the
// directory refuses a new file and there is none; -1 with message otherwise.
int open_lock(const std::string& directory, std::string& message) {
  const std::string path = lock_path(directory);
  constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd = detail::open_retry(path.c_str(), O_RDWR | O_CREAT | kFlags, 0644);
  if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
    fd = detail::open_retry(path.c_str(), O_RDONLY | kFlags);
    if (fd < 0 && errno == ENOENT) {
      fd = detail::open_retry(directory_or_current(directory).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (fd >= 0) return fd;
    }
  }
  if (fd < 0) {
    const int error = errno;
    message = "cannot lock the package in " + shown_directory(directory) + ": " +
              (error == ELOOP ? std::string(kPackageLockFile) + " is a symbolic link"
                              : std::string(kPackageLockFile) + ": " + std::strerror(error));
    return -1;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    detail::close_fd(fd);
    message = "cannot lock the package in " + shown_directory(directory) + ": " +
              std::string(kPackageLockFile) + " is not a regular file";
    return -1;
  }
  return fd;
}

}  // namespace

LockAttempt take_package_lock(const std::string& directory, std::string_view program) {
  LockAttempt attempt;
  if (g_lock_fd >= 0) {
    attempt.outcome = LockOutcome::kTaken;
    return attempt;
  }
  int fd = adopt_inherited(directory);
  if (fd < 0) {
    fd = open_lock(directory, attempt.message);
    if (fd < 0) return attempt;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      detail::close_fd(fd);
      if (error == EWOULDBLOCK) {
        attempt.outcome = LockOutcome::kInUse;
        attempt.message = in_use_message(directory);
      } else {
        attempt.message =
            "cannot lock the package in " + shown_directory(directory) + ": " + std::strerror(error);
      }
      return attempt;
    }
  }
  g_lock_fd = fd;
  write_holder(fd, program);
  attempt.outcome = LockOutcome::kTaken;
  attempt.message.clear();
  return attempt;
}

bool holds_package_lock() {
  return g_lock_fd >= 0;
}

void pass_package_lock_on() {
  if (g_lock_fd < 0) return;
  ::fcntl(g_lock_fd, F_SETFD, 0);
  ::setenv(kPackageLockVariable, std::to_string(g_lock_fd).c_str(), 1);
}

void keep_package_lock() {
  if (g_lock_fd < 0) return;
  ::fcntl(g_lock_fd, F_SETFD, FD_CLOEXEC);
  ::unsetenv(kPackageLockVariable);
}

int start_package_program(std::string_view program) {
  pass_package_lock_on();
  const int status = platform::START_PROGRAM(stored_file_name(program));
  keep_package_lock();
  return status;
}

void release_package_lock() {
  if (g_lock_fd < 0) return;
  ::flock(g_lock_fd, LOCK_UN);
  detail::close_fd(g_lock_fd);
  g_lock_fd = -1;
  ::unsetenv(kPackageLockVariable);
}

void detail::forget_package_lock() {
  g_lock_fd = -1;
}

std::string package_lock_holder(const std::string& directory) {
  const int fd = detail::open_retry(lock_path(directory).c_str(),
                                    O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return "";
  std::string words;
  if (::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    const std::string holder = named_holder(directory);
    words = holder.empty() ? "in use" : "in use " + holder;
  }
  detail::close_fd(fd);  // a shared lock taken to look is let go with it
  return words;
}

}  // namespace zam::files
