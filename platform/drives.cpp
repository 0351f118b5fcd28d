// The drive test: a drive letter of HOST.CNF is ready when its directory is
// there (and, for a removable drive, when a medium is mounted on it).
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/host_config.hpp"
#include "platform/pc.hpp"

namespace zam::platform {

namespace {

constexpr int kReady = 0;
constexpr int kOtherCritical = 1;
constexpr int kNotReady = 2;
constexpr int kOtherError = 3;
constexpr int kCurrentDrive = 3;  // C: the package directory
constexpr int kDriveLetterMask = 31;

// Undoes the octal escapes of /proc/self/mountinfo ("\040" for a blank).
std::string unescape_mount_path(const std::string& field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      const std::string digits = field.substr(i + 1, 3);
      if (digits.find_first_not_of("01234567") == std::string::npos) {
        out.push_back(static_cast<char>(std::strtol(digits.c_str(), nullptr, 8)));
        i += 3;
        continue;
      }
    }
    out.push_back(field[i]);
  }
  return out;
}

// True when path is where a file system is mounted.
bool is_mount_point(const std::string& path) {
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr) return false;
  const std::string target = resolved;
  std::ifstream mounts("/proc/self/mountinfo");
  if (mounts) {
    std::string line;
    while (std::getline(mounts, line)) {
      // Fields: id parent major:minor root mount-point ...
      std::size_t pos = 0;
      for (int field = 0; field < 4 && pos != std::string::npos; ++field) {
        pos = line.find(' ', pos);
        if (pos != std::string::npos) ++pos;
      }
      if (pos == std::string::npos) continue;
      const std::size_t end = line.find(' ', pos);
      if (unescape_mount_path(line.substr(pos, end - pos)) == target) return true;
    }
    return false;
  }
  // No mount table: a directory on another device than its parent is a mount point.
  struct stat self {}, parent {};
  if (::stat(target.c_str(), &self) != 0 || ::stat((target + "/..").c_str(), &parent) != 0) return false;
  return self.st_dev != parent.st_dev || self.st_ino == parent.st_ino;
}

}  // namespace

void DRIVE_READY(std::string_view drive, int& result) {
  const int number =
      drive.empty() ? kCurrentDrive : (static_cast<std::uint8_t>(drive.front()) & kDriveLetterMask);
  const auto& drives = host_config().drives;
  if (number < 1 || number > static_cast<int>(drives.size())) {
    result = kOtherError;
    return;
  }
  const DriveMapping& mapping = drives[static_cast<std::size_t>(number - 1)];
  if (!mapping.configured) {
    result = kOtherError;
    return;
  }
  struct stat st {};
  if (::stat(mapping.directory.c_str(), &st) != 0) {
    result = (errno == ENOENT || errno == ENOTDIR) ? kNotReady : kOtherCritical;
    return;
  }
  if (!S_ISDIR(st.st_mode)) {
    result = kNotReady;
    return;
  }
  if (mapping.removable && !is_mount_point(mapping.directory)) {
    result = kNotReady;
    return;
  }
  // The directory can be read: DOS could tell its current directory.
  result = ::access(mapping.directory.c_str(), R_OK | X_OK) == 0 ? kReady : kOtherCritical;
}

}  // namespace zam::platform
