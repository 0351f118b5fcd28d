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
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fileservices/file_services.hpp"
#include "fileservices/internal.hpp"
#include "platform/host_config.hpp"

namespace zam::files {
namespace {

char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
  }
  return true;
}

// Undoes the octal escapes (\040 for a blank) of /proc/self/mountinfo.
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

// True when a file system is mounted on directory: its device differs from its
// parent's, or it is the root, or the mount table names it (a bind mount).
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
    const char letter = ascii_upper(name[0]);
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
      (drive.removable && !is_mount_point(drive.directory))) {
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
