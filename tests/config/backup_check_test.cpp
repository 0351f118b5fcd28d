// The check file beside every DATA.LZW our programs write, and what the jobs
// do with it: a damaged copy that still decodes is refused before anything
// is replaced, a copy with no check file is installed keeping DATA.FIL, a
// link on the drive is never written through, and no work file outlives a
// job that a signal ends.
#include "config/backup_check.hpp"

#include <signal.h>

#include <functional>
#include <string>

#include "backup_fixture.hpp"
#include "config/compress_request.hpp"
#include "fileservices/fault_injection.hpp"
#include "fileservices/package_files.hpp"
#include "tests/support/fault_child.hpp"

namespace zam::config::testing {
namespace {

std::function<bool(std::string_view)> g_on_step;

bool step_hook(std::string_view step) {
  return !g_on_step || g_on_step(step);
}

class CheckTest : public BackupTest {
 protected:
  void TearDown() override {
    g_on_step = nullptr;
    BackupTest::TearDown();
  }

  // Runs a job up to the key its last message waits for.
  void run(std::string_view keys_typed) {
    platform::reset_screen();
    pc().clear_tones();
    type(keys_typed);
    EXPECT_THROW(BACKUP_SCREEN(), headless::ScriptExhausted);
  }
  void expect_copy_failure() {
    expect_centred(23, " COPY FAILURE - UNABLE TO COPY FILE: ", 207);
    EXPECT_FALSE(played_success());
  }

  // A copy of bytes with one bit flipped that still decodes, to something
  // else: what a failing medium gives and decoding alone cannot catch.
  static std::string damaged_but_decoding(const std::string& bytes) {
    for (std::size_t at = bytes.size() / 2; at < bytes.size(); ++at) {
      std::string damaged = bytes;
      damaged[at] = static_cast<char>(damaged[at] ^ 0x04);
      auto work = std::make_unique<codec::LzwDecompressWork>();
      std::vector<std::uint8_t> out;
      if (codec::lzw_decompress_buffer(*work, reinterpret_cast<const std::uint8_t*>(damaged.data()),
                                       damaged.size(), out) == 0) {
        return damaged;
      }
    }
    ADD_FAILURE() << "no flip that still decodes";
    return bytes;
  }

  // Job A restores the local DATA.LZW, a checked one: DATA.FIL becomes data
  // and no generation is kept.
  void expect_checked_restore(const std::string& data) {
    run("AY");
    expect_centred(10, "Successful Backup", 14);
    EXPECT_EQ(read_file("DATA.FIL"), data);
    EXPECT_FALSE(exists(".DATA.FIL.~old"));
  }

  // Job B's backup of DATA.FIL on drive D, with its check file.
  void back_up_to_drive() {
    run("BDY");
    expect_centred(15, "COMPLETED SUCCESSFUL BACKUP OF DATA.FIL", 15);
    ASSERT_TRUE(fs::exists(drive_d_ / ".DATA.LZW.~check"));
  }

