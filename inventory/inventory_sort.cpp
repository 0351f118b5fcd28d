#include "inventory/inventory_sort.hpp"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <span>
#include <vector>

#include "inventory/inventory_list.hpp"

namespace zam::inventory {

namespace {

// The description that stands for a blank line while the list is sorted.
constexpr char kBlankLineKey = '\x7F';

struct Partition {
  int first;  // record index from 0
  int count;
};

// A description that is the single character 127, trailing blanks aside.
bool is_blank_line_key(const INVENTORY_ITEM& item) {
  return item.DESCRIPTION[0] == kBlankLineKey &&
         std::all_of(std::begin(item.DESCRIPTION) + 1, std::end(item.DESCRIPTION),
                     [](char c) { return c == ' '; });
}

}  // namespace

void SORT_RECORDS(std::uint8_t* records, int record_size, int first_key, int last_key, int count) {
  if (records == nullptr || record_size < 1 || first_key < 1 || last_key < first_key ||
      last_key > record_size || count < 2)
    return;
  const auto size = static_cast<std::size_t>(record_size);
  const auto key_offset = static_cast<std::size_t>(first_key - 1);
  const auto key_length = static_cast<std::size_t>(last_key - first_key + 1);

  auto key = [&](int r) { return records + static_cast<std::size_t>(r) * size + key_offset; };
  // memcmp compares bytes as unsigned numbers.
  auto compare = [&](const std::uint8_t* a, const std::uint8_t* b) { return std::memcmp(a, b, key_length); };
  std::vector<std::uint8_t> scratch(size);
  auto swap_records = [&](int a, int b) {
    std::uint8_t* ra = records + static_cast<std::size_t>(a) * size;
    std::uint8_t* rb = records + static_cast<std::size_t>(b) * size;
    std::memcpy(scratch.data(), ra, size);
    std::memcpy(ra, rb, size);
    std::memcpy(rb, scratch.data(), size);
  };
  std::vector<std::uint8_t> pivot(key_length);

  std::vector<Partition> stack;
  stack.push_back({0, count});
  while (!stack.empty()) {
    if (stack.back().count < 2) {
      stack.pop_back();
      continue;
    }
    const int first = stack.back().first;
    const int last = first + stack.back().count - 1;
    const int mid = first + stack.back().count / 2;

    if (compare(key(mid), key(last)) > 0) swap_records(mid, last);
    if (compare(key(first), key(last)) > 0) swap_records(first, last);
    if (compare(key(first), key(mid)) > 0) swap_records(first, mid);
    std::memcpy(pivot.data(), key(mid), key_length);

    int i = first;
    int j = last;
    for (;;) {
      while (i <= last && compare(key(i), pivot.data()) <= 0) ++i;
      while (j >= first && compare(key(j), pivot.data()) >= 0) --j;
      if (i > j) break;
      if (i < j) swap_records(i, j);
      ++i;
      --j;
      if (!(i < j)) break;
    }

    const Partition left{first, std::max(1, j - first + 1)};
    const Partition right{i, std::max(1, last - i + 1)};
    // The smaller part goes on top so it is sorted first (the left one when
    // both are equal); this keeps the stack about log2(count) deep.
    if (left.count <= right.count) {
      stack.back() = right;
      stack.push_back(left);
    } else {
      stack.back() = left;
      stack.push_back(right);
    }
  }
}

void SORT_INVENTORY() {
  // Blank lines take the character 127 as description while the list is
  // sorted, so that they come after every description that begins lower; the
  // records are sorted as their 44-byte images, and afterwards every line whose
  // description is that single character is blank again.
  InventoryList& list = inventory_list();
  std::vector<std::uint8_t> image;
  image.reserve(static_cast<std::size_t>(kInventoryCapacity) * kItemRecordSize);
  for (INVENTORY_ITEM& item : list) {
    if (is_blank_line(item)) item.DESCRIPTION[0] = kBlankLineKey;
    const ItemImage bytes = encode_item(item);
    image.insert(image.end(), bytes.begin(), bytes.end());
  }
  SORT_RECORDS(image.data(), kItemRecordSize, 1, kItemDescriptionSize, kInventoryCapacity);
  for (std::size_t n = 0; n < list.size(); ++n) {
    const std::uint8_t* record = image.data() + n * kItemRecordSize;
    list[n] = decode_item(std::span<const std::uint8_t, kItemRecordSize>(record, kItemRecordSize));
    if (is_blank_line_key(list[n])) list[n].DESCRIPTION[0] = ' ';
  }
}

}  // namespace zam::inventory
