// The drive test: a drive letter of HOST.CNF is ready when its directory is
// there and can be read (and, for a removable drive, when a medium is mounted
// on it); the current drive; the mount check.
//
// The drive is the first character's code AND 31 (so "A" and "a" are 1); a
// result of 0, as from an empty text or "@", is drive 0 of DOS: the current
// drive, the drive of the package directory.
#include "platform/host/drives.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/host/host_config.hpp"
#include "platform/pc.hpp"

namespace zam::platform {

namespace {

constexpr int kReady = 0;
constexpr int kOtherCritical = 1;
constexpr int kNotReady = 2;
constexpr int kOtherError = 3;
constexpr int kDriveLetterMask = 31;

// errno of a look at the drive's directory -> the critical error it stands for:
// a missing directory, a missing medium or a vanished device or network file
// system is "drive not ready"; anything else (no permission, a read error) is
// another critical error.
int result_from_errno(int error_number) {
  switch (error_number) {
    case ENOENT:
    case ENOTDIR:
    case ENOMEDIUM:
    case ENXIO:
    case ENODEV:
    case ESTALE:
    case ENOTCONN:
    case EHOSTDOWN:
    case ETIMEDOUT:
      return kNotReady;
    default:
      return kOtherCritical;
  }
}

// Undoes the octal escapes of /proc/self/mountinfo ("\040" for a blank).
std::string unescape_mount_field(std::string_view field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      const std::string digits(field.substr(i + 1, 3));
      if (digits.find_first_not_of("01234567") == std::string::npos) {
        out += static_cast<char>(std::strtol(digits.c_str(), nullptr, 8));
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

}  // namespace

char current_drive_letter() {
  struct stat here {};
  if (::stat(".", &here) != 0) return 'C';
  const HostConfig& config = host_config();
  static constexpr int kOrder[] = {2, 0, 1, 3, 4, 5};  // C first
  for (const int index : kOrder) {
    const DriveMapping& drive = config.drives[static_cast<std::size_t>(index)];
    struct stat info {};
    if (drive.configured && ::stat(drive.directory.c_str(), &info) == 0 && info.st_dev == here.st_dev &&
        info.st_ino == here.st_ino) {
      return static_cast<char>('A' + index);
    }
  }
  return 'C';
}

bool is_mount_point(const std::string& directory) {
  struct stat self {};
  struct stat parent {};
  if (::stat(directory.c_str(), &self) != 0) return false;
  if (::stat((directory + "/..").c_str(), &parent) != 0) return false;
  if (self.st_dev != parent.st_dev) return true;
  if (self.st_ino == parent.st_ino) return true;

  char resolved[PATH_MAX];
  if (::realpath(directory.c_str(), resolved) == nullptr) return false;
  std::FILE* table = std::fopen("/proc/self/mountinfo", "re");
  if (table == nullptr) return false;
  bool found = false;
  char* line = nullptr;
  std::size_t capacity = 0;
  while (!found && ::getline(&line, &capacity, table) > 0) {
    // Fields: id, parent id, major:minor, root, mount point, ...
    std::string_view text(line);
    for (int field = 0; field < 4; ++field) {
      const std::size_t blank = text.find(' ');
      if (blank == std::string_view::npos) {
        text = {};
        break;
      }
      text.remove_prefix(blank + 1);
    }
    const std::string_view mount_point = text.substr(0, text.find(' '));
    if (!mount_point.empty() && unescape_mount_field(mount_point) == resolved) found = true;
  }
  std::free(line);
  std::fclose(table);
  return found;
}

void DRIVE_READY(std::string_view drive, int& result) {
  int number = drive.empty() ? 0 : (static_cast<std::uint8_t>(drive.front()) & kDriveLetterMask);
  if (number == 0) number = current_drive_letter() - 'A' + 1;
  const auto& drives = host_config().drives;
  if (number > static_cast<int>(drives.size())) {
    result = kOtherError;  // no such drive: DOS fails without a critical error
    return;
  }
  const DriveMapping& mapping = drives[static_cast<std::size_t>(number - 1)];
  if (!mapping.configured) {
    result = kOtherError;
    return;
  }
  struct stat st {};
  if (::stat(mapping.directory.c_str(), &st) != 0) {
    result = result_from_errno(errno);
    return;
  }
  if (!S_ISDIR(st.st_mode) || (mapping.removable && !is_mount_point(mapping.directory))) {
    result = kNotReady;
    return;
  }
  // The directory can be searched: DOS could tell its current directory.
  if (::access(mapping.directory.c_str(), R_OK | X_OK) != 0) {
    result = result_from_errno(errno);
    return;
  }
  result = kReady;
}

}  // namespace zam::platform
