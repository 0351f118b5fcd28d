// Main menu choice 19: the date format and the clock format the package uses,
// then the computer's date and time, in four steps on one screen drawn over
// the main menu. Up goes back a step; Esc leaves from every step.
#include <string>
#include <string_view>

#include "config/screens/screens.hpp"
#include "config/setting_rules.hpp"
#include "config/settings.hpp"
#include "platform/clock.hpp"
#include "ui/date_input.hpp"
#include "ui/field_input.hpp"
#include "ui/program_state.hpp"
#include "ui/screen_primitives.hpp"

namespace zam::config {

namespace {

constexpr int kTop = 5;
constexpr int kLeft = 16;
constexpr int kBottom = 15;
constexpr int kRight = 64;
constexpr int kClockBoxBottom = 18;
constexpr int kClockBoxRight = 65;

constexpr int kDateFormatRow = 8;
constexpr int kClockChoicesRow = 10;
constexpr int kClockFormatRow = 11;
constexpr int kDateRow = 13;
constexpr int kTimeRow = 14;
constexpr int kEntryColumn = 46;
constexpr int kTimeWidth = 8;

enum class Step { kDateFormat, kClockFormat, kDate, kDateField, kTime, kSetClock, kLeave };

// What the steps hand on: today's date as offered, and the date and time entered.
struct Entry {
  std::string today;
  std::string date;
  std::string time;
};

bool leaves(int exit_key) {
  return exit_key == ui::kExitF1 || exit_key == ui::kExitF10 || exit_key == ui::kExitEsc;
}

std::string two_digits(int value) {
  const int v = ((value % 100) + 100) % 100;
  return {static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)};
}

// Today's date in the order of the date format.
std::string todays_date() {
  const platform::DateTime now = platform::current_date_time();
  const std::string month = two_digits(now.month), day = two_digits(now.day), year = two_digits(now.year);
  const std::string_view format = SETTING(DATE_FORMAT);
  if (format == ui::kFormatDayFirst) return day + "/" + month + "/" + year;
  if (format == ui::kFormatYearFirst) return year + "/" + month + "/" + day;
  return month + "/" + day + "/" + year;
}

std::string current_time() {
  const platform::DateTime now = platform::current_date_time();
  return two_digits(now.hour) + ":" + two_digits(now.minute) + ":" + two_digits(now.second);
}

void draw_screen() {
  ui::QOX_BOX(kTop, kLeft, kBottom, kRight, ui::kAttrGreenFrame, ui::kAttrNormal);
  const std::string rule = "\xCC" + std::string(46, '\xCD') + "\xB9";  // 204, 205, 185
  ui::draw_text_at(rule, 9, kLeft, ui::kAttrGreenFrame, 0);
  ui::draw_text_at(rule, 12, kLeft, ui::kAttrGreenFrame, 0);
  ui::draw_text_at("[Esc=Exit]", kBottom, 19, ui::kAttrGreenFrame, 0);
  ui::draw_centred("(Must Match Your System 'COUNTRY' Setting)", 6, ui::kAttrField);
  ui::draw_centred("1> MM/DD/YY   2> DD/MM/YY    3> YY/MM/DD", 7, ui::kAttrNormal);
}

// A one-key number prompt: the prompt centred on its row, the key chosen from
// choices (Enter counts as enter_means). Returns the digit chosen, or 0 when a
// key that ends the wait came instead (it is in EXIT_KEY).
char ask_number(std::string_view prompt, int row, std::string_view choices, char enter_means) {
  const int answer_column =
      ui::draw_centred(prompt, row, ui::kAttrNormal, 1) + static_cast<int>(prompt.size());
  ui::GET_KEY_FROM(std::string(choices) + "\r");
  if (ui::EXIT_KEY != ui::kExitNone) return 0;
  const char digit = ui::ANSWER_KEY == "\r" ? enter_means : ui::ANSWER_KEY[0];
  ui::draw_text_at(std::string_view(&digit, 1), row, answer_column, ui::kAttrField, 0);
  return digit;
}

Step date_format_step() {
  for (;;) {
    const char digit = ask_number("Enter A NUMBER For Your Date Format: ", kDateFormatRow, "123", '1');
    if (digit == 0) {
      if (leaves(ui::EXIT_KEY)) return Step::kLeave;
      ui::SOUND_INVALID();  // Up has no step before this one; other ending keys are refused
      continue;
    }
    SETTING(DATE_FORMAT) = kDateFormats[static_cast<std::size_t>(digit - '1')];
    return Step::kClockFormat;
  }
}

Step clock_format_step() {
  ui::draw_centred("1> 12 Hour Clock   2> 24 Hour Clock", kClockChoicesRow, ui::kAttrNormal);
  for (;;) {
    const char digit = ask_number("Enter A NUMBER For Your Clock Format: ", kClockFormatRow, "12", '2');
    if (digit == 0) {
      if (leaves(ui::EXIT_KEY)) return Step::kLeave;
      if (ui::EXIT_KEY == ui::kExitUp) return Step::kDateFormat;
      ui::SOUND_INVALID();
      continue;
    }
    SETTING(CLOCK_FORMAT) = kClockFormats[static_cast<std::size_t>(digit - '1')];
    return Step::kDate;
  }
}

// The date prompt with today's date in the order of the date format.
Step date_step(Entry& entry) {
  entry.today = todays_date();
  ui::draw_centred("Enter Today's Date: " + SETTING(DATE_FORMAT), kDateRow, ui::kAttrNormal, 1);
  return Step::kDateField;
}

Step date_field_step(Entry& entry) {
  for (;;) {
    entry.date = entry.today;
    ui::DATE_INPUT(entry.date, kDateRow, kEntryColumn, ui::kAttrField, SETTING(DATE_FORMAT));
    switch (ui::EXIT_KEY) {
      case ui::kExitNone:
        return Step::kTime;
      case ui::kExitInvalidDate:
        return Step::kDate;  // reported already; from today's date again
      case ui::kExitEsc:
        return Step::kLeave;
      case ui::kExitUp:
        return Step::kClockFormat;
      default:
        break;  // F1, F10 or nothing entered: the field again
    }
  }
}

// HHMM and HHMMSS get their colons (HHMM with ":00" seconds).
bool complete_time(std::string& time) {
  if (time.size() == 4) {
    time = time.substr(0, 2) + ":" + time.substr(2, 2) + ":00";
  } else if (time.size() == 6) {
    time = time.substr(0, 2) + ":" + time.substr(2, 2) + ":" + time.substr(4, 2);
  } else {
    return false;
  }
  return true;
}

Step time_step(Entry& entry) {
  ui::draw_centred("Enter Current Time: HH:MM:SS", kTimeRow, ui::kAttrNormal);
  for (;;) {
    entry.time = current_time();
    ui::FIELD_INPUT(entry.time, kTimeWidth, kTimeRow, kEntryColumn, ui::kAllowDigitsAndPunctuation, 0,
                    ui::kAttrField, ui::EXIT_KEY);
    if (leaves(ui::EXIT_KEY)) return Step::kLeave;
    if (ui::EXIT_KEY == ui::kExitUp) return Step::kDateField;
    if (entry.time.empty()) entry.time = current_time();
    if (complete_time(entry.time)) ui::draw_text_at(entry.time, kTimeRow, kEntryColumn, ui::kAttrField, 0);
    if (static_cast<int>(entry.time.size()) >= kTimeWidth) return Step::kSetClock;
    ui::SOUND_INVALID();
  }
}

// Two digits at place in text, or -1 when either is no digit.
int number_at(std::string_view text, std::size_t place) {
  if (place + 1 >= text.size()) return -1;
  const char high = text[place], low = text[place + 1];
  if (high < '0' || high > '9' || low < '0' || low > '9') return -1;
  return (high - '0') * 10 + (low - '0');
}

// The date (its year by the two-digit window), then the time; a refused date
// leaves the time as it was. The status word of the first refusal, 0 when both were set.
int set_clock(const Entry& entry) {
  int month = 0, day = 0, year = 0;
  ui::read_date_text(entry.date, SETTING(DATE_FORMAT), month, day, year);
  const int date_status = platform::set_system_date(year, month, day);
  if (date_status != platform::kClockOk) return date_status;
  const int hour = number_at(entry.time, 0), minute = number_at(entry.time, 3),
            second = number_at(entry.time, 6);
  if (hour < 0 || minute < 0 || second < 0) return platform::kClockInvalid;
  return platform::set_system_time(hour, minute, second);
}

void set_clock_step(const Entry& entry) {
  ui::QOX_BOX(kTop, kLeft, kClockBoxBottom, kClockBoxRight, ui::kAttrGreenFrame, ui::kAttrNormal);
  ui::draw_centred("RESETTING THE SYSTEM DATE & TIME", 7, ui::kAttrNormal);
  ui::draw_centred("NEW VALUES BEING SET", 9, ui::kAttrNormal);
  ui::draw_centred("DATE: " + entry.date, 11, ui::kAttrField);
  ui::draw_centred("TIME: " + entry.time, 12, ui::kAttrField);
  if (set_clock(entry) == platform::kClockOk) return;
  ui::SOUND_ALARM();
  std::string message = "UNABLE TO RESET SYSTEM DATE - But The Date Format Has Been Reset:";
  int column = 0;
  ui::ASK_YES_NO(message, 14, column);
}

}  // namespace

void TIME_DATE_SCREEN() {
  draw_screen();
  Entry entry;
  Step step = Step::kDateFormat;
  while (step != Step::kLeave) {
    switch (step) {
      case Step::kDateFormat:
        step = date_format_step();
        break;
      case Step::kClockFormat:
        step = clock_format_step();
        break;
      case Step::kDate:
        step = date_step(entry);
        break;
      case Step::kDateField:
        step = date_field_step(entry);
        break;
      case Step::kTime:
        step = time_step(entry);
        break;
      case Step::kSetClock:
        set_clock_step(entry);
        step = Step::kLeave;
        break;
      case Step::kLeave:
        break;
    }
  }
}

}  // namespace zam::config
