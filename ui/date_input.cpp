// DATE_INPUT over the masked editor, and the checks of a date text.
#include "ui/date_input.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "platform/calendar.hpp"
#include "platform/pc.hpp"
#include "ui/edit_options.hpp"
#include "ui/editor_keys.hpp"
#include "ui/field_input.hpp"
#include "ui/masked_editor.hpp"
#include "ui/program_state.hpp"
#include "ui/screen_primitives.hpp"

namespace zam::ui {

namespace {

constexpr std::size_t kDateLength = 8;
constexpr std::string_view kDateMask = "  /  /  ";
// The digit places of the 8 characters, in every order.
constexpr std::array<std::size_t, 6> kDigitPlaces{0, 1, 3, 4, 6, 7};

constexpr int kMessageRow = 7;
constexpr int kMessageColumn = 47;

int trimmed_length(const std::string& text) {
  const auto last = text.find_last_not_of(' ');
  return last == std::string::npos ? 0 : static_cast<int>(last) + 1;
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// The text in month/day/year order.
std::string month_first(std::string_view text, std::string_view date_format) {
  std::string date(text.substr(0, kDateLength));
  date.resize(kDateLength, ' ');
  if (date_format == kFormatDayFirst) return date.substr(3, 3) + date.substr(0, 3) + date.substr(6, 2);
  if (date_format == kFormatYearFirst) return date.substr(3, 3) + date.substr(6, 2) + "/" + date.substr(0, 2);
  return date;
}

// What an invalid entry hands back: no blanks, at most two trailing "/" cut.
void squeeze(std::string& text) {
  std::erase(text, ' ');
  for (int i = 0; i < 2 && !text.empty() && text.back() == '/'; ++i) text.pop_back();
}

}  // namespace

void read_date_text(std::string_view date_text, std::string_view date_format, int& month, int& day,
                    int& year) {
  platform::TEXT_TO_DATE(month, day, year, month_first(date_text, date_format));
}

bool valid_date_text(std::string_view date_text, std::string_view date_format) {
  if (date_text.size() < kDateLength) return false;
  for (const std::size_t place : kDigitPlaces) {
    if (!is_digit(date_text[place])) return false;
  }
  int month = 0, day = 0, year = 0;
  read_date_text(date_text, date_format, month, day, year);
  return day >= 1 && day <= platform::days_in_month(year, month);
}

void DATE_INPUT(std::string& date_text, int row, int column, int attribute, std::string_view date_format) {
  if (date_text == kNoDate) date_text.clear();
  int active_length = trimmed_length(date_text);
  date_text.resize(kDateLength, ' ');
  std::string entered(kDateLength, ' ');

  platform::set_cursor_position(row, column);
  SET_EDIT_CURSOR(active_length + 1, 1);
  MINPUT(date_text, active_length, std::string(kDateMask), entered, kAllowDigits, 0, attribute, attribute,
         EXIT_KEY);

  if (EXIT_KEY == editor::kEndEsc) {
    EXIT_KEY = kExitEsc;
    return;
  }
  if (EXIT_KEY == kExitF1 || EXIT_KEY == kExitF10 || EXIT_KEY == kExitUp) return;
  if (std::all_of(entered.begin(), entered.end(), [](char c) { return c == ' '; })) {
    date_text.clear();
    return;
  }

  // Fewer than six digits, or a blank in a digit place, is no date.
  if (valid_date_text(date_text, date_format)) {
    EXIT_KEY = kExitNone;
    return;
  }

  SOUND_INVALID();
  std::string message = "INVALID DATE:";
  int message_column = kMessageColumn;
  ASK_YES_NO(message, kMessageRow, message_column);
  squeeze(date_text);
  EXIT_KEY = kExitInvalidDate;
}

}  // namespace zam::ui
