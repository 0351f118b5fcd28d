// The record layout of MORETAX.DAT over buffers.
#include <algorithm>

#include "taxes/moretax_file.hpp"

namespace zam::taxes {

namespace {

constexpr std::size_t kRateOffset = kNameLength;  // rates follow the name
constexpr std::size_t kRateSize = 8;

// Reads the full 106 bytes, so the caller must pass a whole record; load_tax_table_bytes pads a
// short one with zeros first.
TAX_SET decode_record(const std::uint8_t* record) {
  TAX_SET set{};
  for (std::size_t c = 0; c < kNameLength; ++c) {
    const auto byte = static_cast<char>(record[c]);
    set.name[c] = byte == '\0' ? ' ' : byte;
  }
  for (std::size_t k = 0; k < kRateCount; ++k) {
    std::uint64_t value = 0;
    const std::uint8_t* field = record + kRateOffset + k * kRateSize;
    // The bytes are taken from the highest down, so 58 02 followed by six zeros becomes 0x0258,
    // which is 600. The test decrements b before the body runs, so the unsigned index ends cleanly
    // after byte 0.
    for (std::size_t b = kRateSize; b-- > 0;) value = (value << 8) | field[b];
    set.rate[k] = static_cast<std::int64_t>(value);
  }
  return set;
}

// The inverse of decode_record except for NULs in the name: they are written as they stand, and
// come back as blanks on the next load.
void encode_record(const TAX_SET& set, std::uint8_t* record) {
  for (std::size_t c = 0; c < kNameLength; ++c) record[c] = static_cast<std::uint8_t>(set.name[c]);
  for (std::size_t k = 0; k < kRateCount; ++k) {
    // Shifting an unsigned copy gives a negative rate its two's complement bytes, which
    // decode_record casts back.
    auto value = static_cast<std::uint64_t>(set.rate[k]);
    std::uint8_t* field = record + kRateOffset + k * kRateSize;
    for (std::size_t b = 0; b < kRateSize; ++b) {
      field[b] = static_cast<std::uint8_t>(value & 0xFFU);
      value >>= 8;
    }
  }
}

}  // namespace

int record_count_for_length(std::int64_t length) {
  if (length <= 0) return 0;
  if (length >= kTaxFileSize) return kTaxSetCount;
  std::int64_t count = length / kRecordSize;
  // For 159 bytes the count is 1 and the rest 53, exactly half, so the odd count goes up to 2. For
  // 265 bytes the count is 2 with the same rest and stays 2.
  const std::int64_t rest = length % kRecordSize;
  // A rest of exactly half a record rounds to the even count.
  if (rest * 2 > kRecordSize || (rest * 2 == kRecordSize && count % 2 == 1)) ++count;
  return static_cast<int>(std::min<std::int64_t>(count, kTaxSetCount));
}

void load_tax_table_bytes(std::span<const std::uint8_t> bytes) {
  const auto length = static_cast<std::int64_t>(bytes.size());
  int count = 0;
  // This test is needed besides the rounding: 54 to 105 bytes would round up to one record, but
  // must load none.
  if (length >= kRecordSize) {
    TAX_SET_TABLE = TaxSetTable{};
    count = record_count_for_length(length);
    std::uint8_t record[kRecordSize];
    for (int n = 0; n < count; ++n) {
      const auto start = static_cast<std::size_t>(n) * kRecordSize;
      // The count is rounded up only when a rest exists, so start lies inside the input even for a
      // partial last record. With 160 bytes, record 2 starts at 106 and has 54 bytes available.
      const std::size_t available = std::min<std::size_t>(kRecordSize, bytes.size() - start);
      // The buffer is reused, so without this a partial record would keep the tail of the record
      // before it.
      std::fill(std::begin(record), std::end(record), std::uint8_t{0});
      std::copy_n(bytes.data() + start, available, record);
      TAX_SET_TABLE[static_cast<std::size_t>(n)] = decode_record(record);
    }
  }
  for (int n = count; n < kTaxSetCount; ++n) TAX_SET_TABLE[static_cast<std::size_t>(n)] = empty_tax_set();
}

std::vector<std::uint8_t> tax_table_bytes() {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kTaxFileSize));
  for (std::size_t n = 0; n < kTaxSetCount; ++n)
    encode_record(TAX_SET_TABLE[n], bytes.data() + n * kRecordSize);
  return bytes;
}

}  // namespace zam::taxes
