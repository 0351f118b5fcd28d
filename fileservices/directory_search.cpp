// Directory search (FIND_FIRST, FIND_NEXT and the accessors of the last entry
// found) and the current drive.
//
// A search lists the directory of the pattern once, keeping the matching
// entries in the order the system gives them. Regular files always count;
// directories only with the directory attribute (16); names beginning with a
// dot (the host's hidden files, among them the library's temporary files) only
// with the hidden attribute (2); "." and "..", devices, FIFOs and sockets
// never. A volume label search (8 alone) finds nothing: there are none.
//
// Matching, case-blind on ASCII letters: a pattern with a dot matches the part
// of the name before its last dot and the part after it separately (a name
// without a dot has an empty extension, so "*.*" matches every name); a
// pattern without a dot matches the whole name. '*' matches any run of
// characters, '?' any one character, or nothing at the end of a part (as in
// DOS, "DATA.LZ?" also finds "DATA.LZ").
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "fileservices/file_services.hpp"
#include "fileservices/internal.hpp"
#include "platform/host/drives.hpp"
#include "platform/host/host_config.hpp"
#include "platform/text.hpp"

namespace zam::files {
namespace {

constexpr int kAttrVolumeLabel = 8;

struct FoundEntry {
  std::string name;
  std::int64_t size = 0;
};

// The program's one search buffer.
struct Search {
  std::vector<FoundEntry> entries;
  std::size_t next = 0;
  FoundEntry found;
};

Search& search() {
  static Search state;
  return state;
}

bool only_wildcards(std::string_view pattern) {
  return pattern.find_first_not_of("*?") == std::string_view::npos;
}

// '*' any run, '?' one character (or nothing once the name has ended).
bool part_matches(std::string_view pattern, std::string_view name) {
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t star = std::string_view::npos;
  std::size_t star_name = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_name = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || text::ascii_upper(pattern[p]) == text::ascii_upper(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++star_name;
    } else {
      return false;
    }
  }
  return only_wildcards(pattern.substr(p));
}

}  // namespace

bool dos_name_matches(std::string_view pattern, std::string_view name) {
  const std::size_t pattern_dot = pattern.rfind('.');
  if (pattern_dot == std::string_view::npos) return part_matches(pattern, name);
  const std::size_t name_dot = name.rfind('.');
  const std::string_view name_base = name_dot == std::string_view::npos ? name : name.substr(0, name_dot);
  const std::string_view name_ext =
      name_dot == std::string_view::npos ? std::string_view() : name.substr(name_dot + 1);
  return part_matches(pattern.substr(0, pattern_dot), name_base) &&
         part_matches(pattern.substr(pattern_dot + 1), name_ext);
}

void FIND_FIRST(std::string_view pattern, int attributes, int& status) {
  Search& state = search();
  state = Search{};
  const std::string_view name = detail::cut_dos_name(pattern);
  if (name.empty()) {
    status = kPathNotFound;
    return;
  }
  // Split the DOS name into its directory ("A:", "SUB\", "") and file pattern.
  const std::size_t split = name.find_last_of("\\/:");
  const std::string_view dos_directory =
      split == std::string_view::npos ? std::string_view() : name.substr(0, split + 1);
  std::string_view file_pattern = split == std::string_view::npos ? name : name.substr(split + 1);
  if (file_pattern.empty()) file_pattern = "*.*";

  std::string directory = ".";
  if (!dos_directory.empty()) {
    directory = host_path(dos_directory, status);
    if (status != kOk) return;
  }
  if ((attributes & ~kAttrVolumeLabel) == 0 && (attributes & kAttrVolumeLabel) != 0) {
    status = kNoMoreFiles;
    return;
  }

  const int dir_fd = detail::open_retry(directory.c_str(), O_RDONLY | O_DIRECTORY);
  DIR* dir = dir_fd < 0 ? nullptr : ::fdopendir(dir_fd);
  if (dir == nullptr) {
    const int error = errno;
    if (dir_fd >= 0) detail::close_fd(dir_fd);
    status = (error == ENOENT || error == ENOTDIR) ? kPathNotFound : status_from_errno(error);
    return;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view entry_name(entry->d_name);
    if (entry_name == "." || entry_name == "..") continue;
    if (entry_name.front() == '.' && (attributes & kAttrHidden) == 0) continue;
    if (!dos_name_matches(file_pattern, entry_name)) continue;
    struct stat info {};
    if (::fstatat(dir_fd, entry->d_name, &info, 0) != 0) continue;
    if (S_ISDIR(info.st_mode) ? (attributes & kAttrDirectory) == 0 : !S_ISREG(info.st_mode)) continue;
    state.entries.push_back(FoundEntry{std::string(entry_name), S_ISDIR(info.st_mode) ? 0 : info.st_size});
  }
  ::closedir(dir);
  FIND_NEXT(status);
}

void FIND_NEXT(int& status) {
  Search& state = search();
  if (state.next >= state.entries.size()) {
    status = kNoMoreFiles;
    return;
  }
  state.found = state.entries[state.next++];
  status = kOk;
}

void FOUND_SIZE(std::int64_t& size) {
  size = search().found.size;
}

std::string FOUND_NAME() {
  return search().found.name;
}

namespace detail {

char current_drive_letter() {
  return platform::current_drive_letter();
}

}  // namespace detail

void CURRENT_DRIVE(std::string& text) {
  const char letter = detail::current_drive_letter();
  if (text.empty()) {
    text.assign(1, letter);
  } else {
    text[0] = letter;
  }
}

}  // namespace zam::files
