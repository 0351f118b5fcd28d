// Reading one of our archives back, entry by entry, and checking it against
// its manifest: the first member is the manifest; every other member is a
// regular file under a package file's name, listed there once, of the size,
// time and SHA-256 the manifest gives; no member is missing. The same reader
// serves verify, the read-back of a new archive, list (the manifest only)
// and restore (which keeps the contents).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "archive/backup.hpp"

namespace zam::archive::detail {

// The largest file a package holds (a DOS file's size is 32 bits).
inline constexpr std::uint64_t kMaxFileBytes = 0xFFFFFFFFu;

struct ReadRequest {
  bool manifest_only = false;
  bool keep_contents = false;
  Progress progress;
  std::string_view phase = "checking";
};

struct ArchiveContents {
  Manifest manifest;
  std::string manifest_text;
  std::vector<std::pair<std::string, std::string>> files;  // name, bytes (with keep_contents)
};

// Reads the archive from the start of descriptor fd; label names it in faults.
Outcome read_archive_fd(int fd, const std::string& label, const ReadRequest& request, ArchiveContents& out);
// Opens path (a regular file only, never waiting on a pipe) and reads it.
Outcome read_archive_path(const std::string& path, const ReadRequest& request, ArchiveContents& out);

}  // namespace zam::archive::detail
