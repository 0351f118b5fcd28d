#include "inventory/inventory_file.hpp"

#include <algorithm>
#include <cstring>

#include "fileservices/file_services.hpp"

namespace zam::inventory {

void decode_inventory_file(std::span<const std::uint8_t> bytes, InventoryList& list) {
  list.fill(INVENTORY_ITEM{});
  const std::size_t usable = std::min<std::size_t>(bytes.size(), kInventoryBytes);
  for (std::size_t offset = 0; offset < usable; offset += kItemRecordSize) {
    // A partial last record lands on the front of a fresh record.
    ItemImage image = encode_item(INVENTORY_ITEM{});
    const std::size_t take = std::min<std::size_t>(kItemRecordSize, usable - offset);
    std::memcpy(image.data(), bytes.data() + offset, take);
    list[offset / kItemRecordSize] = decode_item(image);
  }
}

std::vector<std::uint8_t> encode_inventory_file(const InventoryList& list) {
  std::size_t count = list.size();
  while (count > 0 && is_blank_line(list[count - 1])) --count;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(count * kItemRecordSize);
  for (std::size_t i = 0; i < count; ++i) {
    const ItemImage image = encode_item(list[i]);
    bytes.insert(bytes.end(), image.begin(), image.end());
  }
  return bytes;
}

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
