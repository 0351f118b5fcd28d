// The Time/Date Formats screen: its drawing, the four steps with Up and the
// keys that leave, the time forms, and the clock set or refused.
#include <string>
#include <string_view>

#include "config/main_menu.hpp"
#include "config/menu_choices.hpp"
#include "config/screens/screens.hpp"
#include "package_fixture.hpp"
#include "platform/clock.hpp"

namespace zam::config::testing {
namespace {

namespace keys = platform::keys;
using platform::DateTime;

constexpr int kGreen = 47;
constexpr DateTime kNow{2026, 12, 31, 9, 15, 30, 0};
const std::string kRefusal = "UNABLE TO RESET SYSTEM DATE - But The Date Format Has Been Reset:";

class TimeDateTest : public PackageTest {
 protected:
  void SetUp() override {
    PackageTest::SetUp();
    assign_default_settings();
    SETTING(DATE_FORMAT) = "??";
    SETTING(CLOCK_FORMAT) = "??";
    // As the main menu's prompt leaves the editor options.
    ui::SET_EDIT_OPTIONS("-", 1, 1, 1, 1);
    pc().fix_date_time(kNow);
  }

  void allow_clock() const {
    platform::set_host_config(platform::parse_host_config("SET_CLOCK = YES\n", dir_.string()));
  }

