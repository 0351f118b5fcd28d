// The program killed (SIGKILL, so nothing of its own runs) before each step of
// each backup job that changes a file: every time DATA.FIL is the old file or
// the new one, whole, and the last good backup still decompresses. A run of
// the same job afterwards ends with no work file left from the killed one.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "backup_fixture.hpp"

namespace zam::config::testing {
namespace {

int g_kill_at = 0;
int g_steps = 0;

bool kill_at_step(std::string_view) {
  if (++g_steps == g_kill_at) ::raise(SIGKILL);
  return true;
}

class KillTest : public BackupTest {
 protected:
  // Runs the job typed in a child process killed before step n; true when
  // it was killed, false when the job ended before reaching that step.
  bool run_killed_at(int n, const std::string& typed) {
    const pid_t child = ::fork();
    if (child == 0) {
      g_kill_at = n;
      g_steps = 0;
      set_backup_step_hook(&kill_at_step);
      type(typed);
      try {
        BACKUP_SCREEN();
      } catch (const headless::ScriptExhausted&) {  // at the job's last key
      }
      ::_exit(0);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) || (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) << status;
    return WIFSIGNALED(status);
  }

  static void clear(const fs::path& dir) {
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
  }

  // Kills the job at every step in turn; check runs after each kill. The
  // count of steps reached is returned.
  template <typename Prepare, typename Check>
  int kill_everywhere(const std::string& typed, Prepare prepare, Check check) {
    int n = 1;
    for (;; ++n) {
      SCOPED_TRACE("killed before step " + std::to_string(n));
      clear(dir_);
      clear(drive_d_);
      prepare();
      if (!run_killed_at(n, typed)) break;
      check();
      if (::testing::Test::HasFailure()) break;
      // The next run of the job finishes and leaves nothing of the killed one.
      platform::reset_screen();
      type(typed);
      EXPECT_THROW(BACKUP_SCREEN(), headless::ScriptExhausted);
      for (const fs::path& dir : {dir_, drive_d_}) {
        for (const std::string& name : names_in(dir)) {
          EXPECT_TRUE(name == "DATA.FIL" || name == "DATA.LZW") << dir << ": " << name;
        }
      }
    }
    return n - 1;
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
  EXPECT_GE(steps, 4);  // writes, a commit and a rename at the least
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
  EXPECT_GE(steps, 4);  // writes, a commit and a rename at the least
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
  EXPECT_GE(steps, 4);  // writes, a commit and a rename at the least
  EXPECT_EQ(read_file("DATA.FIL"), new_records_);
  EXPECT_FALSE(exists("DATA.LZW"));
}

}  // namespace
}  // namespace zam::config::testing
