#include "taxes/moretax_file.hpp"

#include <algorithm>
#include <string_view>

#include "fileservices/file_services.hpp"

namespace zam::taxes {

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

files::WholeFile tax_file_replacement(const std::vector<std::uint8_t>& bytes) {
  // The save writes over the front of the file without shortening it, so what
  // a longer file holds past the 96th record stays (as far as it went when
  // the old file was opened: a device never gets here, as only regular files
  // are replaced).
  return files::WholeFile{kTaxFile,
                          std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), true};
}

int save_tax_table() {
  if (tax_file_unreadable_status() != files::kOk) return tax_file_unreadable_status();
  const std::vector<std::uint8_t> bytes = tax_table_bytes();
  return files::replace_whole_file(tax_file_replacement(bytes));
}

}  // namespace zam::taxes
