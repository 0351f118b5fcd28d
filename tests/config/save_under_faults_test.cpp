// Leaving CNFZAM10 under faults: a kill, an ending signal or an error at any
// write, sync or rename of the save. Each file stays whole (old or new), the
// settings file and the tax file agree (ZAM.CNF carries a copy of tax set 1),
// the request for ZAMTWO is never there before the settings it goes with,
// and the next start leaves no temporary file.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "codec/lzw_file.hpp"
#include "config/compress_request.hpp"
#include "config/launcher.hpp"
#include "config/main_menu.hpp"
#include "config/request_file.hpp"
#include "config/startup.hpp"
#include "fileservices/fault_injection.hpp"
#include "fileservices/package_files.hpp"
#include "package_fixture.hpp"
#include "taxes/moretax_file.hpp"
#include "tests/support/fault_child.hpp"

namespace zam::config::testing {
namespace {

namespace keys = platform::keys;
using files::faults::Action;
using files::faults::Step;

constexpr const char* kOldSet = "OLD SET";
constexpr const char* kNewSet = "NEW SET";

class SaveUnderFaults : public PackageTest {
 protected:
  void SetUp() override {
    PackageTest::SetUp();
    // The settings come in through DYN.CNF with set 1 named as MORETAX.DAT names it.
    std::string dyn = "ZAM 1.0\r\n";
    for (int n = 1; n <= 60; ++n) dyn += std::string(default_setting(n)) + "\r\n";
    dyn += std::string(kOldSet) + "\r\n";
    write_file("DYN.CNF", dyn);
    write_file("ZAMTWO.EXE", "#!/bin/sh\n");
    LOAD_SETTINGS();
    taxes::seed_first_set(kOldSet, {});
    old_tax_ = bytes_of(taxes::tax_table_bytes());
    old_cnf_ = settings_file_text();
    // The edit being saved: set 1 renamed, and its copy in the settings with it.
    taxes::seed_first_set(kNewSet, {});
    SETTING(SECONDARY_SET_NAME) = kNewSet;
    new_tax_ = bytes_of(taxes::tax_table_bytes());
    new_cnf_ = settings_file_text();
    lay_out_old();
  }

  static std::string bytes_of(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
  }

  void lay_out_old() const {
    write_file("ZAM.CNF", old_cnf_);
    write_file("MORETAX.DAT", old_tax_);
    fs::remove("RUNWHAT.DAT");
  }

  // Choice 2 at the main menu: save, write the request, start ZAMTWO.
  void leave_for_inventory() {
    main_module().loaded_flag = 1;  // the edits above are the table in memory
    type("2");
    key(keys::kEnter);
    MAIN_MENU();
  }

  // Whole files, and (agree) the same age for the pair; the request only
  // after the settings it goes with.
  void expect_whole(bool agree) const {
    const std::string cnf = read_file("ZAM.CNF");
    const std::string tax = read_file("MORETAX.DAT");
    EXPECT_TRUE(cnf == old_cnf_ || cnf == new_cnf_) << "ZAM.CNF of " << cnf.size() << " bytes";
    EXPECT_TRUE(tax == old_tax_ || tax == new_tax_) << "MORETAX.DAT of " << tax.size() << " bytes";
    if (agree) {
      EXPECT_EQ(cnf == new_cnf_, tax == new_tax_);
    }
    if (exists("RUNWHAT.DAT")) {
      EXPECT_EQ(read_file("RUNWHAT.DAT"), "INVENTORY\r\nMM/DD/YY\r\n12\r\n$\r\n.\r\n");
      EXPECT_TRUE(cnf == new_cnf_) << "a request before its settings";
    }
  }

  // Only the package's own files: no temporary file, no journal.
  void expect_nothing_left() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    std::erase(names, "RUNWHAT.DAT");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"DYN.CNF", "MORETAX.DAT", "ZAM.CNF", "ZAMTWO.EXE"}));
  }

  std::string old_cnf_, new_cnf_, old_tax_, new_tax_;
};

TEST_F(SaveUnderFaults, AKillAtAnyStepOfLeavingKeepsEveryFileWholeAndTheTwoInAgreement) {
  const int steps = test_support::steps_in_child(Step::kAny, [this] { leave_for_inventory(); });
  ASSERT_GT(steps, 10);
  for (int n = 1; n <= steps + 1; ++n) {
    SCOPED_TRACE("killed at step " + std::to_string(n) + " of " + std::to_string(steps));
    lay_out_old();
    const test_support::ChildEnd end =
        test_support::run_in_child({Step::kAny, n, Action::kKill}, [this] { leave_for_inventory(); });
    EXPECT_EQ(end.signal == SIGKILL, n <= steps);
    expect_whole(false);
    files::tidy_package_files();  // what the next start does first
    expect_whole(true);
    expect_nothing_left();
  }
  // Run to the end, everything is new.
  EXPECT_EQ(read_file("ZAM.CNF"), new_cnf_);
  EXPECT_TRUE(read_file("MORETAX.DAT") == new_tax_);
  EXPECT_TRUE(exists("RUNWHAT.DAT"));
}

