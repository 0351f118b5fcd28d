// Leaving CNFZAM10: the next program checked, the settings saved, the
// INVENTORY request for ZAMTWO, and the hand-over.
#include "config/launcher.hpp"

#include <string>
#include <string_view>

#include "config/main_menu.hpp"
#include "package_fixture.hpp"

namespace zam::config::testing {
namespace {

namespace keys = platform::keys;

// 96 * 106 = 10176 bytes, the exact size MORETAX.DAT must have after a save.
constexpr std::int64_t kMoretaxSize = 96 * 106;

class LauncherTest : public PackageTest {
 protected:
  // A file of the right name is enough to pass the check for the next program. Nothing is really
  // run: the tests read the requested start from started_programs().
  static void make_program(const std::string& name) { write_file(name, "#!/bin/sh\n"); }
  // Row 9 of the loading notice as drawn, for the program shown.
  static void expect_loading_notice(std::string_view shown) {
    // The frame runs from column 15 to 65, and its 47 blank cells from column 17 to 63.
    expect_cells(7, 15, "\xC9" + std::string(49, '\xCD') + "\xBB", 79);
    expect_cells(8, 15, "\xBA ", 79);
    expect_cells(8, 17, std::string(47, ' '), 15);
    expect_cells(11, 15, "\xC8" + std::string(49, '\xCD') + "\xBC", 79);
    expect_centred(9, " SAVING ALL SETTINGS - LOADING \"" + std::string(shown) + "\"", 143);
  }
};

struct LeaveCase {
  std::string_view name;
  std::string_view typed;  // "" for F10
  std::string_view program;
};

class LeaveTest : public LauncherTest, public ::testing::WithParamInterface<LeaveCase> {};

// Each way out of the main menu is followed to the end: the program file exists, the settings are
// written, and one start is requested.
TEST_P(LeaveTest, SavesEverythingAndStartsTheProgram) {
  const LeaveCase& c = GetParam();
  make_program(std::string(c.program));
  // F10 leaves at once, while a typed choice needs Enter after it.
  if (c.typed.empty()) {
    key(keys::function_key(10));
  } else {
    type(c.typed);
    key(keys::kEnter);
  }
  MAIN_MENU();

  // The whole list is compared, so a second start or another name fails as well.
  ASSERT_EQ(pc().started_programs(), std::vector<std::string>{std::string(c.program)});
  EXPECT_EQ(main_module().outcome, RunOutcome::kHandedOver);
  expect_loading_notice(loading_name(c.program));

  const std::vector<std::string> lines = crlf_lines(read_file("ZAM.CNF"));
  // A version line and 108 settings make 109 lines. With the version at index 0, setting n stands
  // at lines[n].
  ASSERT_EQ(lines.size(), 109u);
  EXPECT_EQ(lines[0], "ZAM 1.0");
  EXPECT_EQ(lines[1], "Sales Cat 1");
  EXPECT_EQ(lines[108], "ALT+F10 - No Text Assigned");
  EXPECT_EQ(size_of("MORETAX.DAT"), kMoretaxSize);
  // The request file is written for the INVENTORY program alone; after any other choice it must
  // not exist.
  EXPECT_EQ(exists("RUNWHAT.DAT"), c.program == kInventoryProgram);

  // The tables are released and the cursor parked out of sight.
  EXPECT_EQ(SETTING(1), "");
  EXPECT_EQ(platform::screen().cursor.row, 25);
  EXPECT_EQ(platform::screen().cursor.col, 80);
  EXPECT_FALSE(platform::screen().cursor.visible);
}

INSTANTIATE_TEST_SUITE_P(Programs, LeaveTest,
                         ::testing::Values(LeaveCase{"F10", "", kMainProgram},
                                           LeaveCase{"Choice1", "1", kMainProgram},
                                           LeaveCase{"Choice2", "2", kInventoryProgram},
                                           LeaveCase{"Choice5", "5", kToolsProgram},
                                           LeaveCase{"Choice6", "6", kConvertProgram}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LauncherTest, AProgramStoredInOtherLetterCaseIsStartedUnderItsOwnName) {
  // The program is looked up without regard to letter case. On a file system that tells cases
  // apart, the start must use the stored name "zam.exe", while the notice shows "ZAM.EXE".
  make_program("zam.exe");
  key(keys::function_key(10));
  MAIN_MENU();
  EXPECT_EQ(pc().started_programs(), std::vector<std::string>{"zam.exe"});
  EXPECT_EQ(main_module().outcome, RunOutcome::kHandedOver);
  expect_loading_notice("ZAM.EXE");
}

TEST_F(LauncherTest, InventoryRequestCarriesTheFourFormatSettings) {
  make_program("ZAMTWO.EXE");
  // Settings come in through DYN.CNF: 61 filler lines, then entries 62..65.
  std::string dyn = "ZAM 1.0\r\n";
  // Entries are known by their position, so 61 fillers are needed to make the next four lines
  // entries 62 to 65.
  for (int n = 1; n <= 61; ++n) dyn += "x\r\n";
  dyn += "DD/MM/YY\r\n24\r\n\x9C\r\n,\r\n";
  write_file("DYN.CNF", dyn);
  type("2");
  key(keys::kEnter);
  MAIN_MENU();
  // The word INVENTORY comes first, then the four settings in order, each on its own line. Byte
  // 0x9C has to arrive unchanged, not converted to another encoding.
  EXPECT_EQ(read_file("RUNWHAT.DAT"), "INVENTORY\r\nDD/MM/YY\r\n24\r\n\x9C\r\n,\r\n");
}

TEST_F(LauncherTest, DefaultInventoryRequest) {
  make_program("ZAMTWO.EXE");
  // The old file is 47 bytes long and the new request 31. Writing over it without cutting it off
  // would leave a tail that the exact comparison finds.
  write_file("RUNWHAT.DAT", "SOMETHING OLD AND LONGER THAN THE NEW REQUEST\r\n");
  type("2");
  key(keys::kEnter);
  MAIN_MENU();
  EXPECT_EQ(read_file("RUNWHAT.DAT"), "INVENTORY\r\nMM/DD/YY\r\n12\r\n$\r\n.\r\n");
}

struct MissingCase {
  std::string_view name;
  std::string_view typed;
  std::string_view program;
};

class MissingTest : public LauncherTest, public ::testing::WithParamInterface<MissingCase> {};

// No program file is made here, so the check fails. It must come before any saving: neither
// settings file nor the request may appear, and no start is asked for.
TEST_P(MissingTest, ShowsTheMissingFileAndSavesNothing) {
  const MissingCase& c = GetParam();
  if (c.typed.empty()) {
    key(keys::function_key(10));
  } else {
    type(c.typed);
    key(keys::kEnter);
  }
  EXPECT_THROW(MAIN_MENU(), headless::ScriptExhausted);  // the message waits for Y, N or Enter
  EXPECT_TRUE(played_invalid());
  const std::string message = " MISSING FILE - " + std::string(c.program) + ": ";
  expect_centred(15, message, 15);
  EXPECT_FALSE(exists("ZAM.CNF"));
  EXPECT_FALSE(exists("MORETAX.DAT"));
  EXPECT_FALSE(exists("RUNWHAT.DAT"));
  EXPECT_TRUE(pc().started_programs().empty());
}

INSTANTIATE_TEST_SUITE_P(Programs, MissingTest,
                         ::testing::Values(MissingCase{"F10", "", kMainProgram},
                                           MissingCase{"Choice2", "2", kInventoryProgram},
                                           MissingCase{"Choice5", "5", kToolsProgram},
                                           MissingCase{"Choice6", "6", kConvertProgram}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LauncherTest, AfterTheMissingFileTheMenuIsAsItWasAndThePromptAsksAgain) {
  DRAW_MAIN_MENU();
  // This is a copy of the whole screen, kept for comparison after the message has come and gone.
  const platform::Screen before = platform::screen();
  main_module().loaded_flag = 1;
  key(keys::function_key(10));
  // The N closes the missing-file message; the script is then empty, and the exception marks the
  // menu prompt asking again.
  type("N");
  EXPECT_THROW(MAIN_MENU(), headless::ScriptExhausted);
  // The message must put back what it covered. Drawing the menu again would raise this count, as
  // it does after a failed save below.
  EXPECT_EQ(main_module().menu_draws, 1);  // back at the prompt, not redrawn
  const platform::Screen& now = platform::screen();
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      if (row == 20 && (column == 59 || column == 60)) continue;  // the prompt's field
      EXPECT_EQ(now.at(row, column), before.at(row, column)) << "row " << row << " column " << column;
    }
  }
  EXPECT_FALSE(exists("ZAM.CNF"));
}

TEST_F(LauncherTest, ProgramThatWillNotStartIsReportedAfterTheSave) {
  make_program("ZAM.EXE");
  // The program file exists, so the check passes; it is the start itself that reports an error.
  pc().set_start_result(files::kAccessDenied);
  key(keys::function_key(10));
  key(keys::kEnter);  // closes the notice
  MAIN_MENU();
  EXPECT_EQ(main_module().outcome, RunOutcome::kStartFailed);
  EXPECT_EQ(main_module().start_status, files::kAccessDenied);
  EXPECT_TRUE(played_alarm());
  expect_centred(20, " CANNOT START ZAM.EXE - SETTINGS SAVED ", 15);
  // Saving comes before the start, so the settings file is complete although the program could not
  // be run.
  EXPECT_EQ(crlf_lines(read_file("ZAM.CNF")).size(), 109u);
  EXPECT_EQ(pc().keys_left(), 0u);
}

// A settings file that cannot be replaced (here a folder stands in its way).
class UnwritableTest : public LauncherTest, public ::testing::WithParamInterface<std::string_view> {};

TEST_P(UnwritableTest, AsksBeforeLeavingWithoutTheSettings) {
  make_program("ZAM.EXE");
  // The parameter names the settings file, and a directory of that name makes it impossible to
  // write the file. The program can be started, so the save is the one step that fails.
  fs::create_directory(std::string(GetParam()));
  key(keys::function_key(10));
  // N refuses to leave without the settings: no program is started, and the menu is drawn a second
  // time.
  type("N");
  EXPECT_THROW(MAIN_MENU(), headless::ScriptExhausted);
  EXPECT_TRUE(pc().started_programs().empty());
  EXPECT_TRUE(played_alarm());
  EXPECT_EQ(main_module().menu_draws, 2);  // the menu comes back whole
  EXPECT_EQ(SETTING(1), "Sales Cat 1");    // and the edits stay in memory
}

TEST_P(UnwritableTest, LeavesAllTheSameOnYes) {
  make_program("ZAM.EXE");
  fs::create_directory(std::string(GetParam()));
  key(keys::function_key(10));
  // Y gives up the unsaved settings and goes on to the start.
  type("Y");
  MAIN_MENU();
  EXPECT_EQ(pc().started_programs(), std::vector<std::string>{"ZAM.EXE"});
  // The obstacle must still be a directory: the save may not remove it to make room for its file.
  EXPECT_TRUE(fs::is_directory(std::string(GetParam())));
}

INSTANTIATE_TEST_SUITE_P(Files, UnwritableTest, ::testing::Values("ZAM.CNF", "MORETAX.DAT"),
                         [](const auto& info) {
                           std::string name(info.param);
                           // GoogleTest allows letters, digits and underscores in these names, so
                           // the text from the dot on is dropped: "ZAM.CNF" becomes "ZAM". The
                           // parts before the dot must therefore stay different from each other.
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
}  // namespace zam::config::testing
