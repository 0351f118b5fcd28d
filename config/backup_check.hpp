// The check file beside every DATA.LZW our programs write. The LZW format
// carries no check value (a flipped bit often still decodes), so a backup is
// trusted only when its compressed bytes and the bytes they decode to match
// what was recorded when it was made: the size and SHA-256 digest of each.
//
// The check file of "A:DATA.LZW" is "A:.DATA.LZW.~check": a hidden name, so
// the drive listing does not show it, and not the name of a temporary file,
// so the start-up tidy leaves it alone. Its text, lines ended by CR LF:
//   ZAM-LZW-CHECK 1
//   LZW <size> <64 hex digits>
//   DATA <size> <64 hex digits>
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fileservices/sha256.hpp"

namespace zam::config {

using Sha256Digest = files::Digest;

struct BackupCheck {
  std::uint64_t lzw_size = 0;
  Sha256Digest lzw{};
  std::uint64_t data_size = 0;
  Sha256Digest data{};
  bool operator==(const BackupCheck&) const = default;
};

// "A:.DATA.LZW.~check" for "A:DATA.LZW".
std::string check_file_name(std::string_view lzw_name);

std::string check_file_text(const BackupCheck& check);
// False for a text that is not a whole check file.
bool parse_check_file(std::string_view text, BackupCheck& check);

enum class CheckFound {
  kNone,     // no check file: a copy made by another program
  kFound,    // check holds what was recorded
  kDamaged,  // a check file that cannot be read or is not one
};
CheckFound read_check_file(std::string_view lzw_name, BackupCheck& check);
// Written as a whole-file replacement; the status word.
int write_check_file(std::string_view lzw_name, const BackupCheck& check);
// Removes the check file (a missing one is no error); the status word.
int remove_check_file(std::string_view lzw_name);

}  // namespace zam::config
