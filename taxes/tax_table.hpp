// The secondary tax sets: up to 96 named sets of twelve rates, one per sale
// category, picked by a customer's tax code (1..96). Held in memory as
// TAX_SET_TABLE for the whole run and kept on disk in MORETAX.DAT.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zam::taxes {

inline constexpr int kTaxSetCount = 96;
inline constexpr int kRateCount = 12;
inline constexpr int kNameLength = 10;
// A rate is held as the rate x 10000 (600 stands for .06).
inline constexpr std::int64_t kRateScale = 10000;

// One tax set: a name of exactly 10 characters (blank-padded; ten NUL bytes
// until it is first set) and twelve rates.
struct TAX_SET {
  std::array<char, kNameLength> name{};
  std::array<std::int64_t, kRateCount> rate{};
};

using TaxSetTable = std::array<TAX_SET, kTaxSetCount>;

// The table, set n (tax code n) at index n - 1. All zero bytes at start-up.
extern TaxSetTable TAX_SET_TABLE;

// Tax set by code 1..96; a code out of range gets a scratch set that is
// emptied on every such call.
TAX_SET& tax_set(int code);

// An empty set: ten blanks and zero rates.
TAX_SET empty_tax_set();

// Name to the fixed field: cut to 10 characters or padded with blanks.
void set_tax_set_name(TAX_SET& set, std::string_view name);
// Name from the field: trailing blanks removed (and leading ones when asked).
// A NUL byte counts as a blank, as it does when the file is read.
std::string tax_set_name(const TAX_SET& set, bool trim_leading = false);

// The leading decimal number of the text (0 when there is none) x 10000,
// rounded to the nearest integer, halves to the even neighbour. Leading blanks
// are skipped; a sign may come first. Values beyond the 64-bit range saturate.
std::int64_t rate_from_text(std::string_view text);
// The rate in plain decimal: at most four decimals, no trailing zeros, no zero
// before the point, a minus sign when negative (600 -> ".06", 0 -> "0", 10000 -> "1").
std::string rate_text(std::int64_t rate);

// Set 1 built from the settings mirror (its name and twelve rate texts), as is
// done when MORETAX.DAT is missing. Sets 2..96 are left as they are.
void seed_first_set(std::string_view name, const std::array<std::string, kRateCount>& rate_texts);

// The status word of a MORETAX.DAT that is there but could not be read by the
// last load (0 when it was read or is missing). While it is set the save leaves
// that file alone, so sets that were never seen are not overwritten.
int& tax_file_unreadable_status();

// Back to the start-of-program state: every set all zero bytes (for test fixtures).
void reset_tax_table();

}  // namespace zam::taxes
