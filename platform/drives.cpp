// The drive test: a drive letter of HOST.CNF is ready when its directory is
// there and can be read (and, for a removable drive, when a medium is mounted
// on it).
//
// The drive is the first character's code AND 31 (so "A" and "a" are 1); a
// result of 0, as from an empty text or "@", is drive 0 of DOS: the current
// drive, the drive of the package directory.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/host_config.hpp"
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

}  // namespace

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