  // Empties the field the editor holds (cursor home, cut to the end).
  void clear_field() {
    key(keys::kHome);
    key(keys::kCtrlEnd);
  }
  void run() {
    TIME_DATE_SCREEN();
    EXPECT_EQ(pc().keys_left(), 0u);
  }
  static DateTime now() { return platform::current_date_time(); }
  int invalid_sounds() {
    int n = 0;
    for (const auto& t : pc().tones()) n += t == platform::Tone{100, 1} ? 1 : 0;
    return n;
  }
};

TEST_F(TimeDateTest, DrawsOverTheMenuAndAsksForTheDateFormat) {
  EXPECT_THROW(TIME_DATE_SCREEN(), headless::ScriptExhausted);  // at the first prompt
  expect_cells(5, 16, "\xC9" + std::string(46, '\xCD') + "\xBB", kGreen);
  expect_cells(15, 16, "\xC8", kGreen);
  expect_cells(15, 19, "[Esc=Exit]", kGreen);
  expect_cells(9, 16, "\xCC" + std::string(46, '\xCD') + "\xB9", kGreen);
  expect_cells(12, 16, "\xCC" + std::string(46, '\xCD') + "\xB9", kGreen);
  expect_centred(6, "(Must Match Your System 'COUNTRY' Setting)", 14);
  expect_centred(7, "1> MM/DD/YY   2> DD/MM/YY    3> YY/MM/DD", 15);
  const std::string prompt = "Enter A NUMBER For Your Date Format: ";
  expect_centred(8, prompt, 15);
  expect_cells(10, 18, std::string(44, ' '), 15);
  const platform::Cursor& cursor = platform::screen().cursor;
  EXPECT_EQ(cursor.row, 8);
  EXPECT_EQ(cursor.col, centred_column(static_cast<int>(prompt.size())) + static_cast<int>(prompt.size()));
  EXPECT_TRUE(cursor.visible);
}

TEST_F(TimeDateTest, EnterChoosesMonthFirstAndTheTwentyFourHourClock) {
  key(keys::kEnter);
  key(keys::kEnter);
  EXPECT_THROW(TIME_DATE_SCREEN(), headless::ScriptExhausted);  // in the date field
  EXPECT_EQ(SETTING(DATE_FORMAT), "MM/DD/YY");
  EXPECT_EQ(SETTING(CLOCK_FORMAT), "24");
  // Each digit where its prompt left the cursor, in the field colour.
  const int date_answer = centred_column(37) + 37, clock_answer = centred_column(38) + 38;
  expect_cells(8, date_answer, "1", 14);
  expect_cells(10, centred_column(35), "1> 12 Hour Clock   2> 24 Hour Clock", 15);
  expect_cells(11, clock_answer, "2", 14);
  expect_cells(13, 26, "Enter Today's Date: ", 15);
  expect_cells(13, 46, "12/31/26", 14);  // today's date in the field
}

TEST_F(TimeDateTest, NumberKeysSetTheFormats) {
  struct Case {
    std::string_view typed;
    std::string_view date_format, clock_format;
    std::string_view today;
  };
  const Case cases[] = {{"11", "MM/DD/YY", "12", "12/31/26"},
                        {"22", "DD/MM/YY", "24", "31/12/26"},
                        {"31", "YY/MM/DD", "12", "26/12/31"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    type(c.typed);
    key(keys::kEsc);  // leaves from the date field
    run();
    EXPECT_EQ(ui::EXIT_KEY, ui::kExitEsc);
    EXPECT_EQ(SETTING(DATE_FORMAT), c.date_format);
    EXPECT_EQ(SETTING(CLOCK_FORMAT), c.clock_format);
    expect_cells(13, 26, "Enter Today's Date: ", 15);
    expect_cells(13, 46, c.today, 14);  // offered in the order chosen, over the format text
  }
}

TEST_F(TimeDateTest, RefusedKeysSoundAndAskAgain) {
  type("4");         // refused by the wait itself
  key(keys::kUp);    // no step before the first
  key(keys::kPgDn);  // an ending key that is no choice
  type("2");
  type("3");  // refused at the clock prompt
  key(keys::kRight);
  type("1");
  key(keys::kEsc);
  run();
  EXPECT_EQ(SETTING(DATE_FORMAT), "DD/MM/YY");
  EXPECT_EQ(SETTING(CLOCK_FORMAT), "12");
  EXPECT_EQ(invalid_sounds(), 5);
}

// Up walks back one step from each step, without a sound; where each Up lands
// shows in what the next keys set.
TEST_F(TimeDateTest, UpGoesBackAStep) {
  allow_clock();
  type("2");
  key(keys::kUp);     // clock prompt -> date format prompt
  type("1");          // MM/DD/YY after all
  key(keys::kEnter);  // 24-hour clock
  key(keys::kUp);     // date field -> clock prompt
  type("1");          // 12-hour clock
  key(keys::kEnter);  // today's date accepted
  key(keys::kUp);     // time field -> date field, today's date again
  type("5");          // the last year digit, which ends the entry: 12/31/25
  key(keys::kEnter);  // the time as offered
  run();
  EXPECT_EQ(SETTING(DATE_FORMAT), "MM/DD/YY");
  EXPECT_EQ(SETTING(CLOCK_FORMAT), "12");
  EXPECT_EQ(invalid_sounds(), 0);
  EXPECT_EQ(pc().clock_sets(), 2);  // date, then time
  const DateTime set = now();
  EXPECT_EQ(set.year, 2025);
  EXPECT_EQ(set.month, 12);
  EXPECT_EQ(set.day, 31);
  EXPECT_EQ(set.hour, 9);
  EXPECT_EQ(set.minute, 15);
}

// F10 at the two prompts and in the time field leaves the screen, and the main
// menu then saves and starts ZAM.EXE; Esc and F1 leave for the menu.
TEST_F(TimeDateTest, LeavingKeysAtEachStep) {
  struct Case {
    std::string_view name;
    std::string_view before;  // typed before the key, after the menu choice
    bool time_field;          // the date is accepted with Enter first
    platform::Key key;
    int exit_key;
  };
  const Case cases[] = {
      {"F10 at the date format", "", false, keys::function_key(10), ui::kExitF10},
      {"F10 at the clock format", "2", false, keys::function_key(10), ui::kExitF10},
      {"F10 in the time field", "21", true, keys::function_key(10), ui::kExitF10},
      {"F1 at the date format", "", false, keys::function_key(1), ui::kExitF1},
      {"F1 at the clock format", "3", false, keys::function_key(1), ui::kExitF1},
      {"F1 in the time field", "11", true, keys::function_key(1), ui::kExitF1},
      {"Esc at the date format", "", false, keys::kEsc, ui::kExitEsc},
      {"Esc at the clock format", "1", false, keys::kEsc, ui::kExitEsc},
      {"Esc in the time field", "22", true, keys::kEsc, ui::kExitEsc},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    type(c.before);
    if (c.time_field) key(keys::kEnter);
    key(c.key);
    run();
    EXPECT_EQ(ui::EXIT_KEY, c.exit_key);
    EXPECT_EQ(pc().clock_sets(), 0);
  }
}

TEST_F(TimeDateTest, FTenFromTheScreenSavesAndStartsTheMainProgram) {
  struct Case {
    std::string_view before;  // typed after the menu choice
    bool time_field;
    std::string_view saved_format;
  };
  const Case cases[] = {{"", false, "MM/DD/YY"}, {"2", false, "DD/MM/YY"}, {"32", true, "YY/MM/DD"}};
  write_file("ZAM.EXE", "#!/bin/sh\n");
  std::size_t started = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    reset_main_module();
    type("19");
    key(keys::kEnter);
    type(c.before);
    if (c.time_field) key(keys::kEnter);
    key(keys::function_key(10));
    MAIN_MENU();
    ASSERT_EQ(pc().started_programs().size(), ++started);
    EXPECT_EQ(pc().started_programs().back(), "ZAM.EXE");
    const std::vector<std::string> lines = crlf_lines(read_file("ZAM.CNF"));
    ASSERT_EQ(lines.size(), 109u);
    EXPECT_EQ(lines[DATE_FORMAT], c.saved_format);
  }
}

// With ZAM.EXE missing, F10 from the screen ends as F10 at the prompt does: the
// message, nothing saved, and the prompt asks again over what is on the
// screen, the Time/Date box included; the menu is not drawn anew.
TEST_F(TimeDateTest, FTenWithTheMainProgramMissingGoesBackToThePrompt) {
  type("19");
  key(keys::kEnter);
  type("2");
  key(keys::function_key(10));
  type("N");                                             // answers the missing-file message
  EXPECT_THROW(MAIN_MENU(), headless::ScriptExhausted);  // at the menu's prompt
  EXPECT_TRUE(played_invalid());
  EXPECT_EQ(main_module().menu_draws, 1);
  EXPECT_FALSE(exists("ZAM.CNF"));
  EXPECT_TRUE(pc().started_programs().empty());
  expect_cells(5, 16, "\xC9", kGreen);
  expect_cells(15, 19, "[Esc=Exit]", kGreen);
  expect_centred(10, "1> 12 Hour Clock   2> 24 Hour Clock", 15);
  expect_cells(20, 59, "--", 15);  // the prompt's empty field
  const platform::Cursor& cursor = platform::screen().cursor;
  EXPECT_EQ(cursor.row, 20);
  EXPECT_EQ(cursor.col, 59);
}

// In the date field F1 and F10 do not leave: the field starts again from
// today's date, as after an invalid date (which has its message).
TEST_F(TimeDateTest, DateFieldStartsAgainFromToday) {
  allow_clock();
  type("12");
  key(keys::kHome);
  type("13");
  key(keys::function_key(10));  // field again, from today
  key(keys::kHome);
  type("02");
  key(keys::function_key(1));  // and again
  clear_field();
  type("023026");     // 30 February: the message
  key(keys::kEnter);  // answers it
  key(keys::kEnter);  // today's date as offered
  key(keys::kEnter);  // the time as offered
  run();
  EXPECT_EQ(invalid_sounds(), 1);
  EXPECT_EQ(ui::EXIT_KEY, ui::kExitEnter);  // the menu is drawn again
  const DateTime set = now();
  EXPECT_EQ(set.year, 2026);
  EXPECT_EQ(set.month, 12);
  EXPECT_EQ(set.day, 31);
}

// Today's date and the time as the screen offers them on the last second of
// a month or a year, in each date format, however long the screen waited;
// accepting both sets the clock to exactly that.
TEST_F(TimeDateTest, MonthEndAndYearEndAreOfferedAsTheyAre) {
  struct Case {
    DateTime when;
    std::string_view format_key;
    std::string_view today;
  };
  const Case cases[] = {
      {{2026, 12, 31, 23, 59, 59, 0}, "1", "12/31/26"},  // the last second of a year
      {{2026, 12, 31, 23, 59, 59, 0}, "2", "31/12/26"}, {{1999, 12, 31, 23, 59, 59, 0}, "3", "99/12/31"},
      {{2024, 2, 29, 23, 59, 59, 0}, "1", "02/29/24"},  // a leap day
      {{2025, 2, 28, 23, 59, 59, 0}, "2", "28/02/25"},  // February of a common year
      {{2026, 4, 30, 23, 59, 59, 0}, "3", "26/04/30"},  // a month of 30 days
      {{2026, 1, 31, 23, 59, 59, 0}, "1", "01/31/26"},  // a month of 31 days
  };
  allow_clock();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.today));
    pc().fix_date_time(c.when);
    pc().advance_ticks(19);  // over a second: a moving clock would be a day on
    type(c.format_key);
    key(keys::kEnter);  // the 24-hour clock
    key(keys::kEnter);  // today's date as offered
    key(keys::kEnter);  // the time as offered
    run();
    expect_centred(11, "DATE: " + std::string(c.today), 14);
    expect_centred(12, "TIME: 23:59:59", 14);
    EXPECT_EQ(now(), c.when);
  }
}