TEST_F(SaveUnderFaults, AnEndingSignalDuringTheSaveLeavesNoTemporaryAndTheTwoInAgreement) {
  const int steps = test_support::steps_in_child(Step::kAny, [] { SAVE_SETTINGS(); });
  for (int n = 1; n <= steps; ++n) {
    SCOPED_TRACE("SIGTERM at step " + std::to_string(n));
    lay_out_old();
    const test_support::ChildEnd end =
        test_support::run_in_child({Step::kAny, n, Action::kSignal}, [] { SAVE_SETTINGS(); });
    EXPECT_EQ(end.signal, SIGTERM);
    expect_whole(true);  // without the next start's tidying
    expect_nothing_left();
  }
}

TEST_F(SaveUnderFaults, AnErrorAtAnyStepIsReportedForBothFilesAndKeepsThemInAgreement) {
  for (const Step kind : {Step::kWrite, Step::kSync, Step::kRename}) {
    const int steps = test_support::steps_in_child(kind, [] { SAVE_SETTINGS(); });
    for (int n = 1; n <= steps; ++n) {
      SCOPED_TRACE("failure " + std::to_string(n) + " of kind " + std::to_string(static_cast<int>(kind)));
      lay_out_old();
      files::faults::arm({kind, n, Action::kFail, kind == Step::kWrite ? ENOSPC : EIO});
      const SaveReport report = SAVE_SETTINGS();
      files::faults::disarm();
      files::tidy_package_files();
      expect_whole(true);
      expect_nothing_left();
      if (report.ok()) continue;
      const std::string text = report.problem_text();
      EXPECT_NE(text.find("ZAM.CNF"), std::string::npos) << text;
      EXPECT_NE(text.find("MORETAX.DAT"), std::string::npos) << text;
    }
  }
}

// The second rename failing once (a passing fault of the disk) is tried
// again, so the pair is whole and the report true; a pair left mixed says so
// and is never reported as not written.
TEST_F(SaveUnderFaults, ASecondRenameThatFailsIsTriedAgainBeforeAnythingIsHandedOver) {
  files::faults::arm({Step::kRename, 2, Action::kFail, EIO});
  const SaveReport report = SAVE_SETTINGS();
  files::faults::disarm();
  EXPECT_TRUE(report.ok()) << report.problem_text();
  EXPECT_EQ(read_file("ZAM.CNF"), new_cnf_);
  EXPECT_TRUE(read_file("MORETAX.DAT") == new_tax_);
  expect_nothing_left();

  SaveReport mixed;
  mixed.tax = SaveOutcome::kSaved;
  mixed.settings = SaveOutcome::kNotYetSaved;
  EXPECT_TRUE(mixed.mixed());
  EXPECT_EQ(mixed.problem_text(), "MORETAX.DAT SAVED, ZAM.CNF NOT YET SAVED");
}

// A rename that keeps failing after the other's: the pair is reported as it
// is, the journal and the temporary stay, the main program is not started
// (the user is asked to try again), and the next start finishes the pair.
TEST_F(SaveUnderFaults, ARenameThatKeepsFailingIsNeverHandedOverAndTheNextStartFinishesIt) {
  main_module().loaded_flag = 1;
  type("2");  // to ZAMTWO
  key(keys::kEnter);
  files::faults::arm({Step::kRename, 2, Action::kFail, EIO, SIGTERM, 100});
  EXPECT_THROW(MAIN_MENU(), headless::ScriptExhausted);  // waiting for Y or N
  files::faults::disarm();
  expect_centred(15, " MORETAX.DAT SAVED, ZAM.CNF NOT YET SAVED - Try Again? (Y/N): ", 15);
  EXPECT_TRUE(pc().started_programs().empty());
  EXPECT_FALSE(exists("RUNWHAT.DAT"));
  EXPECT_TRUE(read_file("MORETAX.DAT") == new_tax_);
  EXPECT_EQ(read_file("ZAM.CNF"), old_cnf_);
  files::tidy_package_files();
  EXPECT_EQ(read_file("ZAM.CNF"), new_cnf_);
  expect_nothing_left();
}

