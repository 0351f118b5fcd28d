// SINPUT and FIELD_INPUT: scripted keys in, text, length, cursor and exit out.
#include "ui/line_editor.hpp"

#include <string>

#include "ui/field_input.hpp"
#include "ui/screen_primitives.hpp"
#include "ui_fixture.hpp"

namespace zam::ui::testing {
namespace {

namespace k = platform::keys;
using headless::HeadlessBackend;

// The field's first cell. Cursor expectations in the case table count from it, starting at 1.
constexpr int kRow = 5;
constexpr int kColumn = 10;

// The defaults describe a plain field: overwrite, all characters allowed, no need to fill it,
// cursor after the text. A case names just what differs, and the loop in LineEditorKeys turns each
// member into the call that sets it.
struct Options {
  int start = 0;
  bool extended_end = false;
  bool end_when_full = false;
  bool tab_ends = false;
  bool upper = false;
  bool insert = false;
  // -1 accepts everything the cases type; 2 takes digits and refuses a letter with a bell.
  int classes = -1;
  int must_fill = 0;
};

// The text always has the full width of the field, and active says how many of its characters
// count as entered. That is why typing two blanks after "AB" leaves the text the same but raises
// active from 2 to 4.
struct EditCase {
  const char* name;
  std::string text;  // its length is the field width
  int active;
  Options options;
  Keys keys;
  std::string want_text;
  int want_active;
  int want_cursor;  // cursor position before the last key (0: not checked)
  // Positive for ordinary keys (13 Enter, 9 Tab, 27 Esc), negative for extended keys: F10 gives
  // -68.
  int want_exit;
  int want_bells = 0;
};

// This builder and those after it return a fresh Options with one feature on, so that a case can
// state it inline.
Options with_insert() {
  Options o;
  o.insert = true;
  return o;
}
Options extended() {
  Options o;
  o.extended_end = true;
  return o;
}
Options must_fill() {
  Options o;
  o.must_fill = -1;
  return o;
}
// must is passed through to must_fill: 0 lets Tab end the edit at once, and -1 makes it wait until
// the field is full.
Options tab_ends(int must) {
  Options o;
  o.tab_ends = true;
  o.must_fill = must;
  return o;
}
Options start_at(int start) {
  Options o;
  o.start = start;
  return o;
}

const Keys kEnter{k::kEnter};
// Two keys: Ctrl+Q, then the letter as an ordinary character. The cases pass both small and
// capital letters, as the editor accepts either.
Keys ctrl_q(char c) {
  return Keys{ctrl('Q')} + typed(std::string(1, c));
}

TEST_F(UiTest, LineEditorKeys) {
  // Words start at 1, 5 and 10, and the text ends at 14. From the start position 15, word left
  // goes to 10, 5 and 1; from 1, word right goes to 5, 10 and then 14, the last character.
  const std::string words = "one two  three      ";  // 14 characters in a field of 20
  Options upper;
  upper.upper = true;
  Options full_end;
  full_end.end_when_full = true;
  Options digits;
  digits.classes = 2;

  // Positions run from 1 to W+1, where W is the width. "AB" in a field of 5 starts at 3; two
  // Rights reach 5, and typing x there makes positions 3 and 4 real blanks, active 5 and the
  // cursor 6. With must-fill and "AB" in a field of 4, Enter and Esc are ignored, C and D fill it,
  // Esc is still ignored and Enter ends. With end-when-full, "abc" ends on its third character, so
  // the last cursor recorded is 3, not 4.
  const std::vector<EditCase> cases = {
      // A field that is full refuses every character until something is deleted.
      {"full field, overwrite", "ABCDE", 5, {}, Keys{k::kHome} + typed("x") + kEnter, "ABCDE", 5, 1, 13, 1},
      {"full field, insert", "ABCDE", 5, with_insert(), Keys{k::kHome} + typed("x") + kEnter, "ABCDE", 5, 1,
       13, 1},
      {"delete makes room", "ABCDE", 5, with_insert(), Keys{k::kHome, k::kDel} + typed("x") + kEnter, "xBCDE",
       5, 2, 13},
      {"overwrite in the text",
       "ABC  ",
       3,
       {},
       Keys{k::kHome, k::kRight} + typed("x") + kEnter,
       "AxC  ",
       3,
       3,
       13},
      {"insert in the text", "ABC  ", 3, with_insert(), Keys{k::kHome, k::kRight} + typed("x") + kEnter,
       "AxBC ", 4, 3, 13},
      {"typing past the end is preceded by blanks",
       "AB   ",
       2,
       {},
       Keys{k::kRight, k::kRight} + typed("x") + kEnter,
       "AB  x",
       5,
       6,
       13},
      {"Right stops at W+1, where typing is refused",
       "AB  ",
       2,
       {},
       Keys{k::kRight, k::kRight, k::kRight, k::kRight} + typed("x") + kEnter,
       "AB  ",
       2,
       5,
       13,
       1},
      // Ctrl+D is Right: in a full field both go on to W+1, so that Backspace
      // then deletes the last character.
      {"Right to W+1 in a full field",
       "ABCDE",
       5,
       {},
       Keys{k::kHome, k::kRight, k::kRight, k::kRight, k::kRight, k::kRight, k::kBackspace} + kEnter,
       "ABCD ",
       4,
       5,
       13},
      {"Ctrl+D to W+1 in a full field",
       "ABCDE",
       5,
       {},
       Keys{k::kHome, ctrl('D'), ctrl('D'), ctrl('D'), ctrl('D'), ctrl('D'), k::kBackspace} + kEnter,
       "ABCD ",
       4,
       5,
       13},
      {"typed trailing blanks count, fill does not",
       "AB     ",
       2,
       {},
       typed("  ") + kEnter,
       "AB     ",
       4,
       5,
       13},
      {"must fill holds Enter and Esc; Esc even when full", "AB  ", 2, must_fill(),
       Keys{k::kEnter, k::kEsc} + typed("CD") + Keys{k::kEsc, k::kEnter}, "ABCD", 4, 5, 13},
      {"Tab does nothing without the Tab option", "A  ", 1, {}, Keys{k::kTab} + kEnter, "A  ", 1, 2, 13},
      {"Tab ends with the Tab option", "A  ", 1, tab_ends(0), Keys{k::kTab}, "A  ", 1, 2, 9},
      {"Tab with must fill does nothing", "A ", 1, tab_ends(-1),
       Keys{k::kTab} + typed("B") + Keys{k::kTab} + kEnter, "AB", 2, 3, 13},
      {"Esc", "AB  ", 2, {}, Keys{k::kEsc}, "AB  ", 2, 3, 27},
      {"Ctrl+Q S and Ctrl+Q D go to the ends",
       "abcd  ",
       4,
       {},
       ctrl_q('s') + typed("x") + ctrl_q('D') + typed("y") + kEnter,
       "xbcdy ",
       5,
       6,
       13},
      {"Ctrl+Q then another key: nothing, the next key as usual",
       "ab  ",
       2,
       {},
       ctrl_q('x') + typed("y") + kEnter,
       "aby ",
       3,
       4,
       13},
      {"Ctrl+Q then an extended key: nothing",
       "ab  ",
       2,
       {},
       Keys{ctrl('Q'), k::kHome} + typed("y") + kEnter,
       "aby ",
       3,
       4,
       13},
      {"Ctrl+Q Y cuts at the cursor",
       "abcdef",
       6,
       {},
       Keys{k::kHome, k::kRight, k::kRight} + ctrl_q('Y') + kEnter,
       "ab    ",
       2,
       3,
       13},
      {"Ctrl+Q C ends with extended keys on", "ab", 2, extended(), ctrl_q('c'), "ab", 2, 3, -118},
      {"Ctrl+Q Ctrl+R ends with extended keys on", "ab", 2, extended(), Keys{ctrl('Q'), ctrl('R')}, "ab", 2,
       3, -132},
      {"Ctrl+Q C does nothing otherwise", "ab", 2, {}, ctrl_q('C') + kEnter, "ab", 2, 3, 13},
      {"Ctrl+C is PgDn with extended keys on", "ab", 2, extended(), Keys{ctrl('C')}, "ab", 2, 3, -81},
      {"Ctrl+R is PgUp with extended keys on", "ab", 2, extended(), Keys{ctrl('R')}, "ab", 2, 3, -73},
      {"Ctrl+C does nothing otherwise", "ab", 2, {}, Keys{ctrl('C')} + kEnter, "ab", 2, 3, 13},
      {"F10 ends with the text as edited", "ab   ", 2, extended(), typed("x") + Keys{k::function_key(10)},
       "abx  ", 3, 4, -68},
      {"Alt+I ends with its scan code", "ab", 2, extended(), Keys{k::alt_key('I')}, "ab", 2, 3, -23},
      {"F10 is ignored otherwise", "ab   ", 2, {}, Keys{k::function_key(10)} + kEnter, "ab   ", 2, 3, 13},
      {"word left to the previous word", words, 14, {}, Keys{k::kCtrlLeft} + kEnter, words, 14, 10, 13},
      {"word left over blanks", words, 14, {}, Keys{k::kCtrlLeft, k::kCtrlLeft} + kEnter, words, 14, 5, 13},
      {"word left stops at 1",
       words,
       14,
       {},
       Keys{k::kCtrlLeft, ctrl('A'), k::kCtrlLeft, ctrl('A')} + kEnter,
       words,
       14,
       1,
       13},
      {"word left from 2", "ab", 2, {}, Keys{k::kHome, k::kRight, k::kCtrlLeft} + kEnter, "ab", 2, 1, 13},
      {"word left into leading blanks stops on the second",
       "  ab  ",
       4,
       {},
       Keys{k::kCtrlLeft, k::kCtrlLeft} + kEnter,
       "  ab  ",
       4,
       2,
       13},
      {"word right to the next word",
       words,
       14,
       {},
       Keys{k::kHome, k::kCtrlRight} + kEnter,
       words,
       14,
       5,
       13},
      {"word right over two blanks",
       words,
       14,
       {},
       Keys{k::kHome, k::kCtrlRight, ctrl('F')} + kEnter,
       words,
       14,
       10,
       13},
      {"word right in the last word: its last character",
       words,
       14,
       {},
       Keys{k::kHome, k::kCtrlRight, k::kCtrlRight, k::kCtrlRight} + kEnter,
       words,
       14,
       14,
       13},
      {"word right from W+1 of a full field goes back to W",
       "abcde",
       5,
       {},
       Keys{k::kCtrlRight} + kEnter,
       "abcde",
       5,
       5,
       13},
      {"Ctrl+End cuts at the cursor",
       "abcdef  ",
       6,
       {},
       Keys{k::kHome, k::kRight, k::kRight, k::kCtrlEnd} + kEnter,
       "ab      ",
       2,
       3,
       13},
      {"Ctrl+End past the text does nothing",
       "abcdef  ",
       6,
       {},
       Keys{k::kRight, k::kCtrlEnd} + kEnter,
       "abcdef  ",
       6,
       8,
       13},
      {"Ctrl+T on a word deletes it",
       "one two ",
       7,
       {},
       Keys{k::kHome, ctrl('T')} + kEnter,
       " two    ",
       4,
       1,
       13},
      {"Ctrl+T on blanks deletes them",
       "one  two",
       8,
       {},
       Keys{k::kHome, ctrl('D'), ctrl('D'), ctrl('D'), ctrl('T')} + kEnter,
       "onetwo  ",
       6,
       4,
       13},
      {"Backspace at 1 does nothing", "abc", 3, {}, Keys{k::kHome, k::kBackspace} + kEnter, "abc", 3, 1, 13},
      {"Backspace deletes to the left",
       "abc  ",
       3,
       {},
       Keys{k::kBackspace, k::kBackspace} + kEnter,
       "a    ",
       1,
       2,
       13},
      {"Ctrl+S, Ctrl+G", "abc", 3, {}, Keys{ctrl('S'), ctrl('S'), ctrl('G')} + kEnter, "ac ", 2, 2, 13},
      {"End goes after the text",
       "abc  ",
       3,
       {},
       Keys{k::kHome, k::kEnd} + typed("d") + kEnter,
       "abcd ",
       4,
       5,
       13},
      {"end when full ends on the last character", "   ", 0, full_end, typed("abc"), "abc", 3, 3, 13},
      {"end when full waits for the text to fill the field", "a  ", 1, full_end,
       Keys{k::kHome} + typed("b") + kEnter, "b  ", 1, 2, 13},
      {"upper case option", "   ", 0, upper, typed("aZ") + kEnter, "AZ ", 2, 3, 13},
      {"allowed classes", "   ", 0, digits, typed("1a2") + kEnter, "12 ", 2, 3, 13, 1},
      {"start position", "abcd ", 4, start_at(2), typed("x") + kEnter, "axcd ", 4, 3, 13},
      {"start position above the width: after the text", "ab  ", 2, start_at(9), typed("x") + kEnter, "abx ",
       3, 4, 13},
      {"Ctrl+V toggles insert",
       "abc  ",
       3,
       {},
       Keys{k::kHome, ctrl('V')} + typed("x") + kEnter,
       "xabc ",
       4,
       2,
       13},
      {"Ins toggles insert", "abc  ", 3, with_insert(), Keys{k::kHome, k::kIns} + typed("x") + kEnter,
       "xbc  ", 3, 2, 13},
  };

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Edit options are kept between calls, so each case starts from the defaults before setting
    // its own.
    reset_edit_options();
    // Underscore as fill: if a fill character got into the returned text, it would differ from the
    // blanks in want_text.
    SET_EDIT_OPTIONS("_", c.options.extended_end, 1, 1, 0);
    SET_EDIT_CURSOR(c.options.start, c.options.end_when_full);
    SET_EDIT_CASE(c.options.upper, c.options.tab_ends);
    // The editor takes its insert mode from the keyboard's lock state, which survives a call.
    // Setting it in each case also turns it off again after a case that toggled it.
    platform::SET_LOCK_KEYS(c.options.insert, 0, 0, 0);
    keys_.clear_tones();
    // Emptied so that back() below can only be a cursor of this case.
    keys_.cursors.clear();
    for (const auto& key : c.keys) keys_.push_key(key);

    std::string text = c.text;
    int active = c.active;
    // A value no case expects, so an exit code that SINPUT failed to set would be noticed.
    int exit_code = 12345;
    // SINPUT has no position parameters: the field starts at the current cursor, and its width is
    // the length of text.
    platform::set_cursor_position(kRow, kColumn);
    SINPUT(text, active, c.options.classes, c.options.must_fill, kAttrField, exit_code);

    EXPECT_EQ(text, c.want_text);
    EXPECT_EQ(active, c.want_active);
    EXPECT_EQ(exit_code, c.want_exit);
    EXPECT_EQ(bells(), c.want_bells);
    EXPECT_EQ(keys_.keys_left(), 0u);
    if (c.want_cursor != 0) {
      ASSERT_FALSE(keys_.cursors.empty());
      EXPECT_EQ(keys_.cursors.back().row, kRow);
      // Turns a screen column into a field position: column 12 is 12 - 10 + 1 = 3. The entry used
      // is the one recorded when the last key was read.
      EXPECT_EQ(keys_.cursors.back().col - kColumn + 1, c.want_cursor);
    }
  }
}

TEST_F(UiTest, LineEditorShowsFillWhileEditingAndBlanksAfter) {
  // An underline shape and a hidden cursor, set beforehand so that the checks at the end can tell
  // that SINPUT put both back.
  platform::set_cursor_shape(6, 7);
  platform::show_cursor(false);
  // The field will cover the first six of these marks; those beyond it show whether drawing stays
  // inside the field.
  platform::WRITE_TEXT(std::string(20, '#'), kRow, kColumn, 7);
  keys_.push_keys({k::kIns, k::kEnter});
  std::string text = "ab    ";
  int active = 2;
  int exit_code = 0;
  platform::set_cursor_position(kRow, kColumn);
  SINPUT(text, active, -1, 0, kAttrField, exit_code);

  // The screen as shown at each key: first overwrite (two-line underline),
  // then insert (a quarter block).
  ASSERT_EQ(keys_.cursors.size(), 2u);
  // Entry 0 was recorded when Ins was read, still in overwrite mode; entry 1 when Enter was read,
  // after the switch. The two shapes differ in their start line, 6 against 5.
  EXPECT_EQ(keys_.cursors[0].start_line, 6);
  EXPECT_EQ(keys_.cursors[0].stop_line, 7);
  EXPECT_EQ(keys_.cursors[1].start_line, 5);
  EXPECT_EQ(keys_.cursors[1].stop_line, 7);
  EXPECT_TRUE(keys_.cursors[1].visible);
  // "ab" takes two cells, so the cursor stands on the third.
  EXPECT_EQ(keys_.cursors[1].col, kColumn + 2);

  // Afterwards: the text, blanks where the fill was, the rest untouched, and
  // the cursor back at the field's start as it was.
  EXPECT_EQ(HeadlessBackend::text_at(kRow, kColumn, 8), "ab    ##");
  // Offset 5 is the field's last cell and offset 6 the first one outside, which keeps its old
  // attribute.
  EXPECT_EQ(HeadlessBackend::attr_at(kRow, kColumn + 5), kAttrField);
  EXPECT_EQ(HeadlessBackend::attr_at(kRow, kColumn + 6), 7);
  const auto& cursor = platform::screen().cursor;
  EXPECT_EQ(cursor.col, kColumn);
  EXPECT_FALSE(cursor.visible);
  EXPECT_EQ(cursor.start_line, 6);
  int insert = 0, caps = 0, num = 0, scroll = 0;
  platform::GET_LOCK_KEYS(insert, caps, num, scroll);
  EXPECT_EQ(insert, -1);  // the Insert state outlives the call
}

TEST_F(UiTest, LineEditorDrawsTheFieldWithTheFillCharacter) {
  SET_EDIT_OPTIONS("*", 0, 0, 0, 0);
  SET_EDIT_OPTIONS("", 0, 0, 0, 0);  // an empty fill text keeps the fill character
  std::string text = "ab   ";
  int active = 2;
  int exit_code = 0;
  platform::set_cursor_position(kRow, kColumn);
  // No keys were pushed, so the editor draws the field and the backend throws at the first read.
  // The screen stays as it was during editing, with the fill still visible.
  EXPECT_THROW(SINPUT(text, active, -1, 0, kAttrField, exit_code), headless::ScriptExhausted);
  // Five cells of field and one beyond it, which must be untouched.
  EXPECT_EQ(HeadlessBackend::text_at(kRow, kColumn, 6), "ab*** ");
  EXPECT_EQ(HeadlessBackend::attr_at(kRow, kColumn + 4), kAttrField);
}

TEST_F(UiTest, EndWhenFullShowsTheLastCharacter) {
  // Start position 0 with the end-when-full option on.
  SET_EDIT_CURSOR(0, 1);
  // The third character fills the field and ends the edit by itself, so no Enter follows.
  keys_.push_text("xyz");
  std::string text = "   ";
  int active = 0;
  int exit_code = 0;
  platform::set_cursor_position(kRow, kColumn);
  SINPUT(text, active, -1, 0, kAttrField, exit_code);
  EXPECT_EQ(exit_code, 13);
  // No further key is read after "z", so it must be drawn before SINPUT returns or the user would
  // not see it.
  EXPECT_EQ(HeadlessBackend::text_at(kRow, kColumn, 3), "xyz");
}

TEST_F(UiTest, FieldInputPreparesTheFieldAndMapsEsc) {
  // Unlike SINPUT's text, the one given here may be shorter or longer than the field, so the width
  // is a value of its own.
  struct Case {
    std::string text;
    int width;
    Keys keys;
    std::string want;
    int want_exit;
    int want_bells = 0;
  };
  // Esc comes back as -27 here, although SINPUT itself reports 27, so a caller sees it as negative
  // like F1 and Up. "ABCDEFGH" in a field of 4 becomes "ABCD", which is full, so x is refused with
  // one bell.
  const std::vector<Case> cases = {
      // Trailing blanks are dropped; the cursor starts after the text.
      {"AB   ", 6, typed("C") + kEnter, "ABC", 13},
      // Leading blanks stay part of the text.
      {"  7", 5, typed("5") + kEnter, "  75", 13},
      // A text longer than the field: only its first N characters, full.
      {"ABCDEFGH", 4, typed("x") + kEnter, "ABCD", 13, 1},
      {"AB", 4, Keys{k::kEsc}, "AB", -27},
      {"AB", 4, Keys{k::function_key(1)}, "AB", -59},
      {"AB", 4, Keys{k::kUp}, "AB", -72},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The bells are counted per case. The edit options need no reset, since FIELD_INPUT sets them
    // itself.
    keys_.clear_tones();
    for (const auto& key : c.keys) keys_.push_key(key);
    std::string text = c.text;
    // Width, then row 7 and column 30: FIELD_INPUT is told the field's place and does not use the
    // cursor's.
    FIELD_INPUT(text, c.width, 7, 30, -1, 0, kAttrField, EXIT_KEY);
    EXPECT_EQ(text, c.want);
    EXPECT_EQ(EXIT_KEY, c.want_exit);
    EXPECT_EQ(bells(), c.want_bells);  // both bells are on
  }
  // The options stay as FIELD_INPUT set them.
  EXPECT_EQ(edit_options().fill, '-');
  EXPECT_TRUE(edit_options().extended_keys_end);
  EXPECT_TRUE(edit_options().bell_on_refused);
  EXPECT_TRUE(edit_options().bell_when_full);
  // Left by the last case: "AB" has two characters, so editing started at position 3.
  EXPECT_EQ(edit_options().start_position, 3);
  EXPECT_FALSE(edit_options().end_when_full);
}

TEST_F(UiTest, FieldInputStartPositionComesFromTheWholeText) {
  // The start position option is the given text's length + 1 even when the
  // field is narrower; the editor then starts after the cut text.
  keys_.push_key(k::kEnter);
  // The trailing blanks do not count: eight characters remain, giving start position 9.
  std::string text = "ABCDEFGH  ";
  int exit_code = 0;
  FIELD_INPUT(text, 4, 7, 30, -1, 0, kAttrField, exit_code);
  EXPECT_EQ(text, "ABCD");
  EXPECT_EQ(edit_options().start_position, 9);
  ASSERT_EQ(keys_.cursors.size(), 1u);
  // The cut text fills columns 30 to 33, so the cursor stands one past the field.
  EXPECT_EQ(keys_.cursors[0].col, 34);
}

// One Enter means one recorded frame, which shows the field as it looks while waiting for a key.
TEST_F(UiTest, FieldInputShowsHyphenFillAtItsPlace) {
  keys_.push_key(k::kEnter);
  std::string text = "abc";
  int exit_code = 0;
  FIELD_INPUT(text, 6, 7, 30, -1, 0, kAttrField, exit_code);
  ASSERT_EQ(keys_.cursors.size(), 1u);
  EXPECT_EQ(keys_.cursors[0].row, 7);
  EXPECT_EQ(keys_.cursors[0].col, 33);
  // Seven cells: the text, three hyphens for the unused part of the width of 6, and one cell
  // outside the field.
  EXPECT_EQ(keys_.shown(0, 7, 30, 7), "abc--- ");
  // The live screen after the return, where the hyphens have given way to blanks.
  EXPECT_EQ(HeadlessBackend::text_at(7, 30, 7), "abc    ");
}

}  // namespace
}  // namespace zam::ui::testing
