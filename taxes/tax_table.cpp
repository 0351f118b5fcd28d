/*
 * Holds the tax sets in one global table and converts their names and rates between stored form
 * and text. Rates come in through rate_from_text as scaled integers and go out through rate_text,
 * both in integer arithmetic. The table, a scratch set and the status of an unreadable file are
 * shared by the whole program, and reset_tax_table puts all three back to their starting values.
 */
#include "taxes/tax_table.hpp"

#include <algorithm>
#include <cstring>
#include <limits>

namespace zam::taxes {

TaxSetTable TAX_SET_TABLE{};

namespace {
TAX_SET g_scratch{};
int g_unreadable_status = 0;

bool is_blank_or_nul(char c) {
  return c == ' ' || c == '\0';
}
}  // namespace

// Callers get a reference and may write through it. For a code out of range the write lands in the
// shared scratch set and is lost at the next such call, so that reference must not be kept.
TAX_SET& tax_set(int code) {
  if (code < 1 || code > kTaxSetCount) {
    g_scratch = TAX_SET{};
    return g_scratch;
  }
  return TAX_SET_TABLE[static_cast<std::size_t>(code - 1)];
}

TAX_SET empty_tax_set() {
  TAX_SET set{};
  set.name.fill(' ');
  return set;
}

void set_tax_set_name(TAX_SET& set, std::string_view name) {
  set.name.fill(' ');
  std::memcpy(set.name.data(), name.data(), std::min<std::size_t>(name.size(), kNameLength));
}

// An all-blank name brings end down to 0 and gives an empty string, with or without trim_leading.
std::string tax_set_name(const TAX_SET& set, bool trim_leading) {
  std::size_t end = set.name.size();
  while (end > 0 && is_blank_or_nul(set.name[end - 1])) --end;
  std::size_t begin = 0;
  if (trim_leading) {
    while (begin < end && is_blank_or_nul(set.name[begin])) ++begin;
  }
  return std::string(set.name.data() + begin, end - begin);
}

// Parsing stops at the first character that does not fit, so "6.5%" gives 65000 and "abc" gives 0.
// The sign is kept apart and the magnitude is built unsigned up to 2^63, which is one more than
// the largest positive result and exactly the size of the most negative one.
std::int64_t rate_from_text(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  auto is_digit = [&](std::size_t k) { return k < text.size() && text[k] >= '0' && text[k] <= '9'; };

  // The magnitude x 10000 is built exactly from the digits, so that the
  // rounding of the fifth decimal and beyond is decided without binary error.
  constexpr std::uint64_t kLimit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1;
  std::uint64_t whole = 0;
  bool overflow = false;
  while (is_digit(i)) {
    const auto digit = static_cast<std::uint64_t>(text[i] - '0');
    // The limit is tested before multiplying, so whole itself cannot wrap. After an overflow the
    // digits are still stepped over, so that i reaches the decimal point.
    if (whole > (kLimit - digit) / 10) overflow = true;
    if (!overflow) whole = whole * 10 + digit;
    ++i;
  }
  std::uint64_t fraction = 0;  // the first four decimals
  int decimals = 0;
  int first_dropped = 0;      // the fifth decimal
  bool more_dropped = false;  // any non-zero decimal after the fifth
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (is_digit(i)) {
      const int digit = text[i] - '0';
      if (decimals < 4) {
        fraction = fraction * 10 + static_cast<std::uint64_t>(digit);
      } else if (decimals == 4) {
        first_dropped = digit;
      } else if (digit != 0) {
        more_dropped = true;
      }
      ++decimals;
      ++i;
    }
  }
  // Scales a short fraction up to four decimals: ".5" has collected 5 and becomes 5000.
  for (int d = decimals; d < 4; ++d) fraction *= 10;

  // The largest whole part that fits is 922337203685477, and then only with a fraction up to
  // .5808.
  if (!overflow && whole > (kLimit - fraction) / static_cast<std::uint64_t>(kRateScale)) overflow = true;
  std::uint64_t magnitude = overflow ? kLimit : whole * static_cast<std::uint64_t>(kRateScale) + fraction;
  // An exact half looks at the last kept digit: ".00005" stays 0, ".00015" goes from 1 to 2, while
  // ".000051" is past the half and becomes 1.
  const bool round_up = first_dropped > 5 || (first_dropped == 5 && (more_dropped || (magnitude & 1U) != 0));
  if (round_up && magnitude < kLimit) ++magnitude;

  if (negative) {
    // The value 2^63 has no positive signed form to negate, so the minimum is returned directly.
    if (magnitude >= kLimit) return std::numeric_limits<std::int64_t>::min();
    return -static_cast<std::int64_t>(magnitude);
  }
  if (magnitude >= kLimit) return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(magnitude);
}

// Splits the magnitude into whole and fraction: 12500 gives 1 and 2500, and dropping the trailing
// zeros leaves "1.25".
std::string rate_text(std::int64_t rate) {
  const bool negative = rate < 0;
  // Magnitude without overflow for the most negative value.
  const std::uint64_t magnitude =
      negative ? static_cast<std::uint64_t>(-(rate + 1)) + 1 : static_cast<std::uint64_t>(rate);
  const std::uint64_t whole = magnitude / static_cast<std::uint64_t>(kRateScale);
  std::uint64_t fraction = magnitude % static_cast<std::uint64_t>(kRateScale);

  std::string text;
  if (negative) text += '-';
  if (whole != 0) text += std::to_string(whole);
  if (fraction != 0) {
    char digits[4];
    // Filling all four places from the right keeps the leading zeros: 600 becomes 0600 and then
    // ".06", not ".6".
    for (int k = 3; k >= 0; --k) {
      digits[k] = static_cast<char>('0' + fraction % 10);
      fraction /= 10;
    }
    int length = 4;
    while (length > 0 && digits[length - 1] == '0') --length;
    text += '.';
    text.append(digits, static_cast<std::size_t>(length));
  } else if (whole == 0) {
    text = "0";
  }
  return text;
}

// Overwrites the name and all twelve rates of set 1, so nothing of its earlier content remains.
void seed_first_set(std::string_view name, const std::array<std::string, kRateCount>& rate_texts) {
  TAX_SET& first = TAX_SET_TABLE[0];
  set_tax_set_name(first, name);
  for (int k = 0; k < kRateCount; ++k) {
    first.rate[static_cast<std::size_t>(k)] = rate_from_text(rate_texts[static_cast<std::size_t>(k)]);
  }
}

// Returned by reference so that callers can set the status as well as read it.
int& tax_file_unreadable_status() {
  return g_unreadable_status;
}

void reset_tax_table() {
  // The names become NUL bytes here, not the blanks that empty_tax_set gives.
  TAX_SET_TABLE = TaxSetTable{};
  g_unreadable_status = 0;
  g_scratch = TAX_SET{};
}

}  // namespace zam::taxes
