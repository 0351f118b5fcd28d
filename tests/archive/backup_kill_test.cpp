// A backup or a restore stopped at any write, sync or rename, by a kill or
// by a failing disk: no half archive ever stands under a final name, the
// package is untouched by a backup, and a restore leaves the package all
// old or all new (once the next program's start has finished what a kill
// between the renames left).
#include <gtest/gtest.h>
#include <unistd.h>

#include "fileservices/fault_injection.hpp"
#include "fileservices/package_files.hpp"
#include "tests/archive/backup_fixture.hpp"
#include "tests/support/fault_child.hpp"

namespace zam::archive::testing {
namespace {

using files::faults::Action;
using files::faults::Plan;
using files::faults::Step;
using test_support::run_in_child;
using test_support::steps_in_child;

constexpr int kJobFailed = 3;

class BackupKillTest : public BackupTest {
 protected:
  // The archives under final names in backups/ that were not there before
  // must be whole; hidden temporaries may stay until the next backup.
  void expect_only_whole_archives(const std::vector<std::string>& before, const std::string& when) {
    for (const std::string& name : names_in("backups")) {
      if (name.front() == '.' || std::find(before.begin(), before.end(), name) != before.end()) continue;
      const VerifyResult verified = verify_backup("backups/" + name);
      EXPECT_TRUE(verified.outcome.ok())
          << when << ": a half archive named " << name << ": " << verified.outcome.reason;
      fs::remove("backups/" + name);
    }
  }

  void remove_hidden_temps() {
    for (const std::string& name : names_in("backups")) {
      if (name.front() == '.') fs::remove("backups/" + name);
    }
  }
};

void create_then_end() {
  ::_exit(create_backup({}).outcome.ok() ? 0 : kJobFailed);
}

void create_only() {
  create_backup({});
}

TEST_F(BackupKillTest, CreateStoppedAtEveryStepLeavesNoHalfArchiveAndThePackageUntouched) {
  fs::create_directory("backups");
  const int steps = steps_in_child(Step::kAny, create_only);
  ASSERT_GE(steps, 5) << "writes, the syncs and the rename are counted";
  for (const Action action : {Action::kKill, Action::kFail}) {
    for (int step = 1; step <= steps; ++step) {
      const std::string when =
          (action == Action::kKill ? "killed at step " : "failed at step ") + std::to_string(step);
      const std::vector<std::string> before = names_in("backups");
      Plan plan;
      plan.step = Step::kAny;
      plan.nth = step;
      plan.action = action;
      plan.error = ENOSPC;
      const test_support::ChildEnd end = run_in_child(plan, create_then_end);
      if (action == Action::kKill) {
        EXPECT_EQ(end.signal, SIGKILL) << when;
      } else if (step == steps) {
        // The folder's sync after the rename: the checked archive stands
        // under its name, so it is reported made, not as a failure.
        EXPECT_TRUE(end.finished) << when << ": a made archive reported as a failure";
      } else {
        EXPECT_FALSE(end.finished) << when << ": a failure reported as success";
      }
      EXPECT_EQ(package_state(), original_) << when;
      expect_only_whole_archives(before, when);
      if (action == Action::kFail) {
        EXPECT_EQ(names_in("backups"), before) << when << ": the temporary is removed at once on failure";
      }
      remove_hidden_temps();
    }
  }
}

TEST_F(BackupKillTest, TheNextBackupRemovesATemporaryAKilledOneLeft) {
  Plan plan;
  plan.step = Step::kSync;
  plan.nth = 1;
  plan.action = Action::kKill;
  run_in_child(plan, create_then_end);
  ASSERT_EQ(names_in("backups").size(), 1u);
  ASSERT_EQ(names_in("backups").front().front(), '.') << "only the hidden temporary is left";

  const std::string archive = made_backup();
  EXPECT_EQ(names_in("backups"), std::vector<std::string>{fs::path(archive).filename().string()});
}

TEST_F(BackupKillTest, RestoreStoppedAtEveryStepLeavesThePackageAllOldOrAllNew) {
  const std::string archive = made_backup();
  const FileSet changed = full_package("changed");
  lay_out(changed);
  const auto restore_then_end = [&] { ::_exit(restore_backup(archive).outcome.ok() ? 0 : kJobFailed); };
  const int steps = steps_in_child(Step::kAny, [&] { restore_backup(archive); });
  ASSERT_GE(steps, 2 * static_cast<int>(kPackageFiles.size()));
  for (const Action action : {Action::kKill, Action::kFail}) {
    for (int step = 1; step <= steps; ++step) {
      const std::string when =
          (action == Action::kKill ? "killed at step " : "failed at step ") + std::to_string(step);
      const std::vector<std::string> before = names_in("backups");
      Plan plan;
      plan.step = Step::kAny;
      plan.nth = step;
      plan.action = action;
      const test_support::ChildEnd end = run_in_child(plan, restore_then_end);
      files::tidy_package_files();  // what the next program's start does first
      const FileSet after = package_state();
      EXPECT_TRUE(after == changed || after == original_) << when << ": the package is half old, half new";
      for (const std::string& name : names_in(".")) {
        EXPECT_TRUE(name.front() != '.' || name == files::kPackageLockFile || is_package_file(name))
            << when << ": " << name << " outlives the next start";
      }
      if (end.finished) {
        EXPECT_EQ(after, original_) << when << ": reported restored but is not";
      }
      expect_only_whole_archives(before, when);
      remove_hidden_temps();
      lay_out(changed);
    }
  }
}

}  // namespace
}  // namespace zam::archive::testing
