#include "taxes/moretax_file.hpp"

#include <algorithm>

#include "fileservices/file_services.hpp"

namespace zam::taxes {

namespace {

constexpr std::size_t kRateOffset = kNameLength;  // rates follow the name
constexpr std::size_t kRateSize = 8;
constexpr std::int64_t kCopyChunk = 65536;

TAX_SET decode_record(const std::uint8_t* record) {
  TAX_SET set{};
  for (std::size_t c = 0; c < kNameLength; ++c) {
    const auto byte = static_cast<char>(record[c]);
    set.name[c] = byte == '\0' ? ' ' : byte;
  }
  for (std::size_t k = 0; k < kRateCount; ++k) {
    std::uint64_t value = 0;
    const std::uint8_t* field = record + kRateOffset + k * kRateSize;
    for (std::size_t b = kRateSize; b-- > 0;) value = (value << 8) | field[b];
    set.rate[k] = static_cast<std::int64_t>(value);
  }
  return set;
}

void encode_record(const TAX_SET& set, std::uint8_t* record) {
  for (std::size_t c = 0; c < kNameLength; ++c) record[c] = static_cast<std::uint8_t>(set.name[c]);
  for (std::size_t k = 0; k < kRateCount; ++k) {
    auto value = static_cast<std::uint64_t>(set.rate[k]);
    std::uint8_t* field = record + kRateOffset + k * kRateSize;
    for (std::size_t b = 0; b < kRateSize; ++b) {
      field[b] = static_cast<std::uint8_t>(value & 0xFFU);
      value >>= 8;
    }
  }
}

// Copies what the old file holds past the 96th record onto the end of the new
// one, so that a longer file keeps its extra bytes as it would if the records
// were written over it in place. A missing old file has nothing to carry.
int carry_tail(int target) {
  int exists = 0;
  files::FILE_EXISTS(kTaxFile, exists);
  if (exists == 0) return files::kOk;
  int source = -1;
  int status = 0;
  files::FILE_OPEN(kTaxFile, 0, 0, source, status);
  if (status != files::kOk) return status;

  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(kCopyChunk));
  std::int64_t to_skip = kTaxFileSize;
  int result = files::kOk;
  for (;;) {
    const std::int64_t want = to_skip > 0 ? std::min(to_skip, kCopyChunk) : kCopyChunk;
    std::int64_t done = 0;
    files::FILE_READ_BLOCK(source, buffer.data(), want, done, status);
    if (status != files::kOk && status != files::kIncomplete) {
      result = status;
      break;
    }
    if (to_skip > 0) {
      to_skip -= done;
    } else if (done > 0) {
      std::int64_t written = 0;
      files::FILE_WRITE_BLOCK(target, buffer.data(), done, written, status);
      if (status != files::kOk) {
        result = status;
        break;
      }
    }
    if (done < want) break;  // end of the old file
  }
  files::FILE_CLOSE(source);
  return result;
}

}  // namespace

int record_count_for_length(std::int64_t length) {
  if (length <= 0) return 0;
  if (length >= kTaxFileSize) return kTaxSetCount;
  std::int64_t count = length / kRecordSize;
  const std::int64_t rest = length % kRecordSize;
  // A rest of exactly half a record rounds to the even count.
  if (rest * 2 > kRecordSize || (rest * 2 == kRecordSize && count % 2 == 1)) ++count;
  return static_cast<int>(std::min<std::int64_t>(count, kTaxSetCount));
}

void load_tax_table_bytes(std::span<const std::uint8_t> bytes) {
  const auto length = static_cast<std::int64_t>(bytes.size());
  int count = 0;
  if (length >= kRecordSize) {
    TAX_SET_TABLE = TaxSetTable{};
    count = record_count_for_length(length);
    std::uint8_t record[kRecordSize];
    for (int n = 0; n < count; ++n) {
      const auto start = static_cast<std::size_t>(n) * kRecordSize;
      const std::size_t available = std::min<std::size_t>(kRecordSize, bytes.size() - start);
      std::fill(std::begin(record), std::end(record), std::uint8_t{0});
      std::copy_n(bytes.data() + start, available, record);
      TAX_SET_TABLE[static_cast<std::size_t>(n)] = decode_record(record);
    }
  }
  for (int n = count; n < kTaxSetCount; ++n) TAX_SET_TABLE[static_cast<std::size_t>(n)] = empty_tax_set();
}

std::vector<std::uint8_t> tax_table_bytes() {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kTaxFileSize));
  for (std::size_t n = 0; n < kTaxSetCount; ++n) encode_record(TAX_SET_TABLE[n], bytes.data() + n * kRecordSize);
  return bytes;
}

TaxLoadResult load_tax_table() {
  int exists = 0;
  files::FILE_EXISTS(kTaxFile, exists);
  if (exists == 0) return {TaxLoad::kMissing, 0};

  int handle = -1;
  int status = 0;
  files::FILE_OPEN(kTaxFile, 0, 0, handle, status);
  if (status != files::kOk) return {TaxLoad::kFailed, status};
  // One byte more than 96 records tells whether the file goes on; what lies
  // beyond is never read.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kTaxFileSize + 1));
  std::int64_t done = 0;
  files::FILE_READ_BLOCK(handle, bytes.data(), kTaxFileSize + 1, done, status);
  files::FILE_CLOSE(handle);
  if (status != files::kOk && status != files::kIncomplete) return {TaxLoad::kFailed, status};
  bytes.resize(static_cast<std::size_t>(std::clamp<std::int64_t>(done, 0, kTaxFileSize + 1)));
  load_tax_table_bytes(bytes);
  return {TaxLoad::kLoaded, 0};
}

int save_tax_table() {
  int handle = -1;
  int status = 0;
  files::replace_open(kTaxFile, handle, status);
  if (status != files::kOk) return status;

  const std::vector<std::uint8_t> bytes = tax_table_bytes();
  std::int64_t written = 0;
  files::FILE_WRITE_BLOCK(handle, bytes.data(), static_cast<std::int64_t>(bytes.size()), written, status);
  if (status == files::kOk) status = carry_tail(handle);
  if (status != files::kOk) {
    files::replace_abandon(handle);
    return status;
  }
  files::replace_commit(handle, status);
  return status;
}

}  // namespace zam::taxes
