// DATE_INPUT over the three date orders: what is valid, what an invalid entry
// hands back, and how each ending key is reported.
#include "ui/date_input.hpp"

#include <string>

#include "ui/screen_primitives.hpp"
#include "ui_fixture.hpp"

namespace zam::ui::testing {
namespace {

namespace k = platform::keys;
using headless::HeadlessBackend;

// Where the date field stands. The message box has a fixed place of its own, starting at row 6,
// column 45.
constexpr int kRow = 13;
constexpr int kColumn = 46;
constexpr int kAttr = 14;
// Counted in each case: exactly one for an invalid date and none for any other ending.
const platform::Tone kInvalidTone{100, 1};

// want_exit is 0 for a valid date, 1 for an invalid one and 13 for Enter with nothing entered. A
// negative value is an extended key or Esc that ended the entry unchecked. want_text is what the
// caller's string holds afterwards, including for an invalid date.
struct DateCase {
  const char* name;
  std::string_view format;
  std::string text;  // given
  Keys keys;
  int want_exit;
  std::string want_text;
};

class DateInputTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // As the configuration program leaves them: every screen runs FIELD_INPUT first.
    SET_EDIT_OPTIONS("-", 1, 1, 1, 1);
  }
  // Searches the screens recorded at each key, because the box has been removed by the time
  // DATE_INPUT returns. The text is 15 characters long and starts two columns inside the box's
  // left edge.
  bool message_shown() const {
    for (std::size_t f = 0; f < keys_.frames.size(); ++f) {
      if (keys_.shown(f, 7, 47, 15) == " INVALID DATE: ") return true;
    }
    return false;
  }
};

TEST_F(DateInputTest, ValidatesInTheOrderOfTheFormat) {
  const Keys enter{k::kEnter};  // answers the message, or ends a short entry
  const std::string_view mdy = kFormatMonthFirst, dmy = kFormatDayFirst, ymd = kFormatYearFirst;
  // A full invalid date needs one Enter, to answer the message; a short one needs two, the first
  // to end the entry. So "0115", Enter, Enter shows 01/15/ and blanks, and gives back "01/15".
  // With Right first, "11594" fills the remaining five places and the blank is squeezed out:
  // "1/15/94". In a given 06/15/24 the cursor starts on the last digit, so typing 5 gives 06/15/25
  // and ends at once. Esc, F1, F10 and Up give back the field with its blanks and slashes.
  const std::vector<DateCase> cases = {
      // The sixth digit ends the entry by itself.
      {"leap day of 96", mdy, "", typed("022996"), 0, "02/29/96"},
      {"leap day of 2000 (00 is 2000)", mdy, "", typed("022900"), 0, "02/29/00"},
      {"leap day of 2004", mdy, "", typed("022904"), 0, "02/29/04"},
      {"no leap day in 97", mdy, "", typed("022997") + enter, 1, "02/29/97"},
      {"year first, 00 is 2000", ymd, "", typed("000229"), 0, "00/02/29"},
      {"April has 30 days", mdy, "", typed("043193") + enter, 1, "04/31/93"},
      {"last day of 99", mdy, "", typed("123199"), 0, "12/31/99"},
      {"last year of the window", mdy, "", typed("123179"), 0, "12/31/79"},
      {"month 13", mdy, "", typed("130193") + enter, 1, "13/01/93"},
      {"month 00", mdy, "", typed("001593") + enter, 1, "00/15/93"},
      {"day 00", mdy, "", typed("120093") + enter, 1, "12/00/93"},
      {"day first", dmy, "", typed("311293"), 0, "31/12/93"},
      {"month first under day first", dmy, "", typed("123193") + enter, 1, "12/31/93"},
      {"day first 05/12/94", dmy, "", typed("051294"), 0, "05/12/94"},
      {"year first", ymd, "", typed("960229"), 0, "96/02/29"},
      {"year first, no leap day", ymd, "", typed("970229") + enter, 1, "97/02/29"},
      {"an unknown format reads month first", "??", "", typed("311293") + enter, 1, "31/12/93"},
      // Short entries: blanks squeezed out, trailing slashes cut.
      {"five digits", mdy, "", typed("01159") + enter + enter, 1, "01/15/9"},
      {"four digits", mdy, "", typed("0115") + enter + enter, 1, "01/15"},
      {"two digits", mdy, "", typed("01") + enter + enter, 1, "01"},
      {"a blank among the digits", mdy, "", Keys{k::kRight} + typed("11594") + enter, 1, "1/15/94"},
      // Nothing entered: the ending key and an empty text.
      {"empty entry", mdy, "", enter, 13, ""},
      {"the placeholder is no date", mdy, "01/01/50", enter, 13, ""},
      {"given text cleared", mdy, "06/15/24", Keys{k::kHome, k::kCtrlEnd} + enter, 13, ""},
      // A given date is kept, and its last digit typed ends the entry.
      {"given date accepted", mdy, "06/15/24", enter, 0, "06/15/24"},
      {"given date's last digit typed", mdy, "06/15/24", typed("5"), 0, "06/15/25"},
      {"other extended keys end and check", mdy, "", typed("0615") + Keys{k::kPgDn, k::kEnter}, 1, "06/15"},
      {"PgDn after a valid date", mdy, "06/15/24", Keys{k::kPgDn}, 0, "06/15/24"},
      {"Tab is refused, not an ending key", mdy, "", typed("12") + Keys{k::kTab} + typed("3194"), 0,
       "12/31/94"},
      // Esc, F1, F10 and Up are not checked.
      {"Esc", mdy, "", typed("13") + Keys{k::kEsc}, -27, "13/  /  "},
      {"F1", mdy, "", typed("13") + Keys{k::function_key(1)}, -59, "13/  /  "},
      {"F10", mdy, "", typed("99") + Keys{k::function_key(10)}, -68, "99/  /  "},
      {"Up", mdy, "", typed("0231") + Keys{k::kUp}, -72, "02/31/  "},
  };
  for (const DateCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Tones and frames build up over calls. Left in place, the message of one case would be found
    // again in the next.
    keys_.clear_tones();
    keys_.frames.clear();
    platform::reset_screen();
    for (const platform::Key key : c.keys) keys_.push_key(key);
    std::string text = c.text;
    DATE_INPUT(text, kRow, kColumn, kAttr, c.format);
    // DATE_INPUT has no exit parameter; it reports through the global EXIT_KEY, which must be read
    // before another input call changes it.
    EXPECT_EQ(EXIT_KEY, c.want_exit);
    EXPECT_EQ(text, c.want_text);
    // No key may be left over: the entry, and the message if any, ended exactly where the case
    // says. A script that is too short shows up as an exception from the backend.
    EXPECT_EQ(keys_.keys_left(), 0u);
    const bool invalid = c.want_exit == kExitInvalidDate;
    EXPECT_EQ(message_shown(), invalid);
    EXPECT_EQ(count_tones(kInvalidTone), invalid ? 1 : 0);
    // The pop-up has gone again.
    EXPECT_EQ(HeadlessBackend::text_at(7, 45, 20), std::string(20, ' '));
  }
}

