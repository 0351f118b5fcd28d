/*
 * Holds the one program-wide array of item records, turns single records into their 44-byte image
 * and back, and does the line operations and price arithmetic on them. Functions that take a line
 * number count from 1 and subtract 1 for the array index. Amounts and markups are rounded by
 * formatting them with numform and reading the digits back, so the stored value agrees with what
 * the picture shows. References from inventory_list and inventory_item point into the array
 * itself, so after an insert or delete they may show another line's contents.
 */
#include "inventory/inventory_list.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "inventory/inventory_file.hpp"
#include "inventory/numform.hpp"

namespace zam::inventory {

namespace {

InventoryList g_list;

// Shifting puts the low byte first whatever the host's byte order: 0x01020304 is stored as 04 03
// 02 01.
void put_u32(ItemImage& out, int offset, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out[static_cast<std::size_t>(offset + i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t get_u32(std::span<const std::uint8_t, kItemRecordSize> in, int offset) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i)
    v |= static_cast<std::uint32_t>(in[static_cast<std::size_t>(offset + i)]) << (8 * i);
  return v;
}

bool valid_line(int n) {
  return n >= 1 && n <= kInventoryCapacity;
}

// The integer a picture's text stands for once its decimal point is taken out
// ("  123.45" -> 12345, "%123456.00" -> 12345600), saturating.
long long integer_of_digits(std::string_view text) {
  long long value = 0;
  bool negative = false;
  bool saturated = false;
  for (char c : text) {
    // The sign is only noted here and applied at the end, so it may stand anywhere before, between
    // or after the digits.
    if (c == '-') negative = true;
    if (c < '0' || c > '9') continue;
    // Up to this limit, value * 10 + 9 still fits. Beyond it the remaining digits are skipped, but
    // the loop runs on so that a later minus is still seen.
    if (value > (std::numeric_limits<long long>::max() - 9) / 10) {
      saturated = true;
      continue;
    }
    value = value * 10 + (c - '0');
  }
  if (saturated) value = std::numeric_limits<long long>::max();
  return negative ? -value : value;
}

}  // namespace

// DESCRIPTION has no initializer of its own; the blanks are what make a fresh record count as a
// blank line, which zero bytes would not.
INVENTORY_ITEM::INVENTORY_ITEM() {
  std::fill(std::begin(DESCRIPTION), std::end(DESCRIPTION), ' ');
}

ItemImage encode_item(const INVENTORY_ITEM& item) {
  ItemImage out{};
  std::memcpy(out.data(), item.DESCRIPTION, kItemDescriptionSize);
  put_u32(out, kOffsetWholesale, static_cast<std::uint32_t>(item.WHOLESALE));
  put_u32(out, kOffsetMarkup, std::bit_cast<std::uint32_t>(item.MARKUP));
  put_u32(out, kOffsetRetail, static_cast<std::uint32_t>(item.RETAIL));
  const auto category = static_cast<std::uint16_t>(item.CATEGORY);
  out[kOffsetCategory] = static_cast<std::uint8_t>(category);
  out[kOffsetCategory + 1] = static_cast<std::uint8_t>(category >> 8);
  return out;
}

// Each field is taken bit for bit, with no range check: a CATEGORY outside 0..10 comes through
// unchanged.
INVENTORY_ITEM decode_item(std::span<const std::uint8_t, kItemRecordSize> bytes) {
  INVENTORY_ITEM item;
  std::memcpy(item.DESCRIPTION, bytes.data(), kItemDescriptionSize);
  item.WHOLESALE = static_cast<std::int32_t>(get_u32(bytes, kOffsetWholesale));
  item.MARKUP = std::bit_cast<float>(get_u32(bytes, kOffsetMarkup));
  item.RETAIL = static_cast<std::int32_t>(get_u32(bytes, kOffsetRetail));
  item.CATEGORY = static_cast<std::int16_t>(
      static_cast<std::uint16_t>(bytes[kOffsetCategory] | (bytes[kOffsetCategory + 1] << 8)));
  return item;
}

std::string item_description_text(const INVENTORY_ITEM& item) {
  return std::string(item.DESCRIPTION, kItemDescriptionSize);
}

// The fill comes first so that a shorter text leaves no tail of the old one. For that reason text
// must not be a view of this item's own DESCRIPTION.
void set_item_description_text(INVENTORY_ITEM& item, std::string_view text) {
  std::fill(std::begin(item.DESCRIPTION), std::end(item.DESCRIPTION), ' ');
  std::copy_n(text.begin(), std::min<std::size_t>(text.size(), kItemDescriptionSize), item.DESCRIPTION);
}

std::string description_without_trailing_blanks(const INVENTORY_ITEM& item) {
  std::string text = item_description_text(item);
  const std::size_t last = text.find_last_not_of(' ');
  text.resize(last == std::string::npos ? 0 : last + 1);
  return text;
}

// Only the description decides: a record with prices but no description is blank too.
bool is_blank_line(const INVENTORY_ITEM& item) {
  return std::all_of(std::begin(item.DESCRIPTION), std::end(item.DESCRIPTION),
                     [](char c) { return c == ' '; });
}

InventoryList& inventory_list() {
  return g_list;
}

// A number out of range is clamped, not refused: 0 gives record 1 and 900 gives record 735, so a
// write through the result changes a real line.
INVENTORY_ITEM& inventory_item(int n) {
  return g_list[static_cast<std::size_t>(std::clamp(n, 1, kInventoryCapacity) - 1)];
}

// Forgetting the failure lets SAVE_INVENTORY write again, so LOAD_INVENTORY has to record a new
// failure after its last call of this.
void reset_inventory() {
  g_list.fill(INVENTORY_ITEM{});
  forget_inventory_load_failure();  // a failed load is about the list just cleared
}

int last_described_line() {
  for (int n = kInventoryCapacity; n >= 1; --n)
    if (!is_blank_line(g_list[static_cast<std::size_t>(n - 1)])) return n;
  return 0;
}

void CLEAR_ITEM(int n) {
  if (valid_line(n)) g_list[static_cast<std::size_t>(n - 1)] = INVENTORY_ITEM{};
}

// Copying runs from the end down, so each record is moved before it is overwritten; going upward
// would repeat record n to the end. For n = 735 nothing moves and the record is just cleared.
void INSERT_ITEM(int n) {
  if (!valid_line(n)) return;
  for (int k = kInventoryCapacity; k > n; --k)
    g_list[static_cast<std::size_t>(k - 1)] = g_list[static_cast<std::size_t>(k - 2)];
  CLEAR_ITEM(n);
}

void DELETE_ITEM(int n) {
  if (!valid_line(n)) return;
  for (int k = n; k < kInventoryCapacity; ++k)
    g_list[static_cast<std::size_t>(k - 1)] = g_list[static_cast<std::size_t>(k)];
  CLEAR_ITEM(kInventoryCapacity);
}

// The result is in dollars and not yet rounded: 1000 cents at a markup of 0.50 give 5.00 + 10.00 =
// 15.00.
double RETAIL_PRICE(std::int32_t wholesale_cents, float markup) {
  const double wholesale = static_cast<double>(wholesale_cents);
  return static_cast<double>(markup) * wholesale / 100.0 + wholesale / 100.0;
}

// With the point dropped, the two decimals of the picture become the cents: "15.00" gives 1500.
std::int32_t cents_from_amount(double dollars) {
  const long long cents = integer_of_digits(numform(kPictureEditAmount, dollars));
  return static_cast<std::int32_t>(std::clamp<long long>(cents, std::numeric_limits<std::int32_t>::min(),
                                                         std::numeric_limits<std::int32_t>::max()));
}

float markup_from_value(double value) {
  // The picture's text read as a single, as a typed number would be.
  std::string text;
  // Padding and overflow marks are dropped because from_chars accepts no leading blanks or foreign
  // characters.
  for (char c : numform(kPictureMarkup, value))
    if ((c >= '0' && c <= '9') || c == '.' || c == '-') text.push_back(c);
  float markup = 0.0f;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), markup);
  // Text without a readable number, or one beyond the range of a single, gives a markup of 0.
  if (result.ec != std::errc()) return 0.0f;
  return markup;
}

}  // namespace zam::inventory