TEST_F(TimeDateTest, SetsTheClockInTheOrderOfTheFormat) {
  struct Case {
    std::string_view format_key;
    std::string_view date;
    int year, month, day;
  };
  const Case cases[] = {
      {"2", "051294", 1994, 12, 5},   // DD/MM/YY 05/12/94
      {"1", "123126", 2026, 12, 31},  // MM/DD/YY 12/31/26
      {"1", "010105", 2005, 1, 1},    // 05 is 2005, not 1905
      {"1", "022900", 2000, 2, 29},   // 2000 is a leap year
      {"1", "123180", 1980, 12, 31},  // the first year of the window
      {"3", "790101", 2079, 1, 1},    // YY/MM/DD, the last year of it
  };
  allow_clock();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    pc().fix_date_time(kNow);
    type(c.format_key);
    key(keys::kEnter);
    clear_field();
    type(c.date);  // the sixth digit ends the entry
    clear_field();
    type("134502");
    key(keys::kEnter);
    run();
    EXPECT_EQ(now(), (DateTime{c.year, c.month, c.day, 13, 45, 2, 0}));
    // The values being set, in the second box.
    expect_cells(18, 16, "\xC8", kGreen);
    expect_centred(7, "RESETTING THE SYSTEM DATE & TIME", 15);
    expect_centred(9, "NEW VALUES BEING SET", 15);
    const std::string date(c.date);
    const std::string shown = date.substr(0, 2) + "/" + date.substr(2, 2) + "/" + date.substr(4, 2);
    expect_centred(11, "DATE: " + shown, 14);
    expect_centred(12, "TIME: 13:45:02", 14);
  }
}

