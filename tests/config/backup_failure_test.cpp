// The backup jobs when something goes wrong: a damaged or missing backup, a
// full, read-only or vanishing target, a copy that does not read back right.
// Each time DATA.FIL and every backup are checked byte for byte, and no work
// file may be left anywhere.
#include <sys/stat.h>

#include <functional>
#include <string>

#include "backup_fixture.hpp"

namespace zam::config::testing {
namespace {

// What the step hook does: on the step named (and its nth time, from 1).
struct Fault {
  std::string step;
  int nth = 1;
  std::function<bool()> action;  // the hook's answer
  int seen = 0;
};
Fault g_fault;

bool fault_hook(std::string_view step) {
  if (step != g_fault.step || ++g_fault.seen != g_fault.nth) return true;
  return g_fault.action();
}

class FailureTest : public BackupTest {
 protected:
  void on_step(std::string step, int nth, std::function<bool()> action) {
    g_fault = Fault{std::move(step), nth, std::move(action), 0};
    set_backup_step_hook(&fault_hook);
  }

  // Runs a job up to the key its last message waits for.
  void run(std::string_view keys_typed) {
    type(keys_typed);
    EXPECT_THROW(BACKUP_SCREEN(), headless::ScriptExhausted);
  }
  void expect_copy_failure() {
    expect_centred(23, " COPY FAILURE - UNABLE TO COPY FILE: ", 207);
    EXPECT_TRUE(played_beep());
    EXPECT_FALSE(played_success());
  }

