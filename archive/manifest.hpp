// The manifest a backup archive carries as its first member: a short text
// that ordinary tools can show (tar -xOf ARCHIVE zam-manifest.txt), naming
// every file of the archive with its size, its time and its SHA-256.
//
//   zam-backup manifest 1
//   created 1798725600 2026-12-31 14:00:00
//   package /home/shop
//   file ZAM.CNF 4521 1798725012.123456789 <64 hexadecimal digits>
//   ...
//   end 8
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fileservices/sha256.hpp"

namespace zam::archive {

inline constexpr std::string_view kManifestName = "zam-manifest.txt";
// A manifest is a few hundred bytes; anything far larger is not one of ours.
inline constexpr std::size_t kMaxManifestBytes = 64 * 1024;

struct ManifestFile {
  std::string name;
  std::uint64_t size = 0;
  std::int64_t mtime = 0;  // seconds since 1970
  std::int64_t mtime_nsec = 0;
  files::Digest sha256{};
};

struct Manifest {
  std::int64_t created = 0;  // seconds since 1970
  std::string created_text;  // local time, "2026-12-31 14:00:00"
  std::string package;       // the package directory it was made from
  std::vector<ManifestFile> files;

  const ManifestFile* find(std::string_view name) const;
  std::uint64_t total_bytes() const;
};

std::string manifest_text(const Manifest& manifest);
// The manifest in text, or nothing (with why) when it is not exactly of the
// form manifest_text writes, or names a file that is no package file.
std::optional<Manifest> parse_manifest(std::string_view text, std::string& why);

}  // namespace zam::archive
