/*
 * Corrects, checks and stores the values of settings, in three kinds of function. The correcting
 * ones rewrite the caller's string in place and leave the table alone; the checking ones answer
 * yes or no and change nothing; the choosing and storing ones write through SETTING into the
 * shared table, and store_tax_column also into the live tax set. The storing functions refuse
 * nothing, so a typed value has to pass its check first. Tax sets make a round trip:
 * tax_column_texts gives the editor its texts and store_tax_column takes them back.
 */
#include "config/setting_rules.hpp"

#include <cstdint>
#include <limits>

#include "config/settings.hpp"
#include "platform/text.hpp"

namespace zam::config {

namespace {

constexpr long kLowestNumber = 3;
constexpr long kHighestNumber = 9000000;
constexpr long kFewestCopies = 1;

void trim_blanks_around(std::string& value) {
  value = std::string(text::without_blanks_around(value));
}

// The value of a number field: an optional sign and the digits that follow,
// blanks skipped; anything else ends it. Far past the range it stops growing.
long numeric_value(std::string_view text) {
  // Text without digits gives 0, which the callers then raise to their lowest value. Blanks are
  // skipped even between digits, so "1 2" reads as 12, while "12-5" ends at the second sign and
  // also gives 12.
  long value = 0;
  bool negative = false;
  bool started = false;
  for (const char c : text) {
    if (c == ' ') continue;
    if (!started && (c == '-' || c == '+')) {
      negative = c == '-';
      started = true;
      continue;
    }
    if (c < '0' || c > '9') break;
    started = true;
    // The test comes before the multiplication, so value never passes 90000009 and fits a 32-bit
    // long; "99999999999" stops at 9999999, still above the limit.
    if (value <= kHighestNumber) value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

bool number_between(std::string_view typed, int lowest, int highest) {
  // The -1 of a refused text lies below the lowest bound of every caller, so the range test
  // rejects it too.
  const int number = field_number(typed);
  return number >= lowest && number <= highest;
}

// The sum of the rates, held at the limits of the 64-bit range; only whether
// it is zero matters.
bool rates_add_up_to_zero(const std::array<std::int64_t, taxes::kRateCount>& rates) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  std::int64_t sum = 0;
  for (const std::int64_t rate : rates) {
    // The room left is compared before adding, because signed overflow is undefined; kMax - rate
    // cannot itself overflow for a positive rate.
    if (rate > 0 && sum > kMax - rate) {
      sum = kMax;
    } else if (rate < 0 && sum < kMin - rate) {
      sum = kMin;
    } else {
      sum += rate;
    }
  }
  return sum == 0;
}

}  // namespace

bool plain_rate_text(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return true;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  if (text == ".") return true;
  std::size_t i = 0;
  // The text has at least one character here, since blank text has already returned.
  if (text[i] == '-' || text[i] == '+') ++i;
  bool digits = false;
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  // A sign or point needs a digit with it: ".06", "5." and "-1" pass, "-" and "+." do not.
  return digits;
}

void correct_starting_number(std::string& value) {
  trim_blanks_around(value);
  const long number = numeric_value(value);
  // A number within the range keeps its text as typed, so "0042" stays "0042"; empty text reads as
  // 0 and becomes "3".
  if (number < kLowestNumber) value = std::to_string(kLowestNumber);
  if (number > kHighestNumber) value = std::to_string(kHighestNumber);
}

void correct_invoice_copies(std::string& value) {
  trim_blanks_around(value);
  if (numeric_value(value) < kFewestCopies) value = std::to_string(kFewestCopies);
}

void correct_currency_symbol(std::string& value) {
  trim_blanks_around(value);
  if (value.empty()) value = "$";
}

void correct_fraction_symbol(std::string& value) {
  trim_blanks_around(value);
  if (value != ",") value = ".";
}

int field_number(std::string_view text) {
  int value = 0;
  bool any = false;
  for (const char c : text) {
    if (c == ' ') continue;
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
    any = true;
    // Checked after every digit, so value stays below 100000 and cannot overflow; 9999 is the
    // largest result, and "0060" still gives 60.
    if (value > 9999) return -1;
  }
  return any ? value : -1;
}

bool page_length_allowed(std::string_view typed) {
  return number_between(typed, kShortestPage, kLongestPage);
}

bool start_line_allowed(std::string_view typed) {
  return number_between(typed, 1, kLastStartLine);
}

bool address_tab_allowed(std::string_view typed) {
  // An empty tab counts as 1.
  return text::is_blank(typed) || number_between(typed, 1, kLastAddressTab);
}

void choose_plain_paper() {
  SETTING(USE_LETTERHEADS) = "YES";
  // 0 lies outside the 1 to 15 that start_line_allowed takes, so it cannot be mistaken for a typed
  // start line.
  SETTING(INVOICE_START_LINE) = "0";
}

void choose_printed_stationery(std::string_view start_line) {
  SETTING(USE_LETTERHEADS) = "NO ";
  SETTING(INVOICE_START_LINE) = std::string(text::without_blanks_around(start_line));
}

bool toggled(std::string& value, std::string_view empty_as) {
  // With empty_as "YES" an empty value becomes "NO". The comparison is exact, so case and blanks
  // count.
  const std::string current = value.empty() ? std::string(empty_as) : value;
  if (current == "NO") {
    value = "YES";
  } else if (current == "YES") {
    value = "NO";
  } else {
    return false;
  }
  return true;
}

void cycle_output_device(std::string& value) {
  if (value.empty() || value == kOutputDevices.back()) {
    value = kOutputDevices.front();
    return;
  }
  // The last device was handled above, so i + 1 stays inside the list; an unknown value falls out
  // of the loop unchanged.
  for (std::size_t i = 0; i + 1 < kOutputDevices.size(); ++i) {
    if (value == kOutputDevices[i]) {
      value = kOutputDevices[i + 1];
      return;
    }
  }
}

void choose_graphics(const GraphicsChoice& choice) {
  SETTING(LINE_CHAR) = std::string(1, choice.rule);
  SETTING(LEFT_FILLER) = std::string(1, choice.left);
  SETTING(RIGHT_FILLER) = std::string(1, choice.right);
}

std::string printer_type_value(int port, char key) {
  // Any port other than 2 counts as port 1, and an unknown key gives an empty string.
  const std::string prefix = port == 2 ? "LPT2: = " : "LPT1: = ";
  switch (key) {
    case 'L':
      return prefix + "LASER";
    case 'D':
      return prefix + "DOT MATRIX";
    case 'N':
      return prefix + "NONE";
    default:
      return {};
  }
}

void fill_category_name(std::string& name) {
  name.resize(kCategoryWidth, ' ');
}

void fill_term(std::string& term) {
  text::make_upper_case(term);
  term.resize(kTermWidth, ' ');
}

void clean_tax_text(std::string& text) {
  text = text::upper_case(text::without_trailing_blanks(text));
}

void choose_tax_count(char count) {
  SETTING(SALES_TAX_COUNT) = std::string(1, count);
  // A count of '2' stores just the count and keeps the names and rates already entered.
  if (count != '0' && count != '1') return;
  // Without a second tax the secondary rates of set 1's settings copy and the
  // secondary name go back to their defaults.
  for (int n = SECONDARY_RATE_1; n <= SECONDARY_RATE_12; ++n) SETTING(n) = std::string(default_setting(n));
  SETTING(SECONDARY_TAX_NAME) = "<Original>";
  if (count != '0') return;
  // The loop runs past the twelve primary rates to setting 84, so 72 to 84 all become ".00".
  for (int n = PRIMARY_RATE_1; n <= PRIMARY_RATE_ON_SECONDARY; ++n) SETTING(n) = ".00";
  // The name stays empty until SAVE_SETTINGS, which puts "STATE TAX" in place of a blank one.
  SETTING(PRIMARY_TAX_NAME).clear();
}

TaxColumnTexts tax_column_texts(int code) {
  const taxes::TAX_SET& set = taxes::tax_set(code);
  TaxColumnTexts texts;
  texts[0] = taxes::tax_set_name(set);
  for (int k = 0; k < taxes::kRateCount; ++k) {
    std::string text = taxes::rate_text(set.rate[static_cast<std::size_t>(k)]);
    text.erase(0, text.find_first_not_of(' '));
    // Slot 0 holds the name, so rate k goes to slot k + 1; store_tax_column reads the same layout.
    texts[static_cast<std::size_t>(k) + 1] = text == "0" ? "." : text;
  }
  return texts;
}

void store_tax_column(int code, const TaxColumnTexts& texts) {
  taxes::TAX_SET& set = taxes::tax_set(code);
  std::array<std::int64_t, taxes::kRateCount> rates{};
  for (int k = 0; k < taxes::kRateCount; ++k) {
    rates[static_cast<std::size_t>(k)] = taxes::rate_from_text(texts[static_cast<std::size_t>(k) + 1]);
  }
  std::string name = texts[0];
  // The sum decides, not the single rates: .05 and -.05 cancel out and drop the name as well.
  if (rates_add_up_to_zero(rates)) name.clear();
  taxes::set_tax_set_name(set, name);
  set.rate = rates;
  if (code == 1) {
    // Set 1 is also kept in the settings, as its texts, for older readers of ZAM.CNF.
    SETTING(SECONDARY_SET_NAME) = name;
    // The copy takes the texts themselves, not the parsed numbers, so a zero rate shown as "." is
    // stored as ".".
    for (int k = 0; k < taxes::kRateCount; ++k)
      SETTING(SECONDARY_RATE_1 + k) = texts[static_cast<std::size_t>(k) + 1];
  }
}

}  // namespace zam::config
