// MORETAX.DAT: the secondary tax sets as fixed records of 106 bytes, no header.
// Record n is tax code n: the name (10 bytes, blank-padded, a NUL read as a
// blank), then the twelve rates as little-endian signed 64-bit integers equal to
// the rate x 10000. The program always writes exactly 96 records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "fileservices/file_services.hpp"
#include "fileservices/package_files.hpp"
#include "taxes/tax_table.hpp"

namespace zam::taxes {

inline constexpr std::string_view kTaxFile = files::kMoretaxDat;
inline constexpr std::int64_t kRecordSize = 106;
inline constexpr std::int64_t kTaxFileSize = kRecordSize * kTaxSetCount;  // 10176

// The number of records a file of this length holds: length / 106 rounded to
// the nearest whole number (halves to even), at most 96.
int record_count_for_length(std::int64_t length);

// Loads the table from the bytes of a MORETAX.DAT. With at least 106 bytes the
// table is cleared and records 1..count are read (a final partial record reads
// its missing bytes as zero); every set past count, or all 96 for a shorter
// input, becomes empty (ten blanks, zero rates).
void load_tax_table_bytes(std::span<const std::uint8_t> bytes);

// The 96 records of the table, 10176 bytes.
std::vector<std::uint8_t> tax_table_bytes();

enum class TaxLoad { kLoaded, kMissing, kFailed };
struct TaxLoadResult {
  TaxLoad outcome = TaxLoad::kMissing;
  int status = 0;  // status word of a failed read
};

// Loads MORETAX.DAT when it exists. kMissing leaves the table as it is (the
// caller seeds set 1 from the settings). kFailed (the file is there but cannot
// be opened or read) leaves the table as it is as well and keeps the status in
// tax_file_unreadable_status(), so that the save does not overwrite the file.
TaxLoadResult load_tax_table();

// The whole-file replacement that saves the table from its bytes (which must
// outlive it): the 96 records over the front of MORETAX.DAT, whatever the old
// file holds past them kept. For a save together with other files.
files::WholeFile tax_file_replacement(const std::vector<std::uint8_t>& bytes);

// Writes the 96 records to MORETAX.DAT through a temporary file that replaces
// the old one only when complete (or, where the directory refuses new files,
// over the old one in place). Bytes past the 96th record of the old file are
// carried over. Returns the status word (0 written; otherwise the old file
// is untouched). After a load that could not read the file, nothing is
// written and that load's status is returned.
int save_tax_table();

}  // namespace zam::taxes
