/*
 * Formats numbers through pictures by working on decimal digits as text. Finite reals, integers
 * and cents are each written out by std::to_chars and split into sign, integer and fraction
 * digits; one shared routine then rounds, groups and aligns them. Infinities and NaN bypass that
 * routine. No state is kept between calls.
 */
#include "inventory/numform.hpp"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <string>
#include <system_error>

#include "platform/pc.hpp"

namespace zam::inventory {

namespace {

// A picture cut into the text before its numeric field, the field's shape and
// the text after it.
struct Picture {
  // Both views point into the caller's picture text, which must outlive this struct.
  std::string_view prefix;
  std::string_view suffix;
  // A comma takes a position too: "##,###.##" has 6 integer positions and 2 decimals.
  int integer_positions = 0;  // '#' and ',' before the point
  int decimals = 0;           // '#' after the point
  bool has_point = false;
  bool has_comma = false;
};

Picture parse_picture(std::string_view picture) {
  Picture p;
  // Without any "#" the start stays at the end, so the whole picture becomes prefix.
  std::size_t start = picture.size();
  for (std::size_t i = 0; i < picture.size(); ++i) {
    const bool digit = picture[i] == '#';
    const bool point_then_digit = picture[i] == '.' && i + 1 < picture.size() && picture[i + 1] == '#';
    if (digit || point_then_digit) {
      start = i;
      break;
    }
  }
  std::size_t end = start;
  while (end < picture.size()) {
    const char c = picture[end];
    if (!p.has_point && (c == '#' || c == ',')) {
      ++p.integer_positions;
      if (c == ',') p.has_comma = true;
    } else if (!p.has_point && c == '.') {
      p.has_point = true;
    } else if (p.has_point && c == '#') {
      ++p.decimals;
    } else {
      // A second point, or a comma after the point, ends the field and begins the suffix.
      break;
    }
    ++end;
  }
  p.prefix = picture.substr(0, start);
  p.suffix = picture.substr(end);
  return p;
}

// A number as its sign and decimal digits: integer_digits (may be empty or
// carry leading zeros) and fraction_digits (any length).
struct Decimal {
  bool negative = false;
  std::string integer_digits;
  std::string fraction_digits;
};

std::string group_thousands(const std::string& digits) {
  std::string out;
  const std::size_t n = digits.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

std::string format_decimal(std::string_view picture_text, Decimal number) {
  const Picture pic = parse_picture(picture_text);
  const auto decimals = static_cast<std::size_t>(pic.decimals);

  // Round to the picture's decimals, half-way cases away from zero.
  std::string digits = number.integer_digits;
  std::string fraction = number.fraction_digits;
  bool round_up = false;
  if (fraction.size() > decimals) {
    // The first dropped digit alone decides: 2.675 to two decimals drops "5" and becomes 2.68. The
    // digits carry no sign, so negative values round away from zero as well.
    round_up = fraction[decimals] >= '5';
    fraction.resize(decimals);
  }
  fraction.resize(decimals, '0');
  // Joined so that a carry can cross the point: 9.995 gives "999", then "000" with a carry left
  // over, then "1000", split again into "10" and "00".
  std::string all = digits + fraction;
  if (round_up) {
    std::size_t i = all.size();
    bool carry = true;
    while (carry && i > 0) {
      --i;
      if (all[i] == '9') {
        all[i] = '0';
      } else {
        ++all[i];
        carry = false;
      }
    }
    if (carry) all.insert(all.begin(), '1');
  }
  digits = all.substr(0, all.size() - decimals);
  fraction = all.substr(all.size() - decimals);

  const std::size_t first_nonzero = digits.find_first_not_of('0');
  digits = first_nonzero == std::string::npos ? std::string() : digits.substr(first_nonzero);
  const bool zero = digits.empty() && fraction.find_first_not_of('0') == std::string::npos;
  // Decided after rounding, so -0.004 with two decimals prints as 0.00 without a sign.
  const bool negative = number.negative && !zero;

  std::string integer_text = pic.has_comma ? group_thousands(digits) : digits;
  const int sign_width = negative ? 1 : 0;
  const int needed = static_cast<int>(integer_text.size()) + sign_width;
  const bool fits = needed <= pic.integer_positions;
  // The zero before the point appears only where a position is free: under "#.##", 0.5 gives
  // "0.50" but -0.5 gives "-.50", the sign having taken the place.
  if (digits.empty() && fits && pic.integer_positions - sign_width >= 1) integer_text = "0";

  std::string out(pic.prefix);
  if (fits) {
    // Cannot go below zero, because the text and sign were found to fit and an added "0" had a
    // position left.
    out.append(static_cast<std::size_t>(pic.integer_positions - sign_width) - integer_text.size(), ' ');
  } else {
    out.push_back('%');
  }
  if (negative) out.push_back('-');
  out += integer_text;
  if (pic.has_point) {
    out.push_back('.');
    out += fraction;
  }
  out += pic.suffix;
  return out;
}

// The shortest decimal text that reads back as the value, split into parts.
Decimal decimal_of_text(std::string_view text) {
  Decimal d;
  if (!text.empty() && text.front() == '-') {
    d.negative = true;
    text.remove_prefix(1);
  }
  const std::size_t point = text.find('.');
  if (point == std::string_view::npos) {
    d.integer_digits = std::string(text);
  } else {
    d.integer_digits = std::string(text.substr(0, point));
    d.fraction_digits = std::string(text.substr(point + 1));
  }
  return d;
}

// Kept generic so that a float is converted as a float: 2.675f reads "2.675" and rounds to 2.68,
// while widened to double it lies just below and would give 2.67.
template <typename Real>
std::string format_real(std::string_view picture, Real value) {
  if (!std::isfinite(value)) {
    const Picture pic = parse_picture(picture);
    std::string out(pic.prefix);
    out += std::isnan(value) ? "%NAN" : (value < 0 ? "%-INF" : "%INF");
    out += pic.suffix;
    return out;
  }
  // Enough for every finite double in fixed notation (309 integer digits, or
  // 324 places after the point).
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (result.ec != std::errc()) return std::string(parse_picture(picture).prefix) + "%";
  return format_decimal(
      picture, decimal_of_text(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer))));
}

}  // namespace

std::string numform(std::string_view picture, double value) {
  return format_real(picture, value);
}
std::string numform(std::string_view picture, float value) {
  return format_real(picture, value);
}

std::string numform(std::string_view picture, long long value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return format_decimal(
      picture, decimal_of_text(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer))));
}

std::string numform_cents(std::string_view picture, std::int64_t cents) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, cents);
  Decimal d = decimal_of_text(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
  std::string all = d.integer_digits;
  // At least three digits leave one before the point: 5 cents becomes "005", then "0" and "05".
  // The sign was split off earlier, so the zeros never land in front of it.
  if (all.size() < 3) all.insert(0, 3 - all.size(), '0');
  d.integer_digits = all.substr(0, all.size() - 2);
  d.fraction_digits = all.substr(all.size() - 2);
  return format_decimal(picture, d);
}

void NUMFORM(std::string_view picture, double value, std::string& result) {
  result = numform(picture, value);
}
void NUMFORM(std::string_view picture, float value, std::string& result) {
  result = numform(picture, value);
}
void NUMFORM(std::string_view picture, long long value, std::string& result) {
  result = numform(picture, value);
}

void print_using(std::string_view picture, double value) {
  platform::console_print(numform(picture, value));
}

}  // namespace zam::inventory
