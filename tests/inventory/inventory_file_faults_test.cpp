// Saving INVNTORY.DAT under faults: a kill or an error at any write, sync or
// rename leaves the old list or the new one whole, and the next start of
// ZAMTWO leaves no temporary file; a device in the file's place is refused
// and stays a device.
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "fileservices/fault_injection.hpp"
#include "fileservices/package_files.hpp"
#include "inventory/inventory_file.hpp"
#include "inventory/startup.hpp"
#include "tests/inventory/inventory_data_fixture.hpp"
#include "tests/support/fault_child.hpp"

namespace zam::inventory::data_testing {
namespace {

namespace fs = std::filesystem;
using files::faults::Action;
using files::faults::Step;

class InventorySaveUnderFaults : public InventoryDataTest {
 protected:
  void SetUp() override {
    InventoryDataTest::SetUp();
    for (int line = 1; line <= 40; ++line) describe(line, "old item " + std::to_string(line));
    old_ =
        std::string(reinterpret_cast<const char*>(encode_inventory_file(inventory_list()).data()), 40 * 44);
    for (int line = 1; line <= 60; ++line) describe(line, "new item " + std::to_string(line));
    const std::vector<std::uint8_t> bytes = encode_inventory_file(inventory_list());
    new_ = std::string(bytes.begin(), bytes.end());
  }
  void expect_whole_and_alone() {
    const std::string now = read_file("INVNTORY.DAT");
    EXPECT_TRUE(now == old_ || now == new_) << now.size() << " bytes";
    files::tidy_package_files();
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_)) ++entries;
    EXPECT_EQ(entries, 1u);
  }
  std::string old_, new_;
};

TEST_F(InventorySaveUnderFaults, AKillOrAnErrorAtAnyStepLeavesTheOldListOrTheNewOne) {
  const int steps = test_support::steps_in_child(Step::kAny, [] { SAVE_INVENTORY(); });
  ASSERT_GE(steps, 3);  // write, sync, rename (and the directory's sync)
  for (int n = 1; n <= steps; ++n) {
    SCOPED_TRACE("step " + std::to_string(n));
    write_file("INVNTORY.DAT", old_);
    EXPECT_EQ(test_support::run_in_child({Step::kAny, n, Action::kKill}, [] { SAVE_INVENTORY(); }).signal,
              SIGKILL);
    expect_whole_and_alone();
    write_file("INVNTORY.DAT", old_);
    files::faults::arm({Step::kAny, n, Action::kFail, ENOSPC});
    const int status = SAVE_INVENTORY();
    files::faults::disarm();
    // Only the directory's sync comes after the rename: the new list is then
    // in place and reported so; any earlier failure keeps the old one.
    if (n == steps) {
      EXPECT_EQ(status, files::kOk);
      EXPECT_EQ(read_file("INVNTORY.DAT"), new_);
    } else {
      EXPECT_NE(status, files::kOk);
      EXPECT_EQ(read_file("INVNTORY.DAT"), old_);
    }
    expect_whole_and_alone();
  }
}

TEST_F(InventorySaveUnderFaults, ALinkToADeviceIsRefusedAndStaysADevice) {
  if (::mknod("ZERO", S_IFCHR | 0666, ::makedev(1, 5)) != 0)
    GTEST_SKIP() << "making a device node needs the superuser";
  fs::create_symlink("ZERO", dir_ / "INVNTORY.DAT");
  EXPECT_EQ(SAVE_INVENTORY(), files::kAccessDenied);
  struct stat info {};
  ASSERT_EQ(::stat("ZERO", &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
  EXPECT_EQ(LOAD_INVENTORY(), files::kAccessDenied);  // and it is not read for ever either
}

// A directory that refuses new files, holding a list the user may write: the
// list is rewritten in place (as an ordinary user; the superuser may create
// files anywhere).
TEST_F(InventorySaveUnderFaults, WhereTheDirectoryRefusesNewFilesTheListIsRewrittenInPlace) {
  write_file("INVNTORY.DAT", old_);
  ASSERT_TRUE(test_support::give_to_ordinary_user("INVNTORY.DAT"));
  ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
  const int status =
      test_support::run_as_ordinary_user([] { return SAVE_INVENTORY() == files::kOk ? 0 : 1; });
  ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(read_file("INVNTORY.DAT"), new_);
}

// A run killed in the middle of its save leaves a temporary file; ZAMTWO's
// next start removes it before anything else.
TEST_F(InventorySaveUnderFaults, TheNextStartRemovesWhatAKilledSaveLeft) {
  write_file("INVNTORY.DAT", old_);
  test_support::run_in_child({Step::kSync, 1, Action::kKill}, [] { SAVE_INVENTORY(); });
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_)) ++entries;
  ASSERT_EQ(entries, 2u);
  write_file("RUNWHAT.DAT", "SOMETHING\r\n");  // a request that only hands over
  RUN_ZAMTWO();
  EXPECT_EQ(read_file("INVNTORY.DAT"), old_);
  entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_)) ++entries;
  EXPECT_EQ(entries, 1u);
}

}  // namespace
}  // namespace zam::inventory::data_testing
