// The backup menu and its three jobs, driven by keys: what each screen shows,
// where each key leads, and the files each job leaves.
#include <string>
#include <vector>

#include "backup_fixture.hpp"

namespace zam::config::testing {
namespace {

using ScreenTest = BackupTest;

// Here and in the tests below the scripted keys run out on purpose: BACKUP_SCREEN then throws
// ScriptExhausted at the point where it waits for a key, which leaves the screen as the user would
// see it at that prompt. A run that ends without the exception has returned to its caller.
TEST_F(ScreenTest, MenuShowsItsTitleJobsPromptAndFooter) {
  EXPECT_THROW(BACKUP_SCREEN(), headless::ScriptExhausted);
  // Corner, 20 bars and corner make 22 cells, so this top edge runs from column 29 to column 50.
  // Text is compared as raw code page bytes, not as Unicode line characters.
  expect_cells(2, 29, "\xC9" + std::string(20, '\xCD') + "\xBB", 63);
  expect_centred(3, "BACKUP DATA FILES", 15);
  expect_cells(7, 3, "\xC9", 63);
  expect_cells(17, 78, "\xBC", 63);
  expect_cells(9, 7, "A> - Convert & DeCompress 'Local' DATA.LZW File To Current DATA.FIL", 14);
  expect_cells(11, 7, "B> - Create & Compress An 'INSURANCE BACKUP' File On Another Drive", 14);
  expect_cells(13, 7, "C> - Retrieve & DeCompress An 'INSURANCE BACKUP' From Another Drive", 14);
  expect_centred(15, "Make Your Selection: (A/B/C): ", 15);
  EXPECT_EQ(row_from(25, 1, 20), " F1 = Previous Menu ");
  // An attribute holds background * 16 + foreground: 31 is 1 * 16 + 15, bright white on blue. Cell
  // (1, 1) lies outside the frames, so it shows what the clearing left there.
  EXPECT_EQ(HeadlessBackend::attr_at(1, 1), 31);  // cleared to blue
  EXPECT_EQ(platform::screen().cursor.row, 15);
  // The prompt is 30 characters long with its trailing space, so the cursor waits in the first
  // cell after it. A change to the prompt's wording has to change both 30s.
  EXPECT_EQ(platform::screen().cursor.col, centred_column(30) + 30);
}

TEST_F(ScreenTest, MenuKeysLeaveOrStartJobA) {
  struct Case {
    const char* name;
    platform::Key key;
    bool leaves;
    std::string answer;  // ANSWER_KEY after leaving
  };
  // A function key is answered as two bytes, a NUL and then a character for its scan code: ';'
  // (59) for F1 and 'D' (68) for F10. The explicit length 2 is needed, since a string built from
  // the bare literal would stop at the NUL and be empty. Up, PgDn and F5 are listed beside A
  // because they too start job A.
  const Case cases[] = {
      {"Esc", keys::kEsc, true, "\x1b"},
      {"F1", keys::function_key(1), true, std::string("\0;", 2)},
      {"F10", keys::function_key(10), true, std::string("\0D", 2)},
      {"A", platform::Key{'a', 30}, false, ""},
      {"Up", keys::kUp, false, ""},
      {"PgDn", keys::kPgDn, false, ""},
      {"F5", keys::function_key(5), false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Text from the previous case would otherwise still be on the screen and could satisfy the
    // checks of this one.
    platform::reset_screen();
    press(c.key);
    if (c.leaves) {
      // No exception is expected here: if the key did not leave the menu, the next wait would
      // throw and fail the test.
      BACKUP_SCREEN();
      EXPECT_EQ(ui::ANSWER_KEY, c.answer);
    } else {
      EXPECT_THROW(BACKUP_SCREEN(), headless::ScriptExhausted);  // at job A's question
      expect_centred(3, " DECOMPRESS AND RENAME BACKUP FILE TO DATA FILE ", 15);
      expect_centred(16, "CONTINUE? (Y/N): ", 15);
    }
  }
  // The keys that started job A got no further than its CONTINUE question, so the data file must
  // still hold what the fixture put there.
  EXPECT_EQ(read_file("DATA.FIL"), original_);
}

// One key is enough to reach each job's first question, so the warning that DATA.FIL will be
// replaced is proved to be on the screen before the user can answer anything.
TEST_F(ScreenTest, JobsAAndCExplainThemselvesBeforeTheyAsk) {
  struct Line {
    int row;
    std::string text;
  };
  struct Case {
    const char* keys;  // up to the job's first question
    std::string title;
    std::vector<Line> lines;  // centred, yellow
  };
  const Case cases[] = {
      {"A",
       " DECOMPRESS AND RENAME BACKUP FILE TO DATA FILE ",
       {{10, "This routine will replace your current DATA.FIL work file with the"},
        {11, "compressed records in the DATA.LZW backup file in your current Sub"},
        {12, "Directory. This routine SHOULD NOT be run casually unless you have"},
        {13, "other 'RECENT' backups of your current DATA.FIL file. This routine"},
        {14, "will replace your current workfile with the records in 'DATA.LZW'."}}},
      {"C",
       "DECOMPRESS, COPY & USE INSURANCE BACKUP FILE",
       {{9, "This routine will DECOMPRESS, Copy and ReName your 'DATA.LZW'  "},
        {10, "Insurance Backup File from another drive to your current file  "},
        {11, "directory. Please Note: IT WILL REPLACE YOUR CURRENT DATA FILE."}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    platform::reset_screen();
    type(c.keys);
    EXPECT_THROW(BACKUP_SCREEN(), headless::ScriptExhausted);
    expect_centred(3, c.title, 15);
    // Padding is part of the expected text: the blanks at the end of job C's first two lines count
    // towards the centring and are compared too.
    for (const Line& line : c.lines) expect_centred(line.row, line.text, 14);
  }
  // Job A's frames and question; job C's frame and its way out.
  platform::reset_screen();
  type("A");
  EXPECT_THROW(BACKUP_SCREEN(), headless::ScriptExhausted);
  expect_cells(2, 14, "\xC9", 63);
  expect_cells(4, 66, "\xBC", 63);
  expect_cells(8, 3, "\xC9", 63);
  expect_cells(18, 76, "\xBC", 63);
  expect_centred(16, "CONTINUE? (Y/N): ", 15);
  EXPECT_EQ(row_from(25, 1, 20), " F1 = Previous Menu ");
  EXPECT_EQ(platform::screen().cursor.row, 16);
  // "CONTINUE? (Y/N): " has 17 characters with its last blank, so the cursor stands right behind
  // it, as on the menu.
  EXPECT_EQ(platform::screen().cursor.col, centred_column(17) + 17);
  platform::reset_screen();
  type("C");
  EXPECT_THROW(BACKUP_SCREEN(), headless::ScriptExhausted);
  expect_cells(2, 14, "\xC9", 63);
  // Job C's title box closes at column 65, one column short of job A's 66, although both start at
  // column 14.
  expect_cells(4, 65, "\xBC", 63);
  expect_cells(20, 3, "\xC8", 63);
  expect_cells(20, 8, "[Esc=Quit]", 63);
}

TEST_F(ScreenTest, RestoreAnsweredNoGoesBackToTheMainMenu) {
  // The waiting backup holds different records, so a restore that ran in spite of the N would show
  // up in DATA.FIL.
  write_file("DATA.LZW", compressed("other records"));
  type("AN");
  BACKUP_SCREEN();  // returns: no backup menu in between
  // Both keys were read and no third was asked for; a stop at the backup menu would have thrown
  // ScriptExhausted instead of returning.
  EXPECT_EQ(pc().keys_left(), 0u);
  EXPECT_EQ(read_file("DATA.FIL"), original_);
}

TEST_F(ScreenTest, RestoreReplacesDataFileWithTheLocalBackup) {
  // The restored text differs from the fixture's original, so finding it in DATA.FIL shows that
  // the file was really replaced.
  const std::string restored = records(5000);
  const std::string backup = compressed(restored);
  write_file("DATA.LZW", backup);
  type("A");
  enter();                                                   // Enter counts as Y
  EXPECT_THROW(BACKUP_SCREEN(), headless::ScriptExhausted);  // at "Press 'ENTER'"
  expect_centred(10, "Successful Backup", 14);
  expect_centred(16, "Press 'ENTER' To Continue...", 14);
  expect_cells(7, 12, "\xC9", 63);
  EXPECT_EQ(read_file("DATA.FIL"), restored);
  // Restoring reads the local backup and leaves it in place, byte for byte. Job C differs: it
  // removes a local DATA.LZW.
  EXPECT_EQ(read_file("DATA.LZW"), backup);
  // The package directory must hold these names and no others, which also catches a working file
  // left behind.
  expect_package_holds({"DATA.FIL", "DATA.LZW"});

  type(" ");
  // The exception cut the first run short at its closing message, so program state and screen are
  // put back before the job is run again from the menu.
  ui::reset_program_state();
  platform::reset_screen();
  type("AY ");
  BACKUP_SCREEN();  // after the key, straight back to the main menu
  EXPECT_EQ(pc().keys_left(), 0u);
}

// With no DATA.LZW to read, job A must stop before it touches DATA.FIL. The message and alarm come
// after the Y, and the job then waits for a key, hence the exception.
TEST_F(ScreenTest, RestoreWithoutLocalBackupChangesNothing) {
  type("AY");
  EXPECT_THROW(BACKUP_SCREEN(), headless::ScriptExhausted);
  expect_centred(9, " MISSING FILE - DATA.LZW ", 15);
  expect_centred(10, "UNABLE TO BACKUP DATA.FIL", 15);
  EXPECT_TRUE(played_alarm());
  EXPECT_EQ(read_file("DATA.FIL"), original_);
  expect_package_holds({"DATA.FIL"});
}

TEST_F(ScreenTest, InsuranceBackupGoesToTheDriveAndBackToTheMenu) {
  // An older backup already lies on the target drive, so the run also proves that it is replaced.
  write_file((drive_d_ / "DATA.LZW").string(), compressed("an older backup"));
  // B picks the job, D the target drive, and Y answers "Ready To Make Backup Copy?".
  type("BDY");
  EXPECT_THROW(BACKUP_SCREEN(), headless::ScriptExhausted);  // at "Press Any Key"
  expect_centred(15, "COMPLETED SUCCESSFUL BACKUP OF DATA.FIL", 15);
  expect_centred(17, "Press Any Key To Continue...", 15);
  // Row 9 carried the first line of the job's explanation; by now 70 blanks have been written over
  // it.
  expect_centred(9, std::string(70, ' '), 15);
  expect_centred(21, "COMPRESSION COMPLETE - MOVING & RENAMING 'TEMP' FILE TO 'D:DATA.LZW'", 15);
  EXPECT_TRUE(played_success());
  // The backup is checked by unpacking it and comparing with the original, so the test does not
  // depend on the exact compressed bytes.
  EXPECT_EQ(decompressed(drive_d_ / "DATA.LZW"), original_);
  // Two names are expected on the drive: the backup and a dot file beside it. A third, such as a
  // leftover work file, fails the comparison.
  EXPECT_EQ(names_in(drive_d_), (std::vector<std::string>{".DATA.LZW.~check", "DATA.LZW"}));
  EXPECT_EQ(read_file("DATA.FIL"), original_);
  // The compressed file must not stay behind in the package directory, neither under its temporary
  // name nor as a local DATA.LZW.
  expect_package_holds({"DATA.FIL"});

  platform::reset_screen();
  type(" ");
  key(keys::kEsc);
  BACKUP_SCREEN();
  EXPECT_EQ(pc().keys_left(), 0u);
}

TEST_F(ScreenTest, InsuranceBackupScreenAndItsQuestions) {
  type("BD");
  EXPECT_THROW(BACKUP_SCREEN(), headless::ScriptExhausted);
  expect_centred(3, "CREATE INSURANCE BACKUP FILE", 15);
  expect_cells(19, 7, "[Esc=Quit]", 63);
  expect_centred(9, "This routine will make 'Insurance' copies of your 'DATA.FIL' file.   ", 14);
  expect_centred(13, "used again, it must be DeCompressed by using this 'BackUp' routine.  ", 14);
  expect_centred(15, "READY TO COPY & COMPRESS 'DATA.FIL' TO DRIVE D:", 14);
  expect_centred(17, "Ready To Make Backup Copy? (Y/N):", 15);
  // Drive D gets no request to insert a disk; the test of the insert line below covers A and B as
  // well.
  EXPECT_FALSE(screen_has("Insert"));  // only for drives A and B
}

TEST_F(ScreenTest, TargetPromptInItsBoxThenRowsRestored) {
  type("B");
  EXPECT_THROW(BACKUP_SCREEN(), headless::ScriptExhausted);
  expect_cells(15, 7, "\xC9", 79);
  expect_centred(16, "Enter 'TARGET' Drive To Receive Backup File: (A/B/C/D/E/F):", 15);

  // The current drive is refused with the short sound and the prompt comes again.
  platform::reset_screen();
  // Sounds from the first run are dropped, so the check below sees those of the second run.
  pc().clear_tones();
  // B starts the job and C is its answer to the drive prompt. C is the current drive, so the
  // prompt must come back and the job must not move on to its READY line.
  type("BC");
  EXPECT_THROW(BACKUP_SCREEN(), headless::ScriptExhausted);
  EXPECT_TRUE(played_invalid());
  expect_centred(16, "Enter 'TARGET' Drive To Receive Backup File: (A/B/C/D/E/F):", 15);
  EXPECT_FALSE(screen_has("READY TO COPY"));
}

TEST_F(ScreenTest, InsertDiskLineOnlyForDrivesAAndB) {
  struct Case {
    char letter;
    bool insert;
  };
  for (const Case c : {Case{'A', true}, Case{'B', true}, Case{'D', false}}) {
    SCOPED_TRACE(c.letter);
    // Each letter is tried in both jobs, which makes six runs. They stop at the "Ready" question,
    // so neither the drive test nor a copy has taken place yet.
    for (const bool retrieval : {false, true}) {
      platform::reset_screen();
      type(retrieval ? "C" : "B");
      type(std::string(1, c.letter));
      EXPECT_THROW(BACKUP_SCREEN(), headless::ScriptExhausted);
      const std::string drive = std::string(1, c.letter) + ":";
      // The two jobs word the request differently and put it on different rows: 15 when
      // retrieving, 16 when backing up.
      if (retrieval) {
        const std::string line = "Insert DATA.LZW 'Insurance Backup' Disk Into Drive " + drive;
        if (c.insert) expect_centred(15, line, 15);
        expect_centred(17, "Ready To Copy " + drive + "DATA.LZW File? (Y/N): ", 15);
      } else {
        const std::string line = "Insert 'Insurance Backup' Disk Into Drive " + drive;
        if (c.insert) expect_centred(16, line, 15);
      }
      // This covers drive D, where the branches above check no insert line: the word must not
      // appear anywhere on the screen.
      EXPECT_EQ(screen_has("Insert"), c.insert);
    }
  }
}

TEST_F(ScreenTest, DriveTestMessages) {
  struct Case {
    char letter;
    std::string message;
  };
  // One letter for each way the drive test can fail. Dashes and spacing differ between the
  // messages, and the text is compared exactly.
  const Case cases[] = {
      {'A', " ERROR: DRIVE A: - OPEN DOOR: "},      // removable, no medium mounted
      {'B', " ERROR: DRIVE B: -- BAD DISK: "},      // its directory cannot be looked up
      {'E', " ERROR: DRIVE E: - NO SUCH DRIVE: "},  // not in HOST.CNF
  };
  for (const Case& c : cases) {
    for (const char* job : {"B", "C"}) {
      SCOPED_TRACE(std::string(job) + c.letter);
      platform::reset_screen();
      pc().clear_tones();
      // For A in the backup job this types "BAY". The Y is needed because the drive is tried after
      // the "Ready" question; the test before this one reaches that question for A and B without
      // any error.
      type(std::string(job) + c.letter + "Y");
      EXPECT_THROW(BACKUP_SCREEN(), headless::ScriptExhausted);  // waiting after the message
      expect_cells(22, 20, "\xC9", 79);
      expect_cells(23, 22, " ", 112);
      expect_centred(23, c.message, 207);
      EXPECT_FALSE(platform::screen().cursor.visible);
      EXPECT_TRUE(played_beep());
    }
  }
  // A key after the message: back to the backup menu; nothing was written.
  platform::reset_screen();
  // The last blank is the key that dismisses the message. The screen was reset before this run, so
  // the prompt on row 15 comes from this run.
  type("BEY ");
  EXPECT_THROW(BACKUP_SCREEN(), headless::ScriptExhausted);
  expect_centred(15, "Make Your Selection: (A/B/C): ", 15);
  expect_package_holds({"DATA.FIL"});
  EXPECT_TRUE(names_in(drive_a_).empty());
}

TEST_F(ScreenTest, KeysThatLeaveTheJobsPrompts) {
  struct Case {
    std::string typed;
    platform::Key key;
    std::string answer;
  };
  const std::string f1("\0;", 2);
  const std::string f10("\0D", 2);
  // The keys in "typed" walk to a prompt and "key" leaves from there: "B" and "C" stop at the
  // drive prompt, "BD" and "CD" at the "Ready" question, "CDY" at the directory question. In each
  // case BACKUP_SCREEN must return with the leaving key in ANSWER_KEY.
  const Case cases[] = {
      {"B", keys::kEsc, "\x1b"},           {"B", keys::function_key(1), f1},
      {"BD", keys::function_key(10), f10}, {"C", keys::function_key(10), f10},
      {"CD", keys::kEsc, "\x1b"},          {"CDY", keys::function_key(1), f1},  // at the directory question
  };
  // The source drive gets a backup, so "CDY" meets an ordinary directory listing before its
  // question.
  write_file((drive_d_ / "DATA.LZW").string(), compressed("insurance"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    type(c.typed);
    press(c.key);
    BACKUP_SCREEN();
    EXPECT_EQ(ui::ANSWER_KEY, c.answer);
    EXPECT_EQ(pc().keys_left(), 0u);
  }
  EXPECT_EQ(read_file("DATA.FIL"), original_);
}

TEST_F(ScreenTest, NoAnswersGoBackWithoutTouchingFiles) {
  const std::string insurance = compressed(records(10));
  write_file((drive_d_ / "DATA.LZW").string(), insurance);
  // N at "Ready To Make Backup Copy?" and at "Ready To Copy D:DATA.LZW File?":
  // back to the backup menu (left here with Esc).
  for (const char* typed : {"BDN", "CDN"}) {
    SCOPED_TRACE(typed);
    type(typed);
    key(keys::kEsc);
    BACKUP_SCREEN();
    EXPECT_EQ(pc().keys_left(), 0u);
  }
  // N at the directory question: the disk question, then job C from its start.
  platform::reset_screen();
  // C, source drive D, Y to "Ready To Copy", and N to "IS 'DATA.LZW' IN THIS FILE DIRECTORY?": the
  // user is then asked to put in the right disk.
  type("CDYN");
  EXPECT_THROW(BACKUP_SCREEN(), headless::ScriptExhausted);
  EXPECT_TRUE(screen_has(" INSTALL CORRECT DISK - Press 'ENTER' When Ready:  "));
  platform::reset_screen();
  // The prompt speaks of ENTER, but the Y typed here ends it too, and job C starts over by asking
  // for the source drive.
  type("CDYNY");
  EXPECT_THROW(BACKUP_SCREEN(), headless::ScriptExhausted);
  expect_centred(3, "DECOMPRESS, COPY & USE INSURANCE BACKUP FILE", 15);
  expect_centred(16, "Enter 'SOURCE' Drive Of Insurance Backup File: (A/B/C/D/E/F):", 15);

  // The disk question leads back to job C's start whatever ends it, the keys
  // that leave the other prompts included.
  for (const platform::Key k : {keys::kEsc, keys::function_key(1), keys::function_key(10)}) {
    platform::reset_screen();
    type("CDYN");
    press(k);
    EXPECT_THROW(BACKUP_SCREEN(), headless::ScriptExhausted);
    expect_centred(3, "DECOMPRESS, COPY & USE INSURANCE BACKUP FILE", 15);
    expect_centred(16, "Enter 'SOURCE' Drive Of Insurance Backup File: (A/B/C/D/E/F):", 15);
  }

  EXPECT_EQ(read_file("DATA.FIL"), original_);
  // None of the refused runs may have changed the backup on the drive either.
  EXPECT_EQ(read_file((drive_d_ / "DATA.LZW").string()), insurance);
  expect_package_holds({"DATA.FIL"});
}

TEST_F(ScreenTest, RetrievalListsTheDriveThenReplacesDataFile) {
  const std::string insured = records(4000);
  const std::string insurance = compressed(insured);
  write_file((drive_d_ / "DATA.LZW").string(), insurance);
  write_file((drive_d_ / "NOTES.TXT").string(), "x");
  // A local backup is put down so that its removal by the retrieval can be seen at the end.
  write_file("DATA.LZW", compressed("a local backup"));

  type("CDY");
  EXPECT_THROW(BACKUP_SCREEN(), headless::ScriptExhausted);  // at the directory question
  EXPECT_EQ(row_from(1, 1, 17), " Directory of D:\\");
  EXPECT_EQ(row_from(3, 1, 8), "DATA.LZW");
  // The size is looked up between blanks, one before and two after, so digits inside a longer
  // number cannot match.
  EXPECT_NE(row_bytes(3).find(" " + std::to_string(insurance.size()) + "  "), std::string::npos)
      << row_bytes(3);
  EXPECT_EQ(row_from(4, 1, 9), "NOTES.TXT");
  EXPECT_TRUE(row_has(6, "2 File(s)"));
  EXPECT_TRUE(row_has(15, " IS 'DATA.LZW' IN THIS FILE DIRECTORY? (Y/N):  "));
  // The listing must come from the program itself, with no other program started to print it.
  EXPECT_TRUE(pc().started_programs().empty());  // no command interpreter

  platform::reset_screen();
  // The fourth key, Y, confirms the directory question and lets the copy and the unpacking go
  // ahead.
  type("CDYY");
  EXPECT_THROW(BACKUP_SCREEN(), headless::ScriptExhausted);  // at "Press Any Key"
  expect_cells(16, 19, "\xC9", 63);
  expect_centred(17, "BACKUP COMPLETE -- NO ERRORS DETECTED", 15);
  expect_centred(18, "Press Any Key To Continue...", 15);
  EXPECT_TRUE(played_success());
  EXPECT_EQ(read_file("DATA.FIL"), insured);
  // Retrieval works from a copy: the backup on the drive has to survive unchanged.
  EXPECT_EQ(read_file((drive_d_ / "DATA.LZW").string()), insurance);
  expect_package_holds({"DATA.FIL"});  // the local DATA.LZW has gone too
}

TEST_F(ScreenTest, RetrievalFromADriveMappedHereKeepsTheBackup) {
  // Drive D is mapped to the package's own directory, so D:DATA.LZW and the local DATA.LZW are one
  // file. Job C's usual removal of the local copy would destroy the source here, so it must be
  // skipped.
  platform::set_host_config(
      platform::parse_host_config("SOUND = OFF\nDRIVE_D = " + dir_.string() + "\n", dir_.string()));
  const std::string insured = records(100);
  const std::string insurance = compressed(insured);
  write_file("DATA.LZW", insurance);
  type("CDYY");
  EXPECT_THROW(BACKUP_SCREEN(), headless::ScriptExhausted);
  expect_centred(17, "BACKUP COMPLETE -- NO ERRORS DETECTED", 15);
  EXPECT_EQ(read_file("DATA.FIL"), insured);
  EXPECT_EQ(read_file("DATA.LZW"), insurance);  // D:DATA.LZW is this very file
  expect_package_holds({"DATA.FIL", "DATA.LZW"});
}

TEST_F(ScreenTest, SourcePromptRefusesTheCurrentDrive) {
  // The first C chooses the job and the second is the refused drive letter, C being the current
  // drive.
  type("CC");
  pc().clear_tones();
  EXPECT_THROW(BACKUP_SCREEN(), headless::ScriptExhausted);
  // One sound as the prompt first comes, one more as it comes again.
  int invalid = 0;
  // Just the tone {100, 1} is counted, so other sounds of the run do not disturb the total.
  for (const platform::Tone& tone : pc().tones()) invalid += tone == platform::Tone{100, 1} ? 1 : 0;
  EXPECT_EQ(invalid, 2);
  expect_centred(16, "Enter 'SOURCE' Drive Of Insurance Backup File: (A/B/C/D/E/F):", 15);
  EXPECT_FALSE(screen_has("READY TO COPY"));
}

TEST_F(ScreenTest, ListingOfManyFilesScrollsWithoutWaiting) {
  // The listing runs on as a directory listing does, its first lines scrolled
  // off the top, and the directory question follows with no key in between.
  for (int i = 0; i < 25; ++i)
    write_file((drive_d_ / ("FILE" + std::to_string(10 + i) + ".DAT")).string(), "abc");
  // The dot file is 10 bytes long. If it were listed, the totals below would read 26 files and 85
  // bytes.
  write_file((drive_d_ / ".hidden").string(), "not listed");
  type("CDY");
  EXPECT_THROW(BACKUP_SCREEN(), headless::ScriptExhausted);  // at the question
  EXPECT_TRUE(row_has(15, " IS 'DATA.LZW' IN THIS FILE DIRECTORY? (Y/N):  "));
  // Unscrolled, the heading is on row 1, FILE10 to FILE34 on rows 3 to 27 and the count on row 29.
  // Bringing the count to row 24 scrolls five lines away: FILE13 moves from row 6 to 1 and FILE34
  // from 27 to 22.
  EXPECT_EQ(row_from(1, 1, 10), "FILE13.DAT");
  EXPECT_EQ(row_from(22, 1, 10), "FILE34.DAT");
  EXPECT_TRUE(row_has(24, "25 File(s)"));
  // 25 files of 3 bytes each.
  EXPECT_TRUE(row_has(24, " 75 bytes"));
  EXPECT_FALSE(screen_has("Press Any Key"));
  EXPECT_FALSE(screen_has("hidden"));

  // Y goes straight on to the copy (this drive has no DATA.LZW: it fails).
  platform::reset_screen();
  type("CDYY");
  EXPECT_THROW(BACKUP_SCREEN(), headless::ScriptExhausted);
  // Y is taken at its word: the program does not check the listing for DATA.LZW, and the copy
  // itself reports the failure.
  expect_centred(23, " COPY FAILURE - UNABLE TO COPY FILE: ", 207);
}

TEST_F(ScreenTest, ListingShowsOddNamesSafely) {
  // The name contains an ESC and a line feed. Sent on as they are, such bytes could act as
  // commands on a terminal and break up the listing.
  write_file((drive_d_ / "A\x1b[2J\nB").string(), "");  // control bytes in a name
  write_file((drive_d_ / (std::string(50, 'N') + ".DAT")).string(), "");
  type("CDY");
  EXPECT_THROW(BACKUP_SCREEN(), headless::ScriptExhausted);
  // ESC and line feed each turn into one "?", so the seven bytes of the name still fill seven
  // columns.
  EXPECT_EQ(row_from(3, 1, 8), "A?[2J?B ");
  // The name is 54 characters long and its field 40 wide: 39 characters are kept and "~" marks the
  // cut. The size column therefore stays where it is, a 13-wide field from column 41 with the 0 at
  // its right end.
  EXPECT_EQ(row_from(4, 1, 40), std::string(39, 'N') + "~");
  EXPECT_EQ(row_from(4, 41, 13), std::string(12, ' ') + "0");
}

}  // namespace
}  // namespace zam::config::testing
