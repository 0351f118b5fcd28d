#include "taxes/moretax_file.hpp"

#include <algorithm>

#include "fileservices/file_services.hpp"

namespace zam::taxes {

namespace {

constexpr std::int64_t kCopyChunk = 65536;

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

TaxLoadResult load_tax_table() {
  tax_file_unreadable_status() = files::kOk;
  auto failed = [](int status) {
    tax_file_unreadable_status() = status;
    return TaxLoadResult{TaxLoad::kFailed, status};
  };
  int exists = 0;
  files::FILE_EXISTS(kTaxFile, exists);
  int handle = -1;
  int status = 0;
  if (exists == 0) {
    // Not readable: missing, unless opening it names another reason (a file
    // that is there but may not be read, a directory in its place).
    files::FILE_OPEN(kTaxFile, 0, 0, handle, status);
    if (status == files::kOk) {
      files::FILE_CLOSE(handle);
      return failed(files::kAccessDenied);
    }
    if (status == files::kFileNotFound || status == files::kPathNotFound) return {TaxLoad::kMissing, 0};
    return failed(status);
  }

  files::FILE_OPEN(kTaxFile, 0, 0, handle, status);
  if (status != files::kOk) return failed(status);
  // One byte more than 96 records tells whether the file goes on; what lies
  // beyond is never read.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kTaxFileSize + 1));
  std::int64_t done = 0;
  files::FILE_READ_BLOCK(handle, bytes.data(), kTaxFileSize + 1, done, status);
  files::FILE_CLOSE(handle);
  if (status != files::kOk && status != files::kIncomplete) return failed(status);
  bytes.resize(static_cast<std::size_t>(std::clamp<std::int64_t>(done, 0, kTaxFileSize + 1)));
  load_tax_table_bytes(bytes);
  return {TaxLoad::kLoaded, 0};
}

int save_tax_table() {
  if (tax_file_unreadable_status() != files::kOk) return tax_file_unreadable_status();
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
