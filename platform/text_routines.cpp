// Small text routines of the machine services: character classes, replacing
// and removing characters in place, and the numbers of a "MM/DD/YY" text.
#include <string>
#include <string_view>

#include "platform/calendar.hpp"
#include "platform/pc.hpp"

namespace zam::platform {

namespace {

int char_class(std::uint8_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return kClassLetter;
  if (c >= '0' && c <= '9') return kClassDigit;
  if (c == ' ') return kClassBlank;
  if (c < 32 || c == 127) return kClassControl;
  if (c >= 128) return kClassHigh;
  return kClassOther;
}

// A digit counts as its character code - 48, unchecked, as the original did.
int digit_value(std::string_view text, std::size_t index) {
  return index < text.size() ? static_cast<std::uint8_t>(text[index]) - 48 : 0;
}

int two_digits(std::string_view text, std::size_t first) {
  return digit_value(text, first) * 10 + digit_value(text, first + 1);
}

}  // namespace

void CHAR_CLASS_TEST(std::string_view text, int class_mask, int& position) {
  position = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((char_class(static_cast<std::uint8_t>(text[i])) & class_mask) != 0) {
      position = static_cast<int>(i) + 1;
      return;
    }
  }
}

void REPLACE_CHAR(std::string& text, std::string_view from, std::string_view to) {
  if (from.empty() || to.empty()) return;
  for (char& c : text) {
    if (c == from.front()) c = to.front();
  }
}

void REMOVE_CHARS(std::string& text, std::string_view characters, int& new_length) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (characters.find(text[i]) == std::string_view::npos) text[kept++] = text[i];
  }
  new_length = static_cast<int>(kept);
}

void TEXT_TO_DATE(int& month, int& day, int& year, std::string_view text) {
  constexpr std::size_t kLongDate = 10;
  month = two_digits(text, 0);
  day = two_digits(text, 3);
  // A four-digit year is taken as written; only two digits get a century.
  if (text.size() == kLongDate) {
    year = two_digits(text, 6) * 100 + two_digits(text, 8);
  } else {
    year = full_year(two_digits(text, 6));
  }
}

}  // namespace zam::platform
