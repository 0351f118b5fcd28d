// The secondary tax rate grid: its pages cell for cell, the walk across page
// ends, the column edit and the F5 clear.
#include <array>
#include <string>

#include "tax_screens_fixture.hpp"
#include "taxes/tax_table.hpp"

namespace zam::config::testing {
namespace {

using taxes::tax_set;

// Kept as a string of its own so that names like "C05" can be joined to it: inside one literal the
// escape \xB3 would take the C as a further hex digit.
const std::string kBar = "\xB3";

// The tests leave the grid with F10 and then read the screen, the tax table and the settings as
// the run left them.
class SecondaryTaxGrid : public TaxScreenTest {
 protected:
  // Every set named "Cnn" with the rates k x .01 for category k.
  static void fill_table() {
    // 96 codes at six to a page make 16 pages, so page p starts at code 6 x (p - 1) + 1: page 2 at
    // 7, page 16 at 91.
    for (int code = 1; code <= 96; ++code) {
      taxes::TAX_SET& set = tax_set(code);
      taxes::set_tax_set_name(set, std::string(code < 10 ? "C0" : "C") + std::to_string(code));
      // Rates are stored in ten-thousandths: k = 0 stores 100, shown as ".01", and k = 11 stores
      // 1200, shown as ".12".
      for (int k = 0; k < 12; ++k) set.rate[static_cast<std::size_t>(k)] = 100 * (k + 1);
    }
  }
  // Drops the first byte of the row and keeps 77: a label of 11, then six columns of 11, each a
  // bar and ten cells. Screen columns count from 1, so the text starts in column 2.
  static std::string grid_columns(int row) { return row_bytes(row).substr(1, 77); }
};

// Rate k x .01 as a cell shows it.
const std::array<std::string, 12> kPlainCells = {".01  ", ".02  ", ".03  ", ".04  ", ".05  ", ".06  ",
                                                 ".07  ", ".08  ", ".09  ", ".1   ", ".11  ", ".12  "};
// Each label fills exactly 11 cells; another length would shift the bars in the rows compared
// below.
const std::array<std::string, 12> kLabels = {"Sales Cat 1", "Sales Cat 2", "Sales Cat 3", "Sales Cat 4",
                                             "Sales Cat 5", "Sales Cat 6", "Sales Cat 7", "Sales Cat 8",
                                             "Misc.------", "Discounts--", "LABOR CHRGS", "SHIPPING---"};

// Columns 1 to 4 each carry a different edge case: leading blanks in the name, a name of full
// width, an empty set, and a name of NUL bytes whose rates remain. The last two look alike in the
// name row and differ only in their rates.
TEST_F(SecondaryTaxGrid, FirstAndLastPagesCellForCell) {
  fill_table();
  taxes::set_tax_set_name(tax_set(1), "  LEFT");
  taxes::set_tax_set_name(tax_set(2), "ABCDEFGHIJ");
  tax_set(3) = taxes::empty_tax_set();
  tax_set(4).name.fill('\0');
  // The limits of a five-character cell. 9999 still shows as ".9999", while 10000 and the larger
  // values turn into question marks. On the negative side -10000 fits as "-1", and -625 is cut,
  // not rounded, from "-.0625" to "-.062".
  const std::array<std::int64_t, 12> odd = {0,     10000, 9999, -500, -625,   60000,
                                            15000, 625,   600,  1,    -10000, 99999};
  tax_set(1).rate = odd;
  tax_set(96).rate = odd;
  const std::array<std::string, 12> odd_cells = {".0000", "?????", ".9999", "-.05 ", "-.062", "?????",
                                                 "?????", ".0625", ".06  ", ".0001", "-1   ", "?????"};

  // F10 is the only key, so what remains on the screen is page 1 as first drawn, with code 1 as
  // the current column.
  run(SECONDARY_TAX_GRID, Keys{kF10});
  std::string codes = " TAX CODES ";
  std::string names = " TAX NAMES ";
  const std::string page1_names[] = {"LEFT------", "ABCDEFGHIJ", "----------",
                                     "----------", "C05-------", "C06-------"};
  for (int code = 1; code <= 6; ++code) {
    codes += kBar + "    0" + std::to_string(code) + "    ";
    names += kBar + page1_names[code - 1];
  }
  EXPECT_EQ(grid_columns(7), codes);
  EXPECT_EQ(grid_columns(8), names);
  std::string rule(11, '\xC4');
  for (int c = 0; c < 6; ++c) rule += "\xC5" + std::string(10, '\xC4');
  EXPECT_EQ(grid_columns(9), rule);
  // Category k + 1 stands on row 10 + k, so the twelve rates fill rows 10 to 21. Set 3 is the
  // empty one and shows ".0000" throughout.
  for (int k = 0; k < 12; ++k) {
    std::string row = kLabels[static_cast<std::size_t>(k)];
    row += kBar + "  " + odd_cells[static_cast<std::size_t>(k)] + "   ";
    row += kBar + "  " + kPlainCells[static_cast<std::size_t>(k)] + "   ";
    row += kBar + "  .0000   ";
    for (int c = 4; c <= 6; ++c) row += kBar + "  " + kPlainCells[static_cast<std::size_t>(k)] + "   ";
    EXPECT_EQ(grid_columns(10 + k), row) << "row " << 10 + k;
  }
  expect_centred(6, "[ Page 1 ]", 63);
  // The row comparisons above cover characters only; from here the attributes are checked as well.
  // The bar of code c is in column 13 + 11 x (c - 1) and its rate starts three cells further: for
  // code 6 that is 68 and 71.
  expect_cells(7, 13, kBar + "    ", 15);
  expect_cells(7, 18, "01", 15);
  expect_cells(8, 13, kBar, 15);
  expect_cells(8, 14, "LEFT------", 7);
  expect_cells(10, 2, "Sales Cat 1" + kBar + "  ", 15);
  expect_cells(10, 16, ".0000", 7);
  expect_cells(21, 71, ".12  ", 7);
  expect_centred(3, "SECONDARY SALES TAX RATES - \"COUNTY TAX\"", 14);
  expect_centred(22, "[ L/R Arrows=Column Choice   PgUp/PgDn=Pages   Enter=Edit ]", 63);
  expect_centred(25, "F5 = Clear Current Column", 112);

  // Fifteen PgDn from page 1 reach page 16, where set 96 with the odd rates is the sixth and last
  // column.
  run(SECONDARY_TAX_GRID, repeated(keys::kPgDn, 15) + kF10);
  codes = " TAX CODES ";
  names = " TAX NAMES ";
  for (int code = 91; code <= 96; ++code) {
    codes += kBar + "    " + std::to_string(code) + "    ";
    names += kBar + "C" + std::to_string(code) + "-------";
  }
  EXPECT_EQ(grid_columns(7), codes);
  EXPECT_EQ(grid_columns(8), names);
  for (int k = 0; k < 12; ++k) {
    std::string row = kLabels[static_cast<std::size_t>(k)];
    for (int c = 1; c <= 5; ++c) row += kBar + "  " + kPlainCells[static_cast<std::size_t>(k)] + "   ";
    row += kBar + "  " + odd_cells[static_cast<std::size_t>(k)] + "   ";
    EXPECT_EQ(grid_columns(10 + k), row) << "row " << 10 + k;
  }
  expect_centred(6, "[ Page 16 ]", 63);
  expect_cells(6, 32, "\xCD\xCD", 63);
}

TEST_F(SecondaryTaxGrid, WalkAcrossPageEnds) {
  struct Walk {
    const char* name;
    Keys keys;
    // The position is not read from the screen: the edit after the walk adds an "X" to a name, and
    // the set that carries it tells where the walk ended.
    int code;  // where Enter then edits
    const char* page;
    int refusals;
  };
  // Turning a page lands on the first code of the new page in either direction. From code 13 on
  // page 3, Left therefore goes to 7 and not to its neighbour 12. A refused PgUp or PgDn still
  // moves to the first code of the page it stays on.
  const Walk walks[] = {
      {"Right to the last code of page 1", repeated(keys::kRight, 5), 6, "[ Page 1 ]", 0},
      {"Right on code 6 turns to code 7", repeated(keys::kRight, 6), 7, "[ Page 2 ]", 0},
      {"Left on code 7 turns to the first code of page 1", repeated(keys::kRight, 6) + keys::kLeft, 1,
       "[ Page 1 ]", 0},
      {"Left on code 13 lands on code 7, not 12", repeated(keys::kPgDn, 2) + keys::kLeft, 7, "[ Page 2 ]", 0},
      {"Left within a page", Keys{keys::kPgDn, keys::kRight, keys::kRight, keys::kLeft}, 8, "[ Page 2 ]", 0},
      {"Left on code 1 is refused", Keys{keys::kLeft}, 1, "[ Page 1 ]", 1},
      {"PgUp on page 1 is refused and goes to code 1", Keys{keys::kRight, keys::kRight, keys::kPgUp}, 1,
       "[ Page 1 ]", 1},
      {"PgUp goes to the first code of the previous page", Keys{keys::kPgDn, keys::kRight, keys::kPgUp}, 1,
       "[ Page 1 ]", 0},
      {"PgDn to page 16", repeated(keys::kPgDn, 15), 91, "[ Page 16 ]", 0},
      {"PgDn on page 16 is refused and goes to code 91",
       repeated(keys::kPgDn, 15) + keys::kRight + keys::kPgDn, 91, "[ Page 16 ]", 1},
      {"Right on code 96 is refused", repeated(keys::kPgDn, 15) + repeated(keys::kRight, 6), 96,
       "[ Page 16 ]", 1},
      {"Right on code 90 turns to page 16", repeated(keys::kPgDn, 14) + repeated(keys::kRight, 6), 91,
       "[ Page 16 ]", 0},
      {"Left on code 91 turns to code 85", repeated(keys::kPgDn, 15) + keys::kLeft, 85, "[ Page 15 ]", 0},
      {"Up and Down do not move", Keys{keys::kRight, keys::kUp, keys::kDown}, 2, "[ Page 1 ]", 2},
  };
  for (const auto& walk : walks) {
    SCOPED_TRACE(walk.name);
    // The names have to be fresh for each walk, or the "X" of the walk before would still be
    // there, and its sounds would be counted again without the clearing below.
    fill_table();
    pc().clear_tones();
    // Enter edits the current column: "X" added to its name, Esc ends it.
    run(SECONDARY_TAX_GRID, walk.keys + keys::kEnter + typed("X") + keys::kEsc + kF10);
    EXPECT_EQ(invalid_sounds(), walk.refusals);
    expect_centred(6, walk.page, 63);
    // All 96 names are compared, which shows both that the right set was edited and that no other
    // one changed.
    for (int code = 1; code <= 96; ++code) {
      std::string name = std::string(code < 10 ? "C0" : "C") + std::to_string(code);
      if (code == walk.code) name += "X";
      EXPECT_EQ(taxes::tax_set_name(tax_set(code)), name) << "code " << code;
    }
  }
}

TEST_F(SecondaryTaxGrid, ColumnEditEndedByEscKeepsWhatWasTypedAndMirrorsSetOne) {
  fill_table();
  SETTING(61) = "<Original>";
  // Enter opens the name, where Up is refused. After "city" the script goes down to rate 1, up to
  // the name and down again, then types ".05", "6" and ".07" into rates 1 to 3. Esc ends the edit
  // with the third text still in its field, and it is stored all the same.
  const Keys script = Keys{keys::kEnter, keys::kUp} + replaced_by("city  ") + keys::kEnter + keys::kUp +
                      keys::kEnter + replaced_by(".05") + keys::kEnter + replaced_by("6") + keys::kDown +
                      replaced_by(".07") + keys::kEsc + kF10;
  run(SECONDARY_TAX_GRID, script);
  EXPECT_EQ(invalid_sounds(), 1);  // Up on the name
  EXPECT_EQ(std::string(tax_set(1).name.data(), 10), "city      ");
  const std::array<std::int64_t, 12> rates = {500, 60000, 700, 400,  500,  600,
                                              700, 800,   900, 1000, 1100, 1200};
  EXPECT_EQ(tax_set(1).rate, rates);
  // Setting 61 takes the name of set 1 without its trailing blanks, and setting 44 + n takes rate
  // n as text: 45 is rate 1, 56 is rate 12.
  const SettingValues mirror = {{61, "city"}, {45, ".05"}, {46, "6"},   {47, ".07"}, {48, ".04"},
                                {49, ".05"},  {54, ".1"},  {55, ".11"}, {56, ".12"}};
  expect_settings(mirror, "set 1 mirrored");
  expect_cells(8, 14, "city------", 7);
  // Row 11 is rate 2: the 6 typed there is stored as 60000 and mirrored as "6", but is too large
  // for the grid cell.
  expect_cells(11, 16, "?????", 7);
  expect_centred(22, "[ L/R Arrows=Column Choice   PgUp/PgDn=Pages   Enter=Edit ]", 63);
  EXPECT_EQ(tax_set_name(tax_set(2)), "C02");
}

TEST_F(SecondaryTaxGrid, RatesThatAddUpToZeroEmptyTheNameAndOtherCodesLeaveTheSettings) {
  tax_set(50) = taxes::empty_tax_set();
  // Eight PgDn lead to code 49 and Right to 50. The rates .05 and -.05 cancel out, and the ten
  // Enters pass the remaining rates, which are zero, so the edit ends with a sum of 0.
  const Keys script = repeated(keys::kPgDn, 8) + keys::kRight + keys::kEnter + typed("zero") + keys::kEnter +
                      replaced_by(".05") + keys::kEnter + replaced_by("-.05") + keys::kEnter +
                      repeated(keys::kEnter, 10) + kF10;
  run(SECONDARY_TAX_GRID, script);
  EXPECT_EQ(std::string(tax_set(50).name.data(), 10), std::string(10, ' '));
  // Only the name is emptied; the two rates that cancel each other stay in the table.
  EXPECT_EQ(tax_set(50).rate[0], 500);
  EXPECT_EQ(tax_set(50).rate[1], -500);
  EXPECT_EQ(tax_set(50).rate[2], 0);
  expect_cells(8, 25, "----------", 7);
  expect_settings({{61, "<Original>"}, {45, ".01"}, {46, ".01"}, {56, ".00"}}, "settings untouched");

  // Every rate left as "." (a zero rate's text) on set 1: the settings get the
  // texts as they stand, and the name goes.
  taxes::set_tax_set_name(tax_set(1), "GONE");
  // The first Enter opens the column; the 13 others pass the name and the twelve rates.
  run(SECONDARY_TAX_GRID, Keys{keys::kEnter} + repeated(keys::kEnter, 13) + kF10);
  EXPECT_EQ(taxes::tax_set_name(tax_set(1)), "");
  expect_settings({{61, ""}, {45, "."}, {56, "."}}, "zero set 1");
}

// A rate that is not a plain decimal number is refused with the sound and its
// field offered again as typed; a zero rate typed as nothing or "." is taken.
// ".015" typed after the point the field offers is the case a user meets: it
// used to read as zero, and the set's name went with the last of its rates.
TEST_F(SecondaryTaxGrid, RateTextsThatAreNoPlainNumberAreRefused) {
  struct Case {
    const char* name;
    // What is typed goes after the "." already in the field: "015" makes ".015", stored as 150,
    // whereas ".015" makes "..015" and is refused.
    Keys rate;  // keys into the first rate field, which holds "."
    bool refused;
    std::int64_t stored;  // rate 1 afterwards (".02" after a refusal)
  };
  const Case cases[] = {
      {"digits after the offered point", typed("015"), false, 150},
      {"a point typed after the offered one", typed(".015"), true, 200},
      {"two points", replaced_by("1.2.3"), true, 200},
      {"a sign after digits", replaced_by("5-"), true, 200},
      {"a percent sign", replaced_by("5%"), true, 200},
      {"a sign alone", replaced_by("-"), true, 200},
      {"a negative rate", replaced_by("-.05"), false, -500},
      {"a whole number", replaced_by("6"), false, 60000},
      {"the point as offered", {}, false, 0},
      {"nothing", replaced_by(""), false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tax_set(1) = taxes::empty_tax_set();
    taxes::set_tax_set_name(tax_set(1), "TOWN");
    tax_set(1).rate[1] = 100;  // so that a zero first rate keeps the name
    pc().clear_tones();
    // The first Enter opens the column, the second accepts the name "TOWN" and moves to rate 1.
    Keys script = Keys{keys::kEnter, keys::kEnter} + c.rate + keys::kEnter;
    // After a refusal the same field is still open, so the replacement goes into rate 1 and is
    // stored as 200.
    if (c.refused) script = script + replaced_by(".02") + keys::kEnter;
    run(SECONDARY_TAX_GRID, script + keys::kEsc + kF10);
    EXPECT_EQ(invalid_sounds(), c.refused ? 1 : 0);
    EXPECT_EQ(tax_set(1).rate[0], c.stored);
    EXPECT_EQ(tax_set(1).rate[1], 100);
    EXPECT_EQ(taxes::tax_set_name(tax_set(1)), "TOWN");
  }
}

TEST_F(SecondaryTaxGrid, F5ClearsTheColumnOnYesOrEnterOnly) {
  struct Answer {
    platform::Key key;
    bool cleared;
  };
  const Answer answers[] = {{keys::key_for_char('Y'), true},
                            {keys::kEnter, true},
                            {keys::key_for_char('y'), true},
                            {keys::key_for_char('N'), false},
                            {keys::kEsc, false}};
  for (const auto& answer : answers) {
    SCOPED_TRACE(answer.key.ch);
    // Filled again for each answer, since the one before may have cleared set 1.
    fill_table();
    SETTING(61) = "MIRROR";
    pc().clear_tones();
    run(SECONDARY_TAX_GRID, Keys{kF5, answer.key, kF10});
    // A lower bound, because a sound is expected whatever the answer is, also when the column is
    // cleared.
    EXPECT_GE(invalid_sounds(), 1);
    if (answer.cleared) {
      EXPECT_EQ(std::string(tax_set(1).name.data(), 10), std::string(10, ' '));
      EXPECT_EQ(tax_set(1).rate, (std::array<std::int64_t, 12>{}));
      expect_cells(8, 14, "----------", 7);
      expect_cells(10, 16, ".0000", 7);
    } else {
      EXPECT_EQ(taxes::tax_set_name(tax_set(1)), "C01");
    }
    // Unlike the column edit, clearing set 1 with F5 does not reach the settings: the name and
    // rate 1 there stay as they were.
    EXPECT_EQ(SETTING(61), "MIRROR");
    EXPECT_EQ(SETTING(45), ".01");
    EXPECT_EQ(taxes::tax_set_name(tax_set(2)), "C02");
  }
}

}  // namespace
}  // namespace zam::config::testing
