#include "inventory/inventory_file.hpp"

#include <algorithm>

#include "fileservices/file_services.hpp"

namespace zam::inventory {

namespace {

// The status of the last load when INVNTORY.DAT was there but could not be
// read (0 otherwise). The list then holds none of its records, so saving it
// would throw the file's contents away: the save is refused instead.
int g_load_failure = files::kOk;

int read_records(int handle) {
  std::vector<std::uint8_t> buffer(kInventoryBytes);
  std::int64_t done = 0;
  int status = files::kOk;
  files::FILE_READ_BLOCK(handle, buffer.data(), kInventoryBytes, done, status);
  if (status == files::kIncomplete) {
    // A file shorter than the whole table is the normal case, but a short read
    // is also what an error after the first bytes gives: only a further read
    // that finds the end of the file tells the two apart.
    std::uint8_t probe = 0;
    std::int64_t more = 0;
    int end_status = files::kOk;
    files::FILE_READ_BLOCK(handle, &probe, 1, more, end_status);
    if (end_status != files::kIncomplete || more != 0)
      return end_status == files::kOk ? files::kIncomplete : end_status;
    status = files::kOk;
  }
  if (status != files::kOk) return status;
  done = std::clamp<std::int64_t>(done, 0, kInventoryBytes);
  decode_inventory_file(std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(done)),
                        inventory_list());
  return files::kOk;
}

}  // namespace

int LOAD_INVENTORY() {
  reset_inventory();
  g_load_failure = files::kOk;
  // The open both finds the file and, when it cannot be read, says why: only
  // "file not found" means there is no list yet. (A test for existence would
  // answer "no" for a file that is there but unreadable as well.)
  int handle = 0;
  int status = files::kOk;
  files::FILE_OPEN(kInventoryFileName, 0, 0, handle, status);
  if (status == files::kFileNotFound) return files::kOk;
  if (status == files::kOk) {
    status = read_records(handle);
    files::FILE_CLOSE(handle);
  }
  if (status != files::kOk) {
    reset_inventory();  // nothing half-read stays in the list
    g_load_failure = status;
  }
  return status;
}

int inventory_load_failure() {
  return g_load_failure;
}

void forget_inventory_load_failure() {
  g_load_failure = files::kOk;
}

int SAVE_INVENTORY() {
  if (g_load_failure != files::kOk) return g_load_failure;  // the old file stays as it is
  const std::vector<std::uint8_t> bytes = encode_inventory_file(inventory_list());
  int status = 0;
  if (bytes.empty()) {
    files::FILE_DELETE(kInventoryFileName, status);
    if (status == files::kFileNotFound || status == files::kPathNotFound) return files::kOk;
    return status;
  }

  return files::replace_whole_file(files::WholeFile{
      kInventoryFileName, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())});
}

}  // namespace zam::inventory