  std::string old_insurance_ = compressed("the last good insurance backup");
  std::string local_backup_ = compressed("the local backup");
};

TEST_F(FailureTest, DamagedLocalBackupLeavesDataFile) {
  const std::string good = compressed(records(2000));
  const std::string damaged[] = {good.substr(0, good.size() / 2), "", std::string(5000, '\xFF')};
  for (const std::string& bytes : damaged) {
    SCOPED_TRACE(bytes.size());
    platform::reset_screen();
    pc().clear_tones();
    write_file("DATA.LZW", bytes);
    run("AY");
    expect_centred(10, "ERROR: UNABLE TO COMPLETE BACKUP", 207);
    EXPECT_TRUE(played_alarm());
    EXPECT_EQ(read_file("DATA.FIL"), original_);
    EXPECT_EQ(read_file("DATA.LZW"), bytes);
    expect_package_holds({"DATA.FIL", "DATA.LZW"});
  }
}

TEST_F(FailureTest, FailedRenameInRestoreLeavesDataFile) {
  write_file("DATA.LZW", compressed(records(10)));
  on_step("rename DATA.TMP", 1, [] { return false; });
  run("AY");
  expect_centred(10, "ERROR: UNABLE TO COMPLETE BACKUP", 207);
  EXPECT_EQ(read_file("DATA.FIL"), original_);
  expect_package_holds({"DATA.FIL", "DATA.LZW"});
}

TEST_F(FailureTest, DamagedOrMissingInsuranceLeavesEverything) {
  const std::string good = compressed(records(2000));
  const std::string cut = good.substr(0, good.size() - 40);
  for (const bool missing : {false, true}) {
    SCOPED_TRACE(missing ? "missing" : "damaged");
    platform::reset_screen();
    pc().clear_tones();
    write_file("DATA.LZW", local_backup_);
    if (missing) {
      fs::remove(drive_d_ / "DATA.LZW");
    } else {
      write_file((drive_d_ / "DATA.LZW").string(), cut);
    }
    run("CDYY");
    expect_copy_failure();
    EXPECT_EQ(read_file("DATA.FIL"), original_);
    EXPECT_EQ(read_file("DATA.LZW"), local_backup_);
    expect_package_holds({"DATA.FIL", "DATA.LZW"});
    EXPECT_EQ(names_in(drive_d_),
              missing ? std::vector<std::string>{} : std::vector<std::string>{"DATA.LZW"});
    if (!missing) {
      EXPECT_EQ(read_file((drive_d_ / "DATA.LZW").string()), cut);
    }
  }
}

TEST_F(FailureTest, EndlessDeviceInPlaceOfABackupIsRefused) {
  // Read as a backup, /dev/zero would decompress for ever.
  fs::create_symlink("/dev/zero", "DATA.LZW");
  run("AY");
  expect_centred(9, " MISSING FILE - DATA.LZW ", 15);  // no file there, only a device
  fs::remove("DATA.LZW");
  fs::create_symlink("/dev/zero", drive_d_ / "DATA.LZW");
  platform::reset_screen();
  run("CDYY");
  expect_copy_failure();
  EXPECT_EQ(read_file("DATA.FIL"), original_);
  expect_package_holds({"DATA.FIL"});
  EXPECT_TRUE(fs::is_character_file("/dev/zero"));
}

TEST_F(FailureTest, RetrievalFailingLateLeavesDataFileAndLocalBackup) {
  write_file((drive_d_ / "DATA.LZW").string(), compressed(records(50)));
  write_file("DATA.LZW", local_backup_);
  for (const char* step :
       {"write DATA.LZW", "sync DATA.LZW", "write DATA.TMP", "commit DATA.TMP", "rename DATA.TMP"}) {
    SCOPED_TRACE(step);
    platform::reset_screen();
    on_step(step, 1, [] { return false; });
    run("CDYY");
    expect_copy_failure();
    EXPECT_EQ(read_file("DATA.FIL"), original_);
    EXPECT_EQ(read_file("DATA.LZW"), local_backup_);
    expect_package_holds({"DATA.FIL", "DATA.LZW"});
  }
}

TEST_F(FailureTest, FullTargetKeepsTheOlderBackup) {
  // A write on the drive that fails half-way, as on a full disk...
  write_file((drive_d_ / "DATA.LZW").string(), old_insurance_);
  on_step("write D:DATA.LZW", 2, [] { return false; });
  run("BDY");
  expect_copy_failure();
  EXPECT_EQ(read_file("DATA.FIL"), original_);
  EXPECT_EQ(read_file((drive_d_ / "DATA.LZW").string()), old_insurance_);
  EXPECT_EQ(names_in(drive_d_), std::vector<std::string>{"DATA.LZW"});
  expect_package_holds({"DATA.FIL"});

  // ...and a drive that really is full: a small file system of its own.
  set_backup_step_hook(nullptr);
  if (!mount_tmpfs(drive_d_, "size=16k")) GTEST_SKIP() << "no tmpfs can be mounted here";
  write_file((drive_d_ / "DATA.LZW").string(), old_insurance_);
  platform::reset_screen();
  pc().clear_tones();
  run("BDY");
  expect_copy_failure();
  EXPECT_EQ(read_file("DATA.FIL"), original_);
  EXPECT_EQ(read_file((drive_d_ / "DATA.LZW").string()), old_insurance_);
  EXPECT_EQ(names_in(drive_d_), std::vector<std::string>{"DATA.LZW"});
  expect_package_holds({"DATA.FIL"});
}

TEST_F(FailureTest, ReadOnlyTargetIsRefused) {
  // A backup there that may not be written (no write bit, so the superuser too)...
  const fs::path target = drive_d_ / "DATA.LZW";
  write_file(target.string(), old_insurance_);
  ::chmod(target.c_str(), 0444);
  run("BDY");
  expect_copy_failure();
  EXPECT_EQ(read_file(target.string()), old_insurance_);
  EXPECT_EQ(names_in(drive_d_), std::vector<std::string>{"DATA.LZW"});
  EXPECT_EQ(read_file("DATA.FIL"), original_);
  expect_package_holds({"DATA.FIL"});

  // ...and a medium mounted read-only.
  if (!mount_tmpfs(drive_d_, "size=1m,mode=0777")) GTEST_SKIP() << "no tmpfs can be mounted here";
  write_file(target.string(), old_insurance_);
  ASSERT_EQ(::mount(nullptr, drive_d_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
  platform::reset_screen();
  pc().clear_tones();
  run("BDY");
  expect_copy_failure();
  EXPECT_EQ(read_file(target.string()), old_insurance_);
  EXPECT_EQ(read_file("DATA.FIL"), original_);
  expect_package_holds({"DATA.FIL"});
}

TEST_F(FailureTest, TargetVanishingAfterTheDriveTest) {
  // The drive's directory goes while DATA.FIL is being compressed.
  const fs::path gone = drives_ / "gone";
  on_step("write DATA.TMP", 1, [&] {
    fs::rename(drive_d_, gone);
    return true;
  });
  run("BDY");
  expect_copy_failure();
  EXPECT_EQ(read_file("DATA.FIL"), original_);
  expect_package_holds({"DATA.FIL"});
  EXPECT_TRUE(names_in(gone).empty());
  EXPECT_FALSE(fs::exists(drive_d_));
}

TEST_F(FailureTest, RemovableMediumPulledOut) {
  if (!mount_tmpfs(drive_a_, "size=1m")) GTEST_SKIP() << "no tmpfs can be mounted here";
  // Pulled out before the copy, and pulled out half-way through it.
  for (const char* step : {"write DATA.TMP", "write A:DATA.LZW"}) {
    SCOPED_TRACE(step);
    if (mounts_.empty()) {
      ASSERT_TRUE(mount_tmpfs(drive_a_, "size=1m"));
    }
    write_file((drive_a_ / "DATA.LZW").string(), old_insurance_);
    platform::reset_screen();
    pc().clear_tones();
    on_step(step, 1, [&] {
      ::umount2(drive_a_.c_str(), MNT_DETACH);
      mounts_.clear();
      return true;
    });
    run("BAY");
    expect_copy_failure();
    EXPECT_EQ(read_file("DATA.FIL"), original_);
    expect_package_holds({"DATA.FIL"});
    EXPECT_TRUE(names_in(drive_a_).empty());  // nothing went to the bare mount point
  }
}

TEST_F(FailureTest, CopyThatDoesNotReadBackRightIsAFailure) {
  write_file((drive_d_ / "DATA.LZW").string(), old_insurance_);
  // Just after the copy is written, one byte of it changes on the medium.
  on_step("sync D:DATA.LZW", 1, [&] {
    for (const auto& entry : fs::directory_iterator(drive_d_)) {
      if (entry.path().filename().string().front() != '.') continue;
      std::string bytes = read_file(entry.path().string());
      bytes[bytes.size() / 2] ^= 0x10;
      write_file(entry.path().string(), bytes);
    }
    return true;
  });
  run("BDY");
  expect_copy_failure();
  EXPECT_EQ(read_file((drive_d_ / "DATA.LZW").string()), old_insurance_);
  EXPECT_EQ(names_in(drive_d_), std::vector<std::string>{"DATA.LZW"});
  EXPECT_EQ(read_file("DATA.FIL"), original_);
  expect_package_holds({"DATA.FIL"});
}

}  // namespace
}  // namespace zam::config::testing