// The question names both files; on N the program stays, with nothing
// written and no request left for ZAMTWO.
TEST_F(SaveUnderFaults, AFailedSaveAsksNamingBothFilesAndWritesNoRequest) {
  ASSERT_EQ(::chmod("ZAM.CNF", 0444), 0);
  main_module().loaded_flag = 1;
  type("2");
  key(keys::kEnter);
  type("N");
  EXPECT_THROW(MAIN_MENU(), headless::ScriptExhausted);
  EXPECT_TRUE(played_alarm());
  EXPECT_TRUE(pc().started_programs().empty());
  EXPECT_FALSE(exists("RUNWHAT.DAT"));
  EXPECT_TRUE(read_file("MORETAX.DAT") == old_tax_);
}

TEST_F(SaveUnderFaults, TheQuestionShowsEveryFileNotWrittenAndWhy) {
  ASSERT_EQ(::chmod("MORETAX.DAT", 0444), 0);
  write_file("ZAM.EXE", "#!/bin/sh\n");
  main_module().loaded_flag = 1;
  key(keys::function_key(10));
  EXPECT_THROW(MAIN_MENU(), headless::ScriptExhausted);  // waiting for Y or N
  expect_centred(15, " MORETAX.DAT UNWRITABLE, ZAM.CNF NOT WRITTEN - Start ZAM.EXE? (Y/N): ", 15);
}

