// The inventory list: 735 item records, always all present, and the record
// INVENTORY_ITEM with its 44-byte little-endian image (the same bytes as in
// INVNTORY.DAT), the line operations of the editor and the price arithmetic.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zam::inventory {

inline constexpr int kInventoryCapacity = 735;                                // lines 1..735
inline constexpr int kItemDescriptionSize = 30;                               // bytes of DESCRIPTION
inline constexpr int kItemRecordSize = 44;                                    // bytes of one record
inline constexpr int kInventoryBytes = kInventoryCapacity * kItemRecordSize;  // 32,340

// Byte offsets of the fields in the record image.
inline constexpr int kOffsetWholesale = 30;  // signed 32-bit, cents
inline constexpr int kOffsetMarkup = 34;     // IEEE single
inline constexpr int kOffsetRetail = 38;     // signed 32-bit, cents
inline constexpr int kOffsetCategory = 42;   // signed 16-bit, 0 = none

struct INVENTORY_ITEM {
  char DESCRIPTION[kItemDescriptionSize];  // CP437, blank padded; all blanks = a blank line
  std::int32_t WHOLESALE = 0;              // cents
  float MARKUP = 0.0f;                     // factor, two decimals
  std::int32_t RETAIL = 0;                 // cents
  std::int16_t CATEGORY = 0;               // 1..10, 0 = none

  INVENTORY_ITEM();
};

using ItemImage = std::array<std::uint8_t, kItemRecordSize>;

ItemImage encode_item(const INVENTORY_ITEM& item);
INVENTORY_ITEM decode_item(std::span<const std::uint8_t, kItemRecordSize> bytes);

// The description as 30 bytes, and set from text (cut or blank-filled to 30).
std::string item_description_text(const INVENTORY_ITEM& item);
void set_item_description_text(INVENTORY_ITEM& item, std::string_view text);
// The description without trailing blanks (leading blanks kept).
std::string description_without_trailing_blanks(const INVENTORY_ITEM& item);
// True when the description holds nothing but blanks.
bool is_blank_line(const INVENTORY_ITEM& item);

// The program-wide list: record n (1..735) is inventory_item(n).
using InventoryList = std::array<INVENTORY_ITEM, kInventoryCapacity>;
InventoryList& inventory_list();
INVENTORY_ITEM& inventory_item(int n);
// A fresh list: every description 30 blanks, every number 0 (also for fixtures).
// A failed load of the list that was there is forgotten with it.
void reset_inventory();

// The number of the last record whose description is not all blanks (0: none).
int last_described_line();

void CLEAR_ITEM(int n);
// Records n..734 move one place down (record 735 is lost); record n is cleared.
void INSERT_ITEM(int n);
// Records n+1..735 move one place up; record 735 is cleared.
void DELETE_ITEM(int n);

// The retail amount in dollars: markup x wholesale / 100 + wholesale / 100.
double RETAIL_PRICE(std::int32_t wholesale_cents, float markup);

// An amount in dollars turned into cents through the picture "#####.##"
// (rounded to two decimals), saturating at the 32-bit range.
std::int32_t cents_from_amount(double dollars);
// A markup rounded to two decimals through "#.##", as a single.
float markup_from_value(double value);

}  // namespace zam::inventory
