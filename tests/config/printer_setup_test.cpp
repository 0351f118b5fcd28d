// The printer setup screen of menu choice 9 with one, two and no parallel ports.
#include <gtest/gtest.h>

#include <string>

#include "config/menu_choices.hpp"
#include "config/screens/screens.hpp"
#include "tests/config/package_fixture.hpp"

namespace zam::config::testing {
namespace {

namespace keys = platform::keys;

// The tests either let the keys run out, to look at the question the screen is waiting at, or give
// a script that ends it. Every call of the screen begins again at the LPT1 question, while the
// settings carry over from call to call within a test.
class PrinterSetupTest : public PackageTest {
 protected:
  void SetUp() override {
    PackageTest::SetUp();
    assign_default_settings();
  }
  // Gives the program a new host configuration, which decides how many printers the screen asks
  // about. It has to be called before the screen runs.
  void map_printers(const std::string& lines) {
    platform::set_host_config(platform::parse_host_config("SET_CLOCK = NO\n" + lines, dir_.string()));
  }
  // Finds the text anywhere in the row, whatever its column or colour. That makes it suited to
  // proving that a text is absent.
  static bool shows(int row, std::string_view text) {
    return HeadlessBackend::row_text(row).find(text) != std::string::npos;
  }
  // Runs the screen until the script runs out (the screen is then waiting).
  static void run_until_waiting() { EXPECT_THROW(PRINTER_SETUP_SCREEN(), headless::ScriptExhausted); }
};

TEST_F(PrinterSetupTest, OnePrinterAskedThenConfirmed) {
  run_until_waiting();
  expect_cells(2, 3, "\xC9\xCD\xCD", 63);
  expect_centred(2, "[ PRINTER SETUP ]", 63);
  expect_centred(4, "Enter The Kind Of Printer Connected To LPT1:", 15);
  expect_centred(5, "DOT MATRIX PRINTER - Epson RX/FX Or IBM Proprinter Or Compatible", 14);
  expect_centred(6, "LASER PRINTER      - Hewlett Packard Or HP 'PCL' Compatible     ", 14);
  expect_centred(7, "NONE - NO PRINTER  - No Printer Is Connected To LPT1:           ", 14);
  expect_centred(9, "Make Your Selection (D/L/N): ", 15);
  expect_centred(10, "(To Keep Current Setting: 'LPT1: = DOT MATRIX' - Press ENTER)", 7);
  EXPECT_EQ(platform::screen().cursor.row, 9);
  // The prompt has 29 characters including its last blank, so the cursor waits in the cell right
  // after it.
  EXPECT_EQ(platform::screen().cursor.col, centred_column(29) + 29);
  EXPECT_FALSE(shows(14, "LPT2"));

  // The lower-case letter counts as L. It answers the first question, and the keys run out at the
  // next one.
  type("l");
  run_until_waiting();  // now at the confirmation
  EXPECT_EQ(SETTING(LPT1_TYPE), "LPT1: = LASER");
  expect_centred(12, std::string(71, '\xCD'), 63);
  expect_centred(10, "Current Setting Is: LPT1: = LASER", 15);
  // The search starts at index 3, past the left box side in column 3. Indexes count from 0, so a
  // result of 76 is column 77.
  EXPECT_EQ(row_bytes(9).find_first_not_of(' ', 3),
            76u);  // the question has gone: blanks up to the box side in column 77
  expect_centred(17, "Is The Above Entry Okay? (Y/N): ", 15);

  // Enter keeps the type, and Enter confirms: the printed output settings follow.
  key(keys::kEnter);
  key(keys::kEnter);
  // This key is for the printed output screen, which opens after the confirmation. Without it the
  // call would end in ScriptExhausted.
  key(keys::function_key(1));
  PRINTER_SETUP_SCREEN();
  EXPECT_EQ(SETTING(LPT1_TYPE), "LPT1: = LASER");
  EXPECT_TRUE(shows(4, "TYPES OF PRINTED OUTPUT"));
  EXPECT_EQ(pc().keys_left(), 0u);
}

// The first N chooses NONE and the second answers the confirmation with no. The new type is kept,
// so the repeated question offers it as the current setting.
TEST_F(PrinterSetupTest, NoAtTheConfirmationStartsOverWithTheNewType) {
  type("NN");
  run_until_waiting();
  EXPECT_EQ(SETTING(LPT1_TYPE), "LPT1: = NONE");
  expect_centred(10, "(To Keep Current Setting: 'LPT1: = NONE' - Press ENTER)", 7);
  EXPECT_FALSE(shows(17, "Okay"));
}

TEST_F(PrinterSetupTest, TwoPrintersAskForBoth) {
  map_printers("LPT2 = FILE:LPT2.PRN\n");
  type("D");
  run_until_waiting();
  // With one printer the confirmation stands on row 17. With two, that row belongs to the LPT2
  // choices and the confirmation moves to row 22.
  EXPECT_FALSE(shows(17, "Is The Above Entry Okay?"));
  expect_centred(14, "Enter Type Of Printer Connected To LPT2:", 15);
  expect_centred(15, "DOT MATRIX PRINTER - Epson RX/FX Or IBM Proprinter Or Compatible", 14);
  expect_centred(17, "NONE - NO PRINTER  - No Printer Is Connected To LPT2:           ", 14);
  expect_centred(19, "Make Your Selection (D/L/N): ", 15);
  expect_centred(20, "  (To Keep Current Setting: 'LPT2: = NONE' - Press ENTER)  ", 7);

  type("DL");  // the screen starts from the top again
  run_until_waiting();
  EXPECT_EQ(SETTING(LPT2_TYPE), "LPT2: = LASER");
  expect_centred(20, "Current Setting Is: LPT2: = LASER", 15);
  expect_centred(22, " Are Above Entries Okay? (Y/N): ", 15);

  // Both questions are answered again because the call starts from the top; Y confirms, and F10
  // then leaves the printed output screen.
  type("DLY");
  key(keys::function_key(10));
  PRINTER_SETUP_SCREEN();
  EXPECT_EQ(SETTING(LPT1_TYPE), "LPT1: = DOT MATRIX");
  EXPECT_EQ(SETTING(LPT2_TYPE), "LPT2: = LASER");
  EXPECT_TRUE(shows(4, "TYPES OF PRINTED OUTPUT"));
}

TEST_F(PrinterSetupTest, EscF1AndF10LeaveAtEitherQuestion) {
  map_printers("LPT2 = FILE:LPT2.PRN\n");
  for (const platform::Key leave : {keys::kEsc, keys::function_key(1), keys::function_key(10)}) {
    // The previous pass left LPT1 at LASER, so the defaults are needed again before each key is
    // tried.
    assign_default_settings();
    key(leave);
    PRINTER_SETUP_SCREEN();
    EXPECT_EQ(SETTING(LPT1_TYPE), "LPT1: = DOT MATRIX");
    type("L");
    key(leave);  // at the LPT2 question
    PRINTER_SETUP_SCREEN();
    // The LPT1 answer is stored as soon as it is given and does not wait for the confirmation, so
    // leaving at the LPT2 question does not undo it.
    EXPECT_EQ(SETTING(LPT1_TYPE), "LPT1: = LASER");  // the first choice stays
    EXPECT_EQ(SETTING(LPT2_TYPE), "LPT2: = NONE");
    EXPECT_FALSE(shows(4, "TYPES OF PRINTED OUTPUT"));
  }
  // At the LPT1 question other keys are refused.
  type("x");
  key(keys::kEsc);
  // Drops the sounds recorded so far, so that the check below can only be met by the refused x.
  pc().clear_tones();
  PRINTER_SETUP_SCREEN();
  EXPECT_TRUE(played_invalid());
  EXPECT_EQ(pc().keys_left(), 0u);
}

TEST_F(PrinterSetupTest, ALongHandEditedTypeStaysOnItsRow) {
  SETTING(LPT1_TYPE) = std::string(300, 'Q');
  run_until_waiting();
  // The label has 27 characters, followed by the first two of the value. A line this long starts
  // at column 1, over the left box side, and is cut at the end of the row.
  EXPECT_EQ(row_bytes(10).substr(0, 29), "(To Keep Current Setting: 'QQ");
  EXPECT_EQ(HeadlessBackend::char_at(11, 3), 0xBA);  // the box side below is untouched
  key(platform::keys::kEnter);
  run_until_waiting();
  EXPECT_EQ(row_bytes(10).substr(0, 22), "Current Setting Is: QQ");
  EXPECT_EQ(HeadlessBackend::char_at(11, 3), 0xBA);
  // Only the display is cut. Keeping the type with Enter leaves all 300 characters in the setting.
  EXPECT_EQ(SETTING(LPT1_TYPE), std::string(300, 'Q'));
}

// Goes through the menu choice instead of calling the screen directly, so the outcome handed back
// to the menu is checked too. The queued L only dismisses the message: LPT1 stays DOT MATRIX, and
// the question on row 4 is not drawn.
TEST_F(PrinterSetupTest, NoParallelPortTellsSoAndChangesNothing) {
  map_printers("LPT1 = NONE\n");
  type("L");
  EXPECT_EQ(RUN_MENU_CHOICE("9"), MenuOutcome::kRedraw);
  EXPECT_EQ(pc().keys_left(), 0u);  // one key, dropped
  EXPECT_EQ(SETTING(LPT1_TYPE), "LPT1: = DOT MATRIX");
  expect_centred(10, " NO PARALLEL PRINTER PORT DETECTED IN THIS COMPUTER ", 207);
  EXPECT_TRUE(played_alarm());
  EXPECT_FALSE(shows(4, "LPT1"));
}

}  // namespace
}  // namespace zam::config::testing
