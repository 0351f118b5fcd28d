#include "inventory/inventory_file.hpp"

#include <algorithm>

#include "fileservices/file_services.hpp"

namespace zam::inventory {

int LOAD_INVENTORY() {
  reset_inventory();
  int exists = 0;
  files::FILE_EXISTS(kInventoryFileName, exists);
  if (exists == 0) return files::kOk;

  int handle = 0;
  int status = 0;
  files::FILE_OPEN(kInventoryFileName, 0, 0, handle, status);
  if (status != files::kOk) return status;
  std::vector<std::uint8_t> buffer(kInventoryBytes);
  std::int64_t done = 0;
  files::FILE_READ_BLOCK(handle, buffer.data(), kInventoryBytes, done, status);
  files::FILE_CLOSE(handle);
  // A file shorter than the whole table is the normal case, not an error.
  if (status != files::kOk && status != files::kIncomplete) return status;
  done = std::clamp<std::int64_t>(done, 0, kInventoryBytes);
  decode_inventory_file(std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(done)),
                        inventory_list());
  return files::kOk;
}

int SAVE_INVENTORY() {
  const std::vector<std::uint8_t> bytes = encode_inventory_file(inventory_list());
  int status = 0;
  if (bytes.empty()) {
    files::FILE_DELETE(kInventoryFileName, status);
    if (status == files::kFileNotFound || status == files::kPathNotFound) return files::kOk;
    return status;
  }

  int handle = 0;
  files::replace_open(kInventoryFileName, handle, status);
  if (status != files::kOk) return status;
  std::int64_t done = 0;
  files::FILE_WRITE_BLOCK(handle, bytes.data(), static_cast<std::int64_t>(bytes.size()), done, status);
  if (status == files::kOk && done != static_cast<std::int64_t>(bytes.size())) status = files::kIncomplete;
  if (status != files::kOk) {
    files::replace_abandon(handle);
    return status;
  }
  files::replace_commit(handle, status);
  return status;
}

}  // namespace zam::inventory
