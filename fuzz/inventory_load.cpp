// Fuzz target for the INVNTORY.DAT reader: any bytes load into the list, the
// loaded list writes back the same records, and sorting and printing-line
// formatting cope with whatever the records hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "inventory/inventory_file.hpp"
#include "inventory/inventory_list.hpp"
#include "inventory/inventory_print.hpp"
#include "inventory/inventory_sort.hpp"
#include "inventory/numform.hpp"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zam::inventory;
  const std::span<const std::uint8_t> bytes(data, size);

  InventoryList& list = inventory_list();
  decode_inventory_file(bytes, list);

  // Saving what was loaded gives back the whole records that were read, up to
  // the last one with a description.
  const std::vector<std::uint8_t> image = encode_inventory_file(list);
  const std::size_t whole = std::min<std::size_t>(size, kInventoryBytes) / kItemRecordSize * kItemRecordSize;
  check(image.size() % kItemRecordSize == 0);
  check(image.size() <= static_cast<std::size_t>(kInventoryBytes));
  check(image.size() == static_cast<std::size_t>(last_described_line()) * kItemRecordSize);
  const std::size_t compared = std::min(image.size(), whole);
  check(compared == 0 || std::memcmp(image.data(), data, compared) == 0);

  // Every line of the printout is one line of known length before its amounts.
  const int last = last_described_line();
  for (int n = 1; n <= last; ++n) {
    const std::string line = inventory_print_line(n, inventory_item(n));
    check(line.size() >= 36 + 10 + 5 + 4 + 3 + 10 + 5 + 2);
    check(line.compare(4, 2, ": ") == 0);
    (void)numform(kPictureScreenAmount, inventory_item(n).WHOLESALE / 100.0);
    (void)numform(kPictureMarkup, inventory_item(n).MARKUP);
    (void)cents_from_amount(RETAIL_PRICE(inventory_item(n).WHOLESALE, inventory_item(n).MARKUP));
    (void)markup_from_value(inventory_item(n).MARKUP);
  }

  // The sort keeps every described line and puts them in order; a description
  // that is the single character 127 (the sort's mark of a blank line) comes
  // out blank.
  auto is_blank_mark = [](const INVENTORY_ITEM& item) {
    return description_without_trailing_blanks(item) == "\x7F";
  };
  int described = 0;
  for (const INVENTORY_ITEM& item : list) described += is_blank_line(item) || is_blank_mark(item) ? 0 : 1;
  SORT_INVENTORY();
  int described_after = 0;
  for (const INVENTORY_ITEM& item : list) described_after += is_blank_line(item) ? 0 : 1;
  check(described == described_after);
  for (int n = 2; n <= kInventoryCapacity; ++n) {
    const INVENTORY_ITEM& a = inventory_item(n - 1);
    const INVENTORY_ITEM& b = inventory_item(n);
    if (is_blank_line(a) || is_blank_line(b)) continue;
    const bool a_high = static_cast<unsigned char>(a.DESCRIPTION[0]) > 127;
    const bool b_high = static_cast<unsigned char>(b.DESCRIPTION[0]) > 127;
    if (a_high == b_high) check(std::memcmp(a.DESCRIPTION, b.DESCRIPTION, kItemDescriptionSize) <= 0);
  }
  return 0;
}
