// MORETAX.DAT reader: any bytes load into a table that writes back and reads
// back the same, with names free of NUL bytes and rates whose texts convert back.
#include <cstddef>
#include <cstdint>
#include <span>

#include "taxes/moretax_file.hpp"
#include "taxes/tax_table.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zam::taxes;
  reset_tax_table();
  load_tax_table_bytes(std::span<const std::uint8_t>(data, size));

  for (const TAX_SET& set : TAX_SET_TABLE) {
    for (char c : set.name) {
      if (c == '\0') __builtin_trap();
    }
    for (std::int64_t rate : set.rate) {
      if (rate_from_text(rate_text(rate)) != rate) __builtin_trap();
    }
  }
  const TaxSetTable first = TAX_SET_TABLE;
  const auto bytes = tax_table_bytes();
  if (static_cast<std::int64_t>(bytes.size()) != kTaxFileSize) __builtin_trap();
  load_tax_table_bytes(bytes);
  for (std::size_t n = 0; n < first.size(); ++n) {
    if (first[n].name != TAX_SET_TABLE[n].name || first[n].rate != TAX_SET_TABLE[n].rate) __builtin_trap();
  }
  reset_tax_table();
  return 0;
}