// The "no date" placeholder is shown as an empty field, and digits' places and slashes share one
// attribute.
TEST_F(DateInputTest, FieldShowsTheFillAndOneAttribute) {
  keys_.push_key(k::kEnter);
  std::string text(kNoDate);
  DATE_INPUT(text, kRow, kColumn, kAttr, kFormatMonthFirst);
  // Guards the uses of frames[0] below, the screen as it stood when the first key was read.
  ASSERT_FALSE(keys_.frames.empty());
  EXPECT_EQ(keys_.shown(0, kRow, kColumn, 8), "--/--/--");
  for (int column = kColumn; column < kColumn + 8; ++column) {
    EXPECT_EQ(keys_.frames[0].at(kRow, column).attr, kAttr) << column;
  }
  EXPECT_EQ(keys_.cursors[0].col, kColumn);
}

TEST_F(DateInputTest, MessageBoxFrameAndAnswer) {
  // Enter ends the short entry "13"; the key pushed next answers the message.
  keys_.push_keys({k::key_for_char('1'), k::key_for_char('3'), k::kEnter});
  keys_.push_key(k::key_for_char('n'));  // any of Y, N, Enter answers the message
  std::string text;
  DATE_INPUT(text, kRow, kColumn, kAttr, kFormatMonthFirst);
  EXPECT_EQ(EXIT_KEY, kExitInvalidDate);
  EXPECT_EQ(text, "13");
  // A frame is recorded at each key, so the last one shows the box while it waits for its answer.
  const platform::Screen& at_question = keys_.frames.back();
  // The box covers rows 6 to 8 from column 45. Its border has the notice attribute, while the
  // message text inside has the normal one.
  EXPECT_EQ(at_question.at(6, 45).ch, 0xC9);
  EXPECT_EQ(at_question.at(6, 45).attr, kAttrNotice);
  EXPECT_EQ(at_question.at(8, 45).ch, 0xC8);
  EXPECT_EQ(at_question.at(7, 48).attr, kAttrNormal);
}

}  // namespace
}  // namespace zam::ui::testing
