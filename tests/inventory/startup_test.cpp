// ZAMTWO's start-up and hand-over, headless: the request from RUNWHAT.DAT or
// typed, ZAM.CNF into the settings, the printer codes, and the next program.
#include "inventory/startup.hpp"

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fileservices/text_file.hpp"
#include "printing/printer_codes.hpp"
#include "tests/inventory/zamtwo_fixture.hpp"

namespace zam::inventory::testing {
namespace {

namespace keys = platform::keys;
using StartupTest = ZamtwoTest;

// A ZAM.CNF whose setting k is "S<k>" except setting 86, the printer type.
std::string settings_file(const std::string& lpt1_type, const std::string& line_end = "\r\n") {
  // The version line comes first and is not a setting, so setting k stands on line k + 1.
  std::string text = "ZAM 1.0" + line_end;
  for (int k = 1; k <= kSettingCount; ++k)
    text += (k == kLpt1TypeSetting ? lpt1_type : "S" + std::to_string(k)) + line_end;
  return text;
}

struct RequestCase {
  const char* name;
  const char* runwhat;  // RUNWHAT.DAT's bytes
  bool runs_manager;    // the inventory menu comes up (quit with Q, N)
  const char* started;  // program started next ("" none)
};

class RequestTest : public StartupTest, public ::testing::WithParamInterface<RequestCase> {};

// Runs the whole program once for each request and checks what it leaves behind: the request file,
// unread keys, the recorded program start and the outcome.
TEST_P(RequestTest, ServesTheRequestAndStartsTheNextProgram) {
  const RequestCase& c = GetParam();
  write_file("ZAM.CNF", settings_file("LPT1: = DOT MATRIX"));
  write_file("RUNWHAT.DAT", c.runwhat);
  // Keys are queued only when the menu is expected. If it failed to come up, Q and N would be left
  // over and the keys_left check would fail.
  if (c.runs_manager) type("QN");
  EXPECT_EQ(RUN_ZAMTWO(), 0);
  // The request is used up by the run, whichever way it ends, so it cannot be served a second
  // time.
  EXPECT_FALSE(exists("RUNWHAT.DAT"));
  EXPECT_EQ(keys().keys_left(), 0u);
  const auto& started = keys().started_programs();
  if (std::string(c.started).empty()) {
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(zamtwo().outcome, ZamtwoOutcome::kEnded);
  } else {
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], c.started);
    EXPECT_EQ(zamtwo().outcome, ZamtwoOutcome::kHandedOver);
  }
  if (c.runs_manager) {
    EXPECT_FALSE(platform::screen().cursor.visible);
  }
}

// Only the first line decides, and letter case does not matter, but a trailing blank does:
// "INVENTORY " goes to ZAM.EXE. PACKLIST ends without a next program. An empty file still counts
// as a request file, so ZAM.EXE is started without the typed prompt.
INSTANTIATE_TEST_SUITE_P(
    Requests, RequestTest,
    ::testing::Values(RequestCase{"Inventory", "INVENTORY\r\nMM/DD/YY\r\n12\r\n$\r\n.\r\n", true,
                                  "CNFZAM10.EXE"},
                      RequestCase{"SmallLetters", "inventory\r\n", true, "CNFZAM10.EXE"},
                      RequestCase{"LineFeedsOnly", "Inventory\nMM/DD/YY\n", true, "CNFZAM10.EXE"},
                      RequestCase{"NoLineEnd", "INVENTORY", true, "CNFZAM10.EXE"},
                      RequestCase{"Packlist", "PACKLIST\r\n", false, ""},
                      RequestCase{"OtherRequest", "COMPRESS FILE\r\n", false, "ZAM.EXE"},
                      RequestCase{"TrailingBlankIsAnotherRequest", "INVENTORY \r\n", false, "ZAM.EXE"},
                      RequestCase{"EmptyFile", "", false, "ZAM.EXE"}),
    [](const auto& info) { return std::string(info.param.name); });

// No ZAM.CNF is written here, and the loading line still appears, so this path does not depend on
// the settings.
TEST_F(StartupTest, AnUnknownRequestLoadsTheMainProgram) {
  write_file("RUNWHAT.DAT", "SOMETHING\r\n");
  RUN_ZAMTWO();
  EXPECT_EQ(text_at(2, 1, 30), "Loading Main Program - ZAM.EXE");
  EXPECT_EQ(text_at(1, 1, 10), std::string(10, ' '));
}

