// MINPUT on the date mask and a few others: content, cursor, composed result.
#include "ui/masked_editor.hpp"

#include <string>

#include "ui_fixture.hpp"

namespace zam::ui::testing {
namespace {

namespace k = platform::keys;
using headless::HeadlessBackend;

constexpr int kRow = 8;
constexpr int kColumn = 20;
constexpr int kLiteral = 15;
constexpr int kEntry = 14;
const std::string kDate = "  /  /  ";
const platform::Tone kRefusalFirst{896, 2};
const platform::Tone kRefusalSecond{752, 1};

struct MaskOptions {
  int start = 0;
  bool end_when_full = false;
  bool extended_end = false;
  int must_fill = 0;
  int classes = -1;
};

struct MaskCase {
  const char* name;
  std::string text;
  int active;
  std::string mask;
  MaskOptions options;
  Keys keys;
  std::string want_text;
  std::string want_entered;
  int want_cursor;  // position before the last key (0: not checked)
  int want_exit;
  int want_refusals = 0;
};

MaskOptions start(int s) {
  MaskOptions o;
  o.start = s;
  return o;
}

const Keys kEnter{k::kEnter};

TEST_F(UiTest, MaskedEditorKeys) {
  MaskOptions full_end;
  full_end.end_when_full = true;
  MaskOptions must;
  must.must_fill = -1;
  MaskOptions ext;
  ext.extended_end = true;
  MaskOptions digits;
  digits.classes = 2;
  const std::string blank8(8, ' ');
  const std::string ten(10, ' ');

  const std::vector<MaskCase> cases = {
      {"digits step over the slash", blank8, 0, kDate, {}, typed("12") + kEnter, "12/  /  ", "12    ", 4, 13},
      {"the sixth digit ends the edit when full", blank8, 0, kDate, full_end, typed("123456"), "12/34/56",
       "123456", 8, 13},
      {"end when full ends at the last position, with position 1 still empty", blank8, 0, kDate, full_end,
       Keys{k::kRight} + typed("52345"), " 5/23/45", " 52345", 8, 13},
      {"without end when full the last position keeps the cursor",
       blank8,
       0,
       kDate,
       {},
       typed("123456") + kEnter,
       "12/34/56",
       "123456",
       8,
       13},
      {"Right on an empty field goes to 2",
       blank8,
       0,
       kDate,
       {},
       Keys{k::kRight} + typed("5") + kEnter,
       " 5/  /  ",
       " 5    ",
       4,
       13},
      {"Right stops at the text end",
       "12/     ",
       2,
       kDate,
       {},
       Keys{k::kRight, k::kRight, k::kRight, k::kRight} + kEnter,
       "12/  /  ",
       "12    ",
       4,
       13},
      {"Backspace at the first entry position does nothing",
       "12/34/56",
       8,
       kDate,
       {},
       Keys{k::kHome, k::kBackspace} + kEnter,
       "12/34/56",
       "123456",
       1,
       13},
      {"Backspace after a literal deletes across it",
       "12/3    ",
       4,
       kDate,
       {},
       Keys{k::kEnd, k::kLeft, k::kBackspace} + kEnter,
       "13/  /  ",
       "13    ",
       2,
       13},
      {"insert with the last position filled refuses",
       "12/34/56",
       8,
       kDate,
       {},
       Keys{k::kIns, k::kHome} + typed("9") + kEnter,
       "12/34/56",
       "123456",
       1,
       13,
       1},
      {"insert shifts right across the literal",
       "12/3    ",
       4,
       kDate,
       {},
       Keys{k::kIns} + typed("9") + kEnter,
       "91/23/  ",
       "9123  ",
       2,
       13},
      {"Ctrl+V toggles insert too",
       "12/3    ",
       4,
       kDate,
       {},
       Keys{ctrl('V')} + typed("9") + kEnter,
       "91/23/  ",
       "9123  ",
       2,
       13},
      {"Del shifts left across the literals",
       "12/34/56",
       8,
       kDate,
       {},
       Keys{k::kDel} + kEnter,
       "23/45/6 ",
       "23456 ",
       1,
       13},
      {"Del at an empty position does nothing",
       "12/     ",
       2,
       kDate,
       {},
       Keys{k::kEnd, k::kDel, ctrl('G')} + kEnter,
       "12/  /  ",
       "12    ",
       4,
       13},
      {"Ctrl+End empties to the text end",
       "12/34/56",
       8,
       kDate,
       {},
       Keys{k::kRight, k::kRight, k::kCtrlEnd} + kEnter,
       "12/  /  ",
       "12    ",
       4,
       13},
      {"Ctrl+Q Y as Ctrl+End",
       "12/34/56",
       8,
       kDate,
       {},
       Keys{k::kRight, ctrl('Q')} + typed("y") + kEnter,
       "1 /  /  ",
       "1     ",
       2,
       13},
      {"End and Ctrl+Q S",
       "12/3    ",
       4,
       kDate,
       {},
       Keys{k::kEnd} + typed("4") + Keys{ctrl('Q')} + typed("S") + typed("9") + kEnter,
       "92/34/  ",
       "9234  ",
       2,
       13},
      {"Ctrl+Q D goes to the text end",
       "12/3    ",
       4,
       kDate,
       {},
       Keys{ctrl('Q')} + typed("d") + kEnter,
       "12/3 /  ",
       "123   ",
       5,
       13},
      {"Ctrl+Q then another key does nothing",
       "12/3    ",
       4,
       kDate,
       {},
       Keys{ctrl('Q')} + typed("x5") + kEnter,
       "52/3 /  ",
       "523   ",
       2,
       13},
      {"an empty # gives 0, an empty blank a blank", "     ", 0, " #/ #", {}, kEnter, " 0/ 0", " 0 0", 1, 13},
      {"must fill refuses Enter and Esc until full", "12/34/5 ", 7, kDate, must,
       Keys{k::kEnter, k::kEsc, k::kEnd} + typed("6") + kEnter, "12/34/56", "123456", 8, 13, 2},
      {"Esc", "12/     ", 2, kDate, {}, Keys{k::kEsc}, "12/  /  ", "12    ", 1, 27},
      {"Tab is refused",
       blank8,
       0,
       kDate,
       {},
       Keys{k::kTab} + kEnter,
       blank8.substr(0, 2) + "/  /  ",
       "      ",
       1,
       13,
       1},
      {"F10 ends with extended keys on", "12/     ", 2, kDate, ext, Keys{k::function_key(10)}, "12/  /  ",
       "12    ", 1, -68},
      {"F10 is ignored otherwise",
       "12/     ",
       2,
       kDate,
       {},
       Keys{k::function_key(10)} + kEnter,
       "12/  /  ",
       "12    ",
       1,
       13},
      {"Ctrl+C ends as PgDn with extended keys on", "12/     ", 2, kDate, ext, Keys{ctrl('C')}, "12/  /  ",
       "12    ", 1, -81},
      {"F10 with must fill and an unfilled field is refused", "12/     ", 2, kDate,
       MaskOptions{0, false, true, -1, -1},
       Keys{k::function_key(10), k::kEsc, k::kEnd} + typed("3456") + kEnter, "12/34/56", "123456", 8, 13, 2},
      {"a character outside the classes is refused", blank8, 0, kDate, digits, typed("a1") + kEnter,
       "1 /  /  ", "1     ", 2, 13, 1},
      {"characters above 122 do nothing",
       blank8,
       0,
       kDate,
       {},
       typed("{1") + kEnter,
       "1 /  /  ",
       "1     ",
       2,
       13},
      {"start position on a literal: the next entry position", blank8, 0, kDate, start(3),
       typed("7") + kEnter, "  /7 /  ", "  7   ", 5, 13},
      {"positions left of the start position keep their text", "12/34/56", 0, kDate, start(4), kEnter,
       "12/  /  ", "12    ", 4, 13},
      {"start position above the length: the last position", blank8, 0, kDate, start(20), typed("9") + kEnter,
       "  /  / 9", "     9", 8, 13},
      {"word right to the next word",
       "ab cd     ",
       5,
       ten,
       {},
       Keys{k::kCtrlRight} + kEnter,
       "ab cd     ",
       "ab cd     ",
       4,
       13},
      {"word left back to the start",
       "ab cd     ",
       5,
       ten,
       {},
       Keys{k::kCtrlRight, ctrl('A')} + kEnter,
       "ab cd     ",
       "ab cd     ",
       1,
       13},
      {"after Ctrl+Q only the letters count: Ctrl+S does nothing",
       "12/3    ",
       4,
       kDate,
       {},
       Keys{k::kEnd, ctrl('Q'), ctrl('S')} + typed("9") + kEnter,
       "12/39/  ",
       "1239  ",
       7,
       13},
      {"after Ctrl+Q, Ctrl+D does nothing",
       "12/3    ",
       4,
       kDate,
       {},
       Keys{ctrl('Q'), ctrl('D')} + typed("9") + kEnter,
       "92/3 /  ",
       "923   ",
       2,
       13},
      {"after Ctrl+Q, Ctrl+Y does nothing",
       "12/34/56",
       8,
       kDate,
       {},
       Keys{ctrl('Q'), ctrl('Y')} + kEnter,
       "12/34/56",
       "123456",
       1,
       13},
      {"end when full needs position L: a final literal never ends the edit", "    ", 0, "(  )", full_end,
       typed("12") + kEnter, "(12)", "12", 3, 13},
      {"start position on a final literal: the entry position before it", "    ", 0, "(  )", start(20),
       typed("7") + kEnter, "( 7)", " 7", 3, 13},
      {"word right with no blank after stays",
       "ab cd     ",
       5,
       ten,
       {},
       Keys{ctrl('F'), ctrl('F')} + kEnter,
       "ab cd     ",
       "ab cd     ",
       4,
       13},
  };

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reset_edit_options();
    SET_EDIT_OPTIONS("_", c.options.extended_end, 1, 1, 0);
    SET_EDIT_CURSOR(c.options.start, c.options.end_when_full);
    keys_.clear_tones();
    keys_.cursors.clear();
    keys_.frames.clear();
    for (const auto& key : c.keys) keys_.push_key(key);

    std::string text = c.text;
    int active = c.active;
    std::string entered(c.want_entered.size(), '?');
    int exit_code = 12345;
    platform::set_cursor_position(kRow, kColumn);
    MINPUT(text, active, c.mask, entered, c.options.classes, c.options.must_fill, kLiteral, kEntry,
           exit_code);

    EXPECT_EQ(text, c.want_text);
    EXPECT_EQ(entered, c.want_entered);
    EXPECT_EQ(active, static_cast<int>(c.mask.size()));
    EXPECT_EQ(exit_code, c.want_exit);
    EXPECT_EQ(count_tones(kRefusalFirst), c.want_refusals);
    EXPECT_EQ(count_tones(kRefusalSecond), c.want_refusals);
    EXPECT_EQ(keys_.keys_left(), 0u);
    EXPECT_EQ(HeadlessBackend::row_bytes(kRow).substr(kColumn - 1, c.want_text.size()), c.want_text);
    if (c.want_cursor != 0) {
      ASSERT_FALSE(keys_.cursors.empty());
      EXPECT_EQ(keys_.cursors.back().col - kColumn + 1, c.want_cursor);
    }
  }
}

TEST_F(UiTest, MaskedEditorShowsFillEmptiesAndLiterals) {
  platform::set_cursor_shape(6, 7);
  keys_.push_keys({k::kRight, k::key_for_char('5'), k::kIns, k::kEnter});
  std::string text(8, ' ');
  std::string entered(6, ' ');
  int active = 0;
  int exit_code = 0;
  platform::set_cursor_position(kRow, kColumn);
  MINPUT(text, active, kDate, entered, -1, 0, kLiteral, kEntry, exit_code);

  ASSERT_EQ(keys_.frames.size(), 4u);
  // Empty: the fill character in every entry position, the slashes as literals.
  EXPECT_EQ(keys_.shown(0, kRow, kColumn, 8), "__/__/__");
  EXPECT_EQ(keys_.frames[0].at(kRow, kColumn + 2).attr, kLiteral);
  EXPECT_EQ(keys_.frames[0].at(kRow, kColumn).attr, kEntry);
  EXPECT_EQ(keys_.cursors[0].col, kColumn);
  // After Right and a digit: position 1 is an empty left of the display end (255).
  EXPECT_EQ(keys_.shown(2, kRow, kColumn, 8),
            "\xFF"
            "5/__/__");
  // Overwrite is a half block, insert a full block.
  EXPECT_EQ(keys_.cursors[2].start_line, 3);
  EXPECT_EQ(keys_.cursors[3].start_line, 0);
  EXPECT_EQ(keys_.cursors[3].stop_line, 7);
  // The composed text stays; the cursor goes back as it was.
  EXPECT_EQ(HeadlessBackend::row_bytes(kRow).substr(kColumn - 1, 8), " 5/  /  ");
  EXPECT_EQ(HeadlessBackend::attr_at(kRow, kColumn + 5), kLiteral);
  EXPECT_EQ(platform::screen().cursor.col, kColumn);
  EXPECT_EQ(platform::screen().cursor.start_line, 6);
}

TEST_F(UiTest, MaskedEditorDiscardsTypeAhead) {
  keys_.push_typeahead(k::key_for_char('9'));
  keys_.push_keys({k::key_for_char('1'), k::kEnter});
  std::string text(8, ' ');
  std::string entered(6, ' ');
  int active = 0;
  int exit_code = 0;
  MINPUT(text, active, kDate, entered, -1, 0, kLiteral, kEntry, exit_code);
  EXPECT_EQ(text, "1 /  /  ");
}

TEST_F(UiTest, MaskedEditorWithoutEntryPositionsReturnsAtOnce) {
  std::string text = "--/--";
  std::string entered;
  int active = 0;
  int exit_code = 5;
  MINPUT(text, active, "--/--", entered, -1, 0, kLiteral, kEntry, exit_code);
  EXPECT_EQ(exit_code, 0);
  EXPECT_EQ(keys_.presents(), 0);
}

}  // namespace
}  // namespace zam::ui::testing