TEST_F(TimeDateTest, TimeForms) {
  struct Case {
    std::string_view typed;  // in an emptied field, ended by Enter
    int hour, minute, second;
    int refusals;  // entries too short, each followed by the time as offered
  };
  const Case cases[] = {
      {"1234", 12, 34, 0, 0},      {"123456", 12, 34, 56, 0}, {"12:34:56", 12, 34, 56, 0},
      {"12345", 9, 15, 30, 1},     {"1234567", 9, 15, 30, 1}, {"", 9, 15, 30, 0},
      {"12.34.56", 12, 34, 56, 0},
  };
  allow_clock();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    pc().fix_date_time(kNow);
    pc().clear_tones();
    type("11");
    key(keys::kEnter);  // today's date
    clear_field();
    type(c.typed);
    key(keys::kEnter);
    for (int i = 0; i < c.refusals; ++i) key(keys::kEnter);
    run();
    EXPECT_EQ(invalid_sounds(), c.refusals);
    EXPECT_EQ(now(), (DateTime{2026, 12, 31, c.hour, c.minute, c.second, 0}));
  }
}

// Clock refused (SET_CLOCK = NO), or a date or time no system takes: the
// message, the formats kept, the clock as it was.
TEST_F(TimeDateTest, RefusedClockShowsTheMessage) {
  struct Case {
    std::string_view name;
    bool allowed;
    std::string_view time;  // typed into an emptied time field
  };
  const Case cases[] = {
      {"not allowed", false, "1200"},
      {"no such time", true, "99:99:99"},
      {"not all digits", true, "12:30:0."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.allowed) allow_clock();
    pc().fix_date_time(kNow);
    pc().clear_tones();
    type("21");
    key(keys::kEnter);
    clear_field();
    type(c.time);
    key(keys::kEnter);
    EXPECT_THROW(TIME_DATE_SCREEN(), headless::ScriptExhausted);  // waiting for the answer
    expect_centred(14, " " + kRefusal + " ", 15);
    EXPECT_TRUE(played_alarm());
    EXPECT_EQ(SETTING(DATE_FORMAT), "DD/MM/YY");
    EXPECT_EQ(SETTING(CLOCK_FORMAT), "12");
  }
}

}  // namespace
}  // namespace zam::config::testing
