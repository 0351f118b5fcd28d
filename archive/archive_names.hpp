// The names of our archives: zam-YYYYMMDD-HHMMSS.tar.zst (or .tar.gz where
// the archive library has no zstd), the local time the backup was made. A
// second archive made in the same second gets -2, -3... before the suffix.
// Only a name of exactly this form is ours: rotation and listing never touch
// any other file.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace zam::archive {

struct ArchiveName {
  std::string stamp;   // "20261231-140000"
  int sequence = 1;    // 1 for none, else the -N
  std::string suffix;  // ".tar.zst" or ".tar.gz"

  std::string text() const;
  std::string time_text() const;  // "2026-12-31 14:00:00"
  // Older first: by the time in the name, then by sequence.
  bool operator<(const ArchiveName& other) const;
};

std::optional<ArchiveName> parse_archive_name(std::string_view name);
// The stamp of a local time ("20261231-140000").
std::string stamp_of(std::time_t when);
// "2026-12-31 14:00:00" of a local time.
std::string local_time_text(std::time_t when);

}  // namespace zam::archive
