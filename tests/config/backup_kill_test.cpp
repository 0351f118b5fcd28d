// The program killed (SIGKILL, so nothing of its own runs) before each step of
// each backup job that changes a file: every time DATA.FIL is the old file or
// the new one, whole, and the last good backup still decompresses. The next
// start tidies the temporary files here, and a run of the same job afterwards
// ends with no work file left from the killed one.
#include <signal.h>

#include <string>

#include "backup_fixture.hpp"
#include "fileservices/fault_injection.hpp"
#include "fileservices/package_files.hpp"
#include "tests/support/fault_child.hpp"

namespace zam::config::testing {
namespace {

class KillTest : public BackupTest {
 protected:
  // The job typed, run to the key its last message waits for.
  void run_job(const std::string& typed) {
    type(typed);
    try {
      BACKUP_SCREEN();
    } catch (const headless::ScriptExhausted&) {
    }
  }

  static void clear(const fs::path& dir) {
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
  }

  // Kills the job before each of its write, sync and rename steps in turn
  // (in a child process, by the file services' fault plan); check runs after
  // each kill. Returns the count of steps.
  template <typename Prepare, typename Check>
  int kill_everywhere(const std::string& typed, Prepare prepare, Check check) {
    using files::faults::Step;
    prepare();
    const int steps = test_support::steps_in_child(Step::kAny, [&] { run_job(typed); });
    for (int n = 1; n <= steps; ++n) {
      SCOPED_TRACE("killed before step " + std::to_string(n) + " of " + std::to_string(steps));
      clear(dir_);
      clear(drive_d_);
      prepare();
      const files::faults::Plan plan{Step::kAny, n, files::faults::Action::kKill};
      const test_support::ChildEnd end = test_support::run_in_child(plan, [&] { run_job(typed); });
      EXPECT_EQ(end.signal, SIGKILL);
      check();
      if (::testing::Test::HasFailure()) break;
      // A start tidies the temporary files the killed run left here.
      files::tidy_package_files();
      for (const std::string& name : names_in(dir_)) {
        EXPECT_TRUE(name == "DATA.FIL" || name == "DATA.LZW" || name == "DATA.TMP" || kept_on_purpose(name))
            << name;
      }
      // The next run of the job finishes and leaves nothing of the killed one.
      platform::reset_screen();
      run_job(typed);
      for (const fs::path& dir : {dir_, drive_d_}) {
        for (const std::string& name : names_in(dir)) {
          EXPECT_TRUE(name == "DATA.FIL" || name == "DATA.LZW" || kept_on_purpose(name))
              << dir << ": " << name;
        }
      }
    }
    return steps;
  }

  std::string new_records_ = records(3500);
};

TEST_F(KillTest, RestoreOfTheLocalBackup) {
  const std::string backup = compressed(new_records_);
  const int steps = kill_everywhere(
      "AY",
      [&] {
        write_file("DATA.FIL", original_);
        write_file("DATA.LZW", backup);
      },
      [&] {
        const std::string data = read_file("DATA.FIL");
        EXPECT_TRUE(data == original_ || data == new_records_) << data.size();
        EXPECT_EQ(read_file("DATA.LZW"), backup);
      });
  EXPECT_GE(steps, 5);  // writes, syncs and renames
  EXPECT_EQ(read_file("DATA.FIL"), new_records_);
}

TEST_F(KillTest, InsuranceBackup) {
  const std::string old_backup = compressed(new_records_);
  const int steps = kill_everywhere(
      "BDY",
      [&] {
        write_file("DATA.FIL", original_);
        write_file((drive_d_ / "DATA.LZW").string(), old_backup);
      },
      [&] {
        EXPECT_EQ(read_file("DATA.FIL"), original_);
        const std::string restored = decompressed(drive_d_ / "DATA.LZW");
        EXPECT_TRUE(restored == new_records_ || restored == original_) << restored.size();
      });
  EXPECT_GE(steps, 5);  // writes, syncs and renames
  EXPECT_EQ(decompressed(drive_d_ / "DATA.LZW"), original_);
}

TEST_F(KillTest, RetrievalOfAnInsuranceBackup) {
  const std::string insurance = compressed(new_records_);
  const std::string local = compressed("an older local backup");
  const int steps = kill_everywhere(
      "CDYY",
      [&] {
        write_file("DATA.FIL", original_);
        write_file("DATA.LZW", local);
        write_file((drive_d_ / "DATA.LZW").string(), insurance);
      },
      [&] {
        const std::string data = read_file("DATA.FIL");
        EXPECT_TRUE(data == original_ || data == new_records_) << data.size();
        EXPECT_EQ(read_file((drive_d_ / "DATA.LZW").string()), insurance);
        // The local backup goes only once DATA.FIL is the retrieved one.
        if (data == original_) {
          EXPECT_EQ(read_file("DATA.LZW"), local);
        }
      });
  EXPECT_GE(steps, 5);  // writes, syncs and renames
  EXPECT_EQ(read_file("DATA.FIL"), new_records_);
  EXPECT_FALSE(exists("DATA.LZW"));
}

}  // namespace
}  // namespace zam::config::testing