  std::string newer_ = records(4000);
};

TEST_F(CheckTest, ADamagedBackupThatStillDecodesIsRefusedByJobsAAndC) {
  back_up_to_drive();
  const std::string good = read_file((drive_d_ / "DATA.LZW").string());
  const std::string check = read_file((drive_d_ / ".DATA.LZW.~check").string());
  const std::string damaged = damaged_but_decoding(good);
  const std::string local = compressed("the local backup");

  // Job C: the drive's copy is damaged.
  write_file((drive_d_ / "DATA.LZW").string(), damaged);
  write_file("DATA.LZW", local);
  run("CDYY");
  expect_copy_failure();
  EXPECT_EQ(read_file("DATA.FIL"), original_);
  EXPECT_EQ(read_file("DATA.LZW"), local);
  EXPECT_EQ(read_file((drive_d_ / "DATA.LZW").string()), damaged);
  expect_package_holds({"DATA.FIL", "DATA.LZW"});
  EXPECT_FALSE(exists(".DATA.FIL.~old"));

  // Job A: the local copy and its check file, then the copy damaged.
  write_file("DATA.FIL", newer_);
  write_file("DATA.LZW", damaged);
  write_file(".DATA.LZW.~check", check);
  run("AY");
  expect_centred(10, "ERROR: UNABLE TO COMPLETE BACKUP", 207);
  EXPECT_EQ(read_file("DATA.FIL"), newer_);
  EXPECT_EQ(read_file("DATA.LZW"), damaged);

  // The same copy undamaged is restored, and nothing is kept: it was checked.
  write_file("DATA.LZW", good);
  expect_checked_restore(original_);
}

TEST_F(CheckTest, ACheckFileThatIsDamagedRefusesTheCopy) {
  back_up_to_drive();
  for (const std::string& text : {std::string("ZAM-LZW-CHECK 1\r\nLZW 12 00\r\n"), std::string(),
                                  std::string("ZAM-LZW-CHECK 1\r\nLZW x y\r\nDATA 1 2\r\n")}) {
    SCOPED_TRACE(text);
    write_file((drive_d_ / ".DATA.LZW.~check").string(), text);
    write_file("DATA.FIL", newer_);
    run("CDYY");
    expect_copy_failure();
    EXPECT_EQ(read_file("DATA.FIL"), newer_);
  }
}

// A copy made by another program has no check file: it is installed as
// before, but the DATA.FIL it replaces is kept, one generation, hidden.
// Job C also clears away the stale temporary a killed job left on the drive.
TEST_F(CheckTest, ACopyWithNoCheckFileIsInstalledKeepingTheDataFileItReplaces) {
  write_file((drive_d_ / "DATA.LZW").string(), compressed(newer_));
  write_file((drive_d_ / ".DATA.LZW.~KILLED").string(), "a killed job B's copy");
  run("CDYY");
  expect_centred(17, "BACKUP COMPLETE -- NO ERRORS DETECTED", 15);
  EXPECT_EQ(read_file("DATA.FIL"), newer_);
  EXPECT_EQ(read_file(".DATA.FIL.~old"), original_);
  EXPECT_EQ(names_in(drive_d_), std::vector<std::string>{"DATA.LZW"});

  write_file("DATA.LZW", compressed(records(10)));
  run("AY");
  expect_centred(10, "Successful Backup", 14);
  EXPECT_EQ(read_file("DATA.FIL"), records(10));
  EXPECT_EQ(read_file(".DATA.FIL.~old"), newer_);  // the generation before, no older one
}

// The check file is hidden: the drive listing shows what it showed before,
// and the start-up tidy leaves it where it is.
TEST_F(CheckTest, TheCheckFileIsNeitherListedNorTidiedAway) {
  back_up_to_drive();
  run("CDY");  // at the directory question
  EXPECT_EQ(row_from(3, 1, 8), "DATA.LZW");
  EXPECT_TRUE(row_has(5, "1 File(s)"));
  EXPECT_FALSE(screen_has("check"));
  write_file(".DATA.LZW.~check", read_file((drive_d_ / ".DATA.LZW.~check").string()));
  files::tidy_package_files();
  EXPECT_TRUE(exists(".DATA.LZW.~check"));
}

// The compress request's DATA.LZW is read back against DATA.FIL and gets its
// check file, which job A then trusts.
TEST_F(CheckTest, TheCompressRequestWritesTheCheckThatJobATrusts) {
  type("x");
  COMPRESS_ON_REQUEST();
  BackupCheck check;
  ASSERT_EQ(read_check_file("DATA.LZW", check), CheckFound::kFound);
  EXPECT_EQ(check.data_size, original_.size());
  EXPECT_EQ(check.lzw_size, read_file("DATA.LZW").size());
  write_file("DATA.FIL", newer_);
  expect_checked_restore(original_);
}

TEST_F(CheckTest, JobBNeverWritesThroughALinkOnTheDrive) {
  const fs::path outside = drives_ / "outside";
  write_file(outside.string(), "a file outside the drive");
  fs::create_symlink(outside, drive_d_ / "DATA.LZW");
  back_up_to_drive();
  EXPECT_EQ(read_file(outside.string()), "a file outside the drive");
  EXPECT_FALSE(fs::is_symlink(drive_d_ / "DATA.LZW"));
  EXPECT_EQ(decompressed(drive_d_ / "DATA.LZW"), original_);
}

// A backup that decodes to only the front of DATA.FIL is no backup: here
// DATA.FIL grows by a byte between the copy and its check.
TEST_F(CheckTest, ABackupOfOnlyAPrefixOfTheDataFileIsACopyFailure) {
  const std::string older = compressed("the last good insurance backup");
  write_file((drive_d_ / "DATA.LZW").string(), older);
  g_on_step = [this](std::string_view step) {
    if (step == "sync D:DATA.LZW") write_file("DATA.FIL", original_ + "!");
    return true;
  };
  set_backup_step_hook(&step_hook);
  run("BDY");
  expect_copy_failure();
  EXPECT_EQ(read_file((drive_d_ / "DATA.LZW").string()), older);
  expect_package_holds({"DATA.FIL"});
}

// SIGTERM at every step of each job (a shutdown, a closed terminal): the
// clean-up leaves no DATA.TMP and no temporary here or on the drive, with no
// start needed to tidy them.
TEST_F(CheckTest, AnEndingSignalAtAnyStepOfAJobLeavesNoWorkFile) {
  using files::faults::Action;
  using files::faults::Step;
  const std::string insurance = compressed(newer_);
  const auto lay_out = [&] {
    write_file("DATA.FIL", original_);
    write_file("DATA.LZW", compressed(records(20)));
    write_file((drive_d_ / "DATA.LZW").string(), insurance);
  };
  for (const char* job : {"AY", "BDY", "CDYY"}) {
    const auto run_job = [&] {
      type(job);
      try {
        BACKUP_SCREEN();
      } catch (const headless::ScriptExhausted&) {
      }
    };
    lay_out();
    const int steps = test_support::steps_in_child(Step::kAny, run_job);
    ASSERT_GT(steps, 3) << job;
    for (int n = 1; n <= steps; ++n) {
      SCOPED_TRACE(std::string(job) + ", SIGTERM before step " + std::to_string(n));
      lay_out();
      const test_support::ChildEnd end =
          test_support::run_in_child({Step::kAny, n, Action::kSignal}, run_job);
      EXPECT_EQ(end.signal, SIGTERM);
      for (const fs::path& dir : {dir_, drive_d_}) {
        for (const std::string& name : names_in(dir)) {
          EXPECT_TRUE(name == "DATA.FIL" || name == "DATA.LZW" || kept_on_purpose(name))
              << dir << ": " << name;
        }
      }
      for (const std::string& name : names_in(dir_)) {
        if (name.front() == '.') fs::remove(dir_ / name);
      }
      for (const std::string& name : names_in(drive_d_)) {
        if (name.front() == '.') fs::remove(drive_d_ / name);
      }
    }
  }
}

}  // namespace
}  // namespace zam::config::testing
