// DOS names to host paths.
//
// A name is cut at its first zero byte and at 79 characters, then mapped:
//   "X:rest"  drive X of the HOST.CNF drive map (A..F; any case). A letter
//             outside the map is 15 invalid drive; a drive whose directory is
//             missing, or a removable drive whose directory is no mount point,
//             is 21 drive not ready. rest is taken from the drive's root.
//   "\rest"   the current drive's root, which is the current directory.
//   "rest"    relative to the current directory (the package directory); a
//             host path beginning with '/' is used as it stands.
// Backslashes are path separators, as in DOS. Letter case: the name is used as
// given; when an existing file is looked up and no entry has exactly that
// name, the one entry of its directory whose name differs only in the case of
// ASCII letters is used (DOS names are case-blind; a host directory may hold
// "data.fil"). With two such entries and no exact one, the name as given is
// used (and so found missing).
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "fileservices/file_services.hpp"
#include "fileservices/internal.hpp"
#include "platform/host/drives.hpp"
#include "platform/host/host_config.hpp"
#include "platform/text.hpp"

namespace zam::files {
namespace {

bool same_ignoring_case(std::string_view a, std::string_view b) {
  return text::equals_ignoring_case(a, b);
}

std::string with_slashes(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

}  // namespace

namespace detail {

std::string_view cut_dos_name(std::string_view name) {
  const std::size_t zero = name.find('\0');
  if (zero != std::string_view::npos) name = name.substr(0, zero);
  if (name.size() > kMaxDosName) name = name.substr(0, kMaxDosName);
  return name;
}

char drive_letter(std::string_view dos_name) {
  const std::string_view name = cut_dos_name(dos_name);
  if (name.size() >= 2 && name[1] == ':') {
    const char letter = text::ascii_upper(name[0]);
    if (letter >= 'A' && letter <= 'Z') return letter;
  }
  return 0;
}

int path_status(const std::string& path, int error) {
  if (error != ENOENT) return status_from_errno(error);
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) return kFileNotFound;
  struct stat info {};
  const std::string directory = path.substr(0, slash);
  if (::stat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return kPathNotFound;
  return kFileNotFound;
}

std::string existing_host_path(std::string_view dos_name, int& status) {
  std::string path = host_path(dos_name, status);
  if (status != kOk) return path;
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0 || errno != ENOENT) return path;

  const std::size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (base.empty()) return path;
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return path;
  std::string match;
  int matches = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (same_ignoring_case(entry->d_name, base)) {
      match = entry->d_name;
      ++matches;
    }
  }
  ::closedir(dir);
  if (matches != 1) return path;
  return slash == std::string::npos ? match : path.substr(0, slash + 1) + match;
}

}  // namespace detail

std::string host_path(std::string_view dos_name, int& status) {
  const std::string_view name = detail::cut_dos_name(dos_name);
  if (name.empty()) {
    status = kPathNotFound;
    return {};
  }
  const char letter = detail::drive_letter(name);
  if (letter == 0) {
    status = kOk;
    std::string path = with_slashes(name);
    if (name.front() == '\\') {
      while (!path.empty() && path.front() == '/') path.erase(0, 1);
      if (path.empty()) path = ".";
    }
    return path;
  }

  const int index = letter - 'A';
  const platform::HostConfig& config = platform::host_config();
  if (index >= platform::kDriveCount || !config.drives[static_cast<std::size_t>(index)].configured) {
    status = kInvalidDrive;
    return {};
  }
  const platform::DriveMapping& drive = config.drives[static_cast<std::size_t>(index)];
  struct stat info {};
  if (::stat(drive.directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
      (drive.removable && !platform::is_mount_point(drive.directory))) {
    status = kDriveNotReady;
    return {};
  }

  std::string rest = with_slashes(name.substr(2));
  while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
  std::string path = drive.directory;
  if (!rest.empty()) {
    if (path.back() != '/') path += '/';
    path += rest;
  }
  status = kOk;
  return path;
}

}  // namespace zam::files