// A link to a device in a file's place (a private node here, numbered as the
// endless zero device): the save ends at once, the node stays a device, and
// neither file is replaced.
TEST_F(SaveUnderFaults, ALinkToADeviceIsNeitherReadForEverNorReplaced) {
  if (::mknod("ZERO", S_IFCHR | 0666, ::makedev(1, 5)) != 0)
    GTEST_SKIP() << "making a device node needs the superuser";
  struct Case {
    const char* name;
    SaveOutcome tax;
    SaveOutcome settings;
  };
  for (const Case c : {Case{"MORETAX.DAT", SaveOutcome::kCannotRead, SaveOutcome::kNotWritten},
                       Case{"ZAM.CNF", SaveOutcome::kNotWritten, SaveOutcome::kCannotWrite}}) {
    SCOPED_TRACE(c.name);
    lay_out_old();
    fs::remove(c.name);
    fs::create_symlink("ZERO", c.name);
    LOAD_SETTINGS();
    const SaveReport report = SAVE_SETTINGS();
    EXPECT_EQ(report.tax, c.tax);
    EXPECT_EQ(report.settings, c.settings);
    struct stat info {};
    ASSERT_EQ(::stat(c.name, &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    EXPECT_TRUE(fs::is_symlink(c.name));
    fs::remove(c.name);
  }
}

// A run killed between the renames of the pair: CNFZAM10's next start
// finishes them before it reads anything, so it sees the new pair whole.
TEST_F(SaveUnderFaults, TheNextStartFinishesASaveKilledBetweenItsRenames) {
  const test_support::ChildEnd end =
      test_support::run_in_child({Step::kRename, 2, Action::kKill}, [] { SAVE_SETTINGS(); });
  ASSERT_EQ(end.signal, SIGKILL);
  EXPECT_NE(read_file("ZAM.CNF") == new_cnf_, read_file("MORETAX.DAT") == new_tax_);  // half done
  reset_main_module();
  EXPECT_THROW(CNFZAM10(), headless::ScriptExhausted);  // at the menu prompt
  EXPECT_EQ(read_file("ZAM.CNF"), new_cnf_);
  EXPECT_TRUE(read_file("MORETAX.DAT") == new_tax_);
  EXPECT_EQ(taxes::tax_set_name(taxes::tax_set(1)), kNewSet);  // and the load read the new one
  expect_nothing_left();
}

// The compress request's backup under a kill or an ending signal at each of
// its steps: DATA.LZW is the old backup or the new one, and no temporary file
// outlives the run (the signal removes it, the next start removes what a kill
// left).
TEST_F(SaveUnderFaults, TheRequestedBackupIsOldOrNewAndLeavesNoTemporary) {
  std::string records;
  for (int i = 0; i < 20000; ++i) records += "record " + std::to_string(i) + "\r\n";
  write_file("DATA.FIL", records);
  write_file("DATA.LZW", "the previous backup");
  int status = 0;
  codec::LZW_COMPRESS("DATA.FIL", "NEW.LZW", status);
  ASSERT_EQ(status, 0);
  const std::string new_backup = read_file("NEW.LZW");
  fs::remove("NEW.LZW");
  const auto compress = [this] {
    type("x");  // the key that ends the report
    COMPRESS_ON_REQUEST();
  };
  const int steps = test_support::steps_in_child(Step::kAny, compress);
  ASSERT_GE(steps, 2);
  for (const Action action : {Action::kKill, Action::kSignal}) {
    for (int n = 1; n <= steps; ++n) {
      SCOPED_TRACE("step " + std::to_string(n) + (action == Action::kKill ? ", killed" : ", SIGTERM"));
      write_file("DATA.LZW", "the previous backup");
      fs::remove(".DATA.LZW.~check");
      test_support::run_in_child({Step::kAny, n, action}, compress);
      const std::string backup = read_file("DATA.LZW");
      EXPECT_TRUE(backup == "the previous backup" || backup == new_backup) << backup.size() << " bytes";
      if (action == Action::kKill) files::tidy_package_files();
      for (const auto& entry : fs::directory_iterator(dir_)) {
        const std::string name = entry.path().filename().string();
        if (name == ".DATA.LZW.~check") {
          EXPECT_EQ(backup, new_backup);  // a check file is only ever the new backup's
          continue;
        }
        EXPECT_NE(name.front(), '.') << entry.path();
      }
    }
  }
}

// A directory that refuses new files (mode 555) holding files the user may
// write: in place the two files cannot change as one, so a save that changes
// both is refused whole and says why; one that changes only ZAM.CNF rewrites
// it in place, and so is the request. Run as an ordinary user, since the
// superuser may create files anywhere.
TEST_F(SaveUnderFaults, WhereTheDirectoryRefusesNewFilesOnlyOneChangingFileIsRewrittenInPlace) {
  write_file("RUNWHAT.DAT", "an old request, longer than the new one\r\n");
  for (const char* name : {"ZAM.CNF", "MORETAX.DAT", "RUNWHAT.DAT"}) {
    ASSERT_TRUE(test_support::give_to_ordinary_user(name));
  }
  ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
  int failed_at = test_support::run_as_ordinary_user([] {
    const SaveReport report = SAVE_SETTINGS();
    if (report.tax != SaveOutcome::kDirectoryReadOnly || report.settings != SaveOutcome::kDirectoryReadOnly)
      return 1;
    return report.problem_text() == "ZAM.CNF, MORETAX.DAT DIR READ-ONLY" ? 0 : 2;
  });
  ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
  EXPECT_EQ(failed_at, 0);
  EXPECT_EQ(read_file("ZAM.CNF"), old_cnf_);
  EXPECT_TRUE(read_file("MORETAX.DAT") == old_tax_);

  write_file("MORETAX.DAT", new_tax_);  // only the settings change now
  ASSERT_TRUE(test_support::give_to_ordinary_user("MORETAX.DAT"));
  ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
  failed_at = test_support::run_as_ordinary_user([] {
    if (!SAVE_SETTINGS().ok()) return 1;
    return WRITE_INVENTORY_REQUEST() == files::kOk ? 0 : 2;
  });
  ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
  EXPECT_EQ(failed_at, 0);
  EXPECT_EQ(read_file("ZAM.CNF"), new_cnf_);
  EXPECT_TRUE(read_file("MORETAX.DAT") == new_tax_);
  EXPECT_EQ(read_file("RUNWHAT.DAT"), "INVENTORY\r\nMM/DD/YY\r\n12\r\n$\r\n.\r\n");
}

// RUNWHAT.DAT that cannot be taken away (read-only, so it can neither be
// deleted nor emptied) would serve its compress request at every start and
// never let the menu be reached: it is not acted on, and the user is told.
TEST_F(SaveUnderFaults, ACompressRequestThatCannotBeDeletedIsToldAndNotServed) {
  write_file("DATA.FIL", "records");
  write_file("RUNWHAT.DAT", "COMPRESS FILE\r\n");
  ASSERT_EQ(::chmod("RUNWHAT.DAT", 0444), 0);
  type("x");                                            // ends the message
  EXPECT_THROW(CNFZAM10(), headless::ScriptExhausted);  // then at the menu prompt
  EXPECT_TRUE(played_alarm());
  EXPECT_EQ(main_module().menu_draws, 1);
  EXPECT_FALSE(exists("DATA.LZW"));
  EXPECT_TRUE(exists("RUNWHAT.DAT"));
  for (const auto& entry : fs::directory_iterator(dir_)) {
    EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
  }
}

TEST_F(SaveUnderFaults, TheMessageForAnUndeletableRequest) {
  write_file("RUNWHAT.DAT", "COMPRESS FILE\r\n");
  ASSERT_EQ(::chmod("RUNWHAT.DAT", 0444), 0);
  EXPECT_THROW(CNFZAM10(), headless::ScriptExhausted);  // waiting for the key
  expect_centred(20, " RUNWHAT.DAT CANNOT BE DELETED - IGNORED ", 15);
}

}  // namespace
}  // namespace zam::config::testing
