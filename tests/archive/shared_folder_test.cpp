// Backups of several packages into one folder (a share that several shop
// machines back up to): an archive another run made under the name this one
// chose, between the choice and the rename, is never written over.
#include <dirent.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

#include "fileservices/fault_injection.hpp"
#include "tests/archive/backup_fixture.hpp"

namespace zam::archive::testing {
namespace {

constexpr const char* kOtherArchive = "another machine's archive";

// Called just before the archive's rename: gives its final name to a file of
// "another run" (the name of the hidden temporary without its dot and tail).
void take_the_chosen_name(int) {
  DIR* dir = ::opendir("backups");
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    const std::size_t tail = name.rfind(".~");
    if (name.front() != '.' || tail == std::string::npos || tail < 2) continue;
    write_file_bytes(fs::path("backups") / name.substr(1, tail - 1), kOtherArchive);
  }
  ::closedir(dir);
}

TEST_F(BackupTest, AnArchiveMadeMeanwhileUnderTheChosenNameIsKeptAndTheNextNameTaken) {
  fs::create_directory("backups");
  struct sigaction action {};
  action.sa_handler = take_the_chosen_name;
  struct sigaction before {};
  ASSERT_EQ(::sigaction(SIGUSR1, &action, &before), 0);
  files::faults::Plan plan;
  plan.step = files::faults::Step::kRename;
  plan.action = files::faults::Action::kSignal;
  plan.signal = SIGUSR1;
  files::faults::arm(plan);
  const CreateResult made = create_backup({});
  files::faults::disarm();
  ::sigaction(SIGUSR1, &before, nullptr);

  ASSERT_TRUE(made.outcome.ok()) << made.outcome.reason;
  const std::vector<std::string> names = names_in("backups");
  ASSERT_EQ(names.size(), 2u) << "the other run's archive and this one's, nothing hidden";
  const std::string ours = fs::path(made.archive).filename().string();
  EXPECT_NE(ours.find("-2.tar."), std::string::npos) << ours << ": the next name of the second";
  const std::string other = names.front() == ours ? names.back() : names.front();
  EXPECT_TRUE(read_file_bytes(fs::path("backups") / other) == kOtherArchive) << other << " was written over";
  EXPECT_TRUE(verify_backup(made.archive).outcome.ok());
}

}  // namespace
}  // namespace zam::archive::testing