// The backspace removes the x, so "invx" and "entory" join to "inventory". The request is kept in
// small letters as typed and still brings up the menu.
TEST_F(StartupTest, WithoutARequestFileTheRequestIsTyped) {
  write_file("ZAM.CNF", settings_file("LPT1: = NONE"));
  type("invx");
  press(keys::kBackspace);
  type("entory");
  press(keys::kEnter);
  type("QN");
  RUN_ZAMTWO();
  EXPECT_EQ(zamtwo().request, "inventory");
  ASSERT_EQ(keys().started_programs().size(), 1u);
  EXPECT_EQ(keys().started_programs()[0], "CNFZAM10.EXE");
}

// The first run has no keys and stops with ScriptExhausted at the prompt, which leaves the screen
// as a waiting user sees it. The second run, in the same fixture, gets the Enter.
TEST_F(StartupTest, EnterAtThePromptLoadsTheMainProgram) {
  // The prompt is on the screen while the program waits for the line.
  EXPECT_THROW(RUN_ZAMTWO(), headless::ScriptExhausted);
  EXPECT_EQ(text_at(1, 1, 24), "Please Press Enter Key: ");
  // The prompt fills columns 1 to 24, so typing starts at column 25.
  EXPECT_EQ(platform::screen().cursor.col, 25);

  press(keys::kEnter);
  RUN_ZAMTWO();
  EXPECT_EQ(text_at(2, 1, 30), "Loading Main Program - ZAM.EXE");
  // One start in total: the run that broke off at the prompt started nothing.
  ASSERT_EQ(keys().started_programs().size(), 1u);
  EXPECT_EQ(keys().started_programs()[0], "ZAM.EXE");
}

// Covers line feeds alone as line ends, blanks trimmed at both ends but kept inside a setting, and
// a surplus line after the last setting, which is ignored. Settings are indexed from 1, so
// settings[1] is the line after the version line.
TEST_F(StartupTest, ReadsTheSettingsWithoutBlanksAroundThem) {
  std::string text = settings_file("  LPT1: = DOT MATRIX  ", "\n");
  text += "one line too many\r\n";
  write_file("ZAM.CNF", text);
  write_file("RUNWHAT.DAT", "PACKLIST\r\n");
  RUN_ZAMTWO();
  EXPECT_EQ(zamtwo().settings[1], "S1");
  EXPECT_EQ(zamtwo().settings[kLpt1TypeSetting], "LPT1: = DOT MATRIX");
  EXPECT_EQ(zamtwo().settings[kSettingCount], "S108");
  // The codes come from the trimmed printer type, so these two checks also show that the settings
  // were applied and not just stored.
  EXPECT_EQ(printing::printer_codes().normal, "\x12");
  EXPECT_EQ(printing::printer_codes().page_eject, "\x0C");
}

// The file ends after setting 1, so the printer type is empty too and no printer codes are chosen.
TEST_F(StartupTest, AShortSettingsFileLeavesTheRestEmpty) {
  write_file("ZAM.CNF", "ZAM 1.0\r\nCat one\r\n");
  write_file("RUNWHAT.DAT", "PACKLIST\r\n");
  RUN_ZAMTWO();
  EXPECT_EQ(zamtwo().settings[1], "Cat one");
  EXPECT_EQ(zamtwo().settings[2], "");
  EXPECT_EQ(printing::printer_codes().normal, "");
}

TEST_F(StartupTest, ALaserPrinterGetsItsStartUpCodes) {
  write_file("ZAM.CNF", settings_file("LPT1: = LASER"));
  write_file("RUNWHAT.DAT", "PACKLIST\r\n");
  // The start-up codes are sent to the printer during the run, so it has to be ready beforehand.
  // PACKLIST prints nothing of its own here, which allows an exact comparison of the bytes.
  keys().set_printer_ready(1, true);
  RUN_ZAMTWO();
  EXPECT_EQ(keys().printer_bytes(1),
            std::string(printing::kLaserStartup) + std::string(printing::kLaserLeftMargin));
  EXPECT_EQ(printing::printer_codes().normal, printing::kLaserNormal);
}

TEST_F(StartupTest, MissingSettingsFileIsReportedAndNothingIsStarted) {
  write_file("RUNWHAT.DAT", "INVENTORY\r\n");
  // Answers the notice; without this key the run would end in ScriptExhausted instead of returning
  // 1.
  type(" ");
  EXPECT_EQ(RUN_ZAMTWO(), 1);
  EXPECT_TRUE(alarm_sounded());
  EXPECT_EQ(text_at(20, 19, 42), " ZAM.CNF MISSING - RUN CNFZAM10.EXE FIRST ");
  EXPECT_TRUE(keys().started_programs().empty());
  EXPECT_EQ(zamtwo().outcome, ZamtwoOutcome::kEnded);
  EXPECT_TRUE(zamtwo().settings_missing);
  // The request file is removed even though its request was not served.
  EXPECT_FALSE(exists("RUNWHAT.DAT"));
}

// ZAM.CNF there but not readable: the user is told so, not that it is missing.
struct UnreadableSettingsCase {
  const char* name;
  bool pipe;
};

