// The byte image of INVNTORY.DAT, apart from the file work so that readers of
// outside data (the fuzz target) can use it on buffers.
#include <algorithm>
#include <cstring>

#include "inventory/inventory_file.hpp"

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

}  // namespace zam::inventory