class UnreadableSettingsTest : public StartupTest,
                               public ::testing::WithParamInterface<UnreadableSettingsCase> {};

TEST_P(UnreadableSettingsTest, IsReportedAsUnreadableAndNothingIsStarted) {
  // Both places exist without being regular files. Opening a pipe for reading normally waits for a
  // writer, so a plain open would hang this test instead of failing it.
  const std::filesystem::path path = dir_ / "ZAM.CNF";
  if (GetParam().pipe)
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  else
    ASSERT_TRUE(std::filesystem::create_directory(path));
  write_file("RUNWHAT.DAT", "INVENTORY\r\n");
  type(" ");
  EXPECT_EQ(RUN_ZAMTWO(), 1);
  EXPECT_TRUE(alarm_sounded());
  EXPECT_EQ(text_at(20, 28, 24), " ZAM.CNF CANNOT BE READ ");
  EXPECT_TRUE(keys().started_programs().empty());
  EXPECT_EQ(zamtwo().outcome, ZamtwoOutcome::kEnded);
  // A missing file and an unreadable one are told apart by settings_missing; settings_status holds
  // the non-zero error for the unreadable one.
  EXPECT_FALSE(zamtwo().settings_missing);
  EXPECT_NE(zamtwo().settings_status, 0);
}

INSTANTIATE_TEST_SUITE_P(Places, UnreadableSettingsTest,
                         ::testing::Values(UnreadableSettingsCase{"Directory", false},
                                           UnreadableSettingsCase{"Pipe", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The next program is started as its file is spelled on disk: the host does
// not find a file whose name differs only in letter case.
struct SpellingCase {
  const char* name;
  const char* request;
  const char* on_disk;
};

class StoredSpellingTest : public StartupTest, public ::testing::WithParamInterface<SpellingCase> {};

// The program file is written only so that the directory holds a name to match; the check is on
// the name recorded by the headless backend.
TEST_P(StoredSpellingTest, StartsTheProgramUnderItsStoredName) {
  const SpellingCase& c = GetParam();
  write_file("ZAM.CNF", settings_file("LPT1: = NONE"));
  write_file("RUNWHAT.DAT", std::string(c.request) + "\r\n");
  write_file(c.on_disk, "#!/bin/sh\n");
  // Queued for both cases, but OTHER never shows the menu and leaves the keys unread, so keys_left
  // is not checked here.
  type("QN");
  EXPECT_EQ(RUN_ZAMTWO(), 0);
  ASSERT_EQ(keys().started_programs().size(), 1u);
  EXPECT_EQ(keys().started_programs()[0], c.on_disk);
}

INSTANTIATE_TEST_SUITE_P(Programs, StoredSpellingTest,
                         ::testing::Values(SpellingCase{"Configuration", "INVENTORY", "cnfzam10.exe"},
                                           SpellingCase{"MainProgram", "OTHER", "Zam.Exe"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A non-zero start result makes the hand-over fail. That 2 is kept in start_status, while the
// program itself returns 1.
TEST_F(StartupTest, AFailedHandOverIsReported) {
  write_file("ZAM.CNF", settings_file("LPT1: = NONE"));
  write_file("RUNWHAT.DAT", "INVENTORY\r\n");
  keys().set_start_result(2);
  // Q and N leave the menu, and the blank answers the notice that follows the failed start.
  type("QN ");
  EXPECT_EQ(RUN_ZAMTWO(), 1);
  EXPECT_EQ(zamtwo().outcome, ZamtwoOutcome::kStartFailed);
  EXPECT_EQ(zamtwo().start_status, 2);
  EXPECT_TRUE(alarm_sounded());
  EXPECT_EQ(text_at(20, 26, 27), " CANNOT START CNFZAM10.EXE ");
}

TEST(TextLines, EndsLinesAtCrLfLfOrCrAndStopsAtTheEndMark) {
  // CR LF counts as one line end, otherwise an empty line would follow "a". The last line needs no
  // line end to be counted.
  EXPECT_EQ(files::text_lines("a\r\nb\nc\rd", 10), (std::vector<std::string>{"a", "b", "c", "d"}));
  // The literal is split because c is a hex digit and would be read as part of the \x1A escape.
  // Everything from that mark on is dropped, while the empty line before "b" is kept.
  EXPECT_EQ(files::text_lines("a\r\n\r\nb\x1A"
                              "c\r\n",
                              10),
            (std::vector<std::string>{"a", "", "b"}));
  // The second argument is the largest number of lines returned; later ones are left out without
  // an error.
  EXPECT_EQ(files::text_lines("a\nb\nc\n", 2), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(files::text_lines("", 5).empty());
}

}  // namespace
}  // namespace zam::inventory::testing
