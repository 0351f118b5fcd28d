// Keeping the newest N archives (and never touching a file that is not one
// of ours), and backups refused while another program holds the package.
#include <gtest/gtest.h>

#include "tests/archive/backup_fixture.hpp"

namespace zam::archive::testing {
namespace {

// Makes backups into a folder that already holds files of other kinds and checks which archives
// are pruned, and that nothing is made or restored while the package is locked. SetUp fills dest
// with near misses and records their names in foreign_; ours() then reports whatever else is in
// the folder. A test therefore sees every archive added since SetUp, including any that should
// have been pruned. The package is the one in the current directory, so a test that changes
// directory has to come back before it uses create_in_dest.
class RotationTest : public BackupTest {
 protected:
  void SetUp() override {
    BackupTest::SetUp();
    fs::create_directory("dest");
    // Files in DEST that are not ours, some with names much like ours.
    write_file_bytes("dest/notes.txt", "mine");
    write_file_bytes("dest/zam-20000101-000000.tar.zst.part", "partial download");
    write_file_bytes("dest/zam-2000.tar.zst", "short name");
    write_file_bytes("dest/zam-20000101-000000.tar.xz", "other suffix");
    write_file_bytes("dest/zam-20000101-000000-01.tar.zst", "sequence with a leading zero");
    write_file_bytes("dest/ZAM-20000101-000000.tar.zst", "other case");
    // This folder and the link below have names that fit an archive's; only their type tells them
    // apart.
    fs::create_directory("dest/zam-19990101-000000.tar.gz");
    fs::create_symlink("notes.txt", "dest/zam-19980101-000000.tar.zst");
    foreign_ = names_in("dest");
  }

  CreateResult create_in_dest(int keep) {
    CreateOptions options;
    // The trailing slash must not show up doubled in the reported path, because the tests compare
    // it with names built as "dest/" plus the file name.
    options.destination = "dest/";
    options.keep = keep;
    return create_backup(options);
  }

  std::vector<std::string> ours() const {
    std::vector<std::string> names;
    for (const std::string& name : names_in("dest")) {
      if (std::find(foreign_.begin(), foreign_.end(), name) == foreign_.end())
        names.push_back("dest/" + name);
    }
    return names;
  }

  std::vector<std::string> foreign_;
};

TEST_F(RotationTest, KeepThreeOverSixArchivesLeavesTheNewestThreeAndNoForeignFileTouched) {
  std::vector<std::string> made;
  std::vector<std::string> removed;
  for (int i = 0; i < 6; ++i) {
    write_file_bytes("ZAM.CNF", "state " + std::to_string(i) + "\r\n");
    const CreateResult result = create_in_dest(3);
    ASSERT_TRUE(result.outcome.ok()) << result.outcome.reason;
    made.push_back(result.archive);
    // Gathers the removals of all runs in order. With keep at 3 the first three runs remove
    // nothing, and runs four to six remove made[0], made[1] and made[2].
    removed.insert(removed.end(), result.removed.begin(), result.removed.end());
  }
  std::vector<std::string> newest(made.end() - 3, made.end());
  // Name order is not the order of making. Archives of the same second get a suffix, and "-2.tar"
  // sorts before ".tar" because '-' comes before '.'.
  std::sort(newest.begin(), newest.end());
  EXPECT_EQ(ours(), newest);
  EXPECT_EQ(removed, std::vector<std::string>(made.begin(), made.begin() + 3)) << "oldest first, one a run";
  for (const std::string& name : foreign_)
    EXPECT_TRUE(fs::exists(fs::symlink_status("dest/" + name))) << name;
  EXPECT_EQ(read_file_bytes("dest/notes.txt"), "mine");

  const ListResult listed = list_backups("dest");
  ASSERT_EQ(listed.archives.size(), 3u);
  // The list runs from newest to oldest, so index 0 is the sixth archive made and index 2 the
  // fourth.
  EXPECT_EQ(listed.archives[0].path, made[5]);
  EXPECT_EQ(listed.archives[2].path, made[3]);
}

TEST_F(RotationTest, OlderArchivesGoByTheTimeInTheirNamesAndTheNewOneAlwaysStays) {
  // The files below are copies of a real archive of this package, as pruning passes over other
  // packages' archives. Only their names give them different ages.
  const std::string real = made_backup();
  for (const char* name :
       {"zam-20100101-000000.tar.zst", "zam-20200101-000000.tar.gz", "zam-20200101-000000-2.tar.zst",
        "zam-20200101-000000-10.tar.zst", "zam-99991231-235959.tar.zst"}) {
    fs::copy_file(real, fs::path("dest") / name);
  }
  // The last is from a clock that was wrong: newer by name than today's.
  const CreateResult result = create_in_dest(2);
  ASSERT_TRUE(result.outcome.ok()) << result.outcome.reason;
  // Five copies and the new archive make six, so keeping two removes four. The new one is second
  // by name, after the one dated 9999.
  EXPECT_EQ(ours(), (std::vector<std::string>{result.archive, "dest/zam-99991231-235959.tar.zst"}));
  // Sequence numbers count as numbers: -2 goes before -10, although plain text order would put -10
  // first.
  EXPECT_EQ(result.removed,
            (std::vector<std::string>{"dest/zam-20100101-000000.tar.zst", "dest/zam-20200101-000000.tar.gz",
                                      "dest/zam-20200101-000000-2.tar.zst",
                                      "dest/zam-20200101-000000-10.tar.zst"}));
}

// A folder several machines back up to: --keep prunes the archives of the
// package it backs up, never another package's.
TEST_F(RotationTest, KeepPrunesOnlyThisPackagesArchivesInASharedFolder) {
  const fs::path here = fs::current_path();
  // Absolute, because the working directory changes below and a relative dest would then point
  // into other-shop.
  const fs::path dest = here / "dest";
  fs::create_directory("other-shop");
  fs::current_path("other-shop");
  lay_out(full_package("other"));
  fs::create_symlink("cnfzam10", "CNFZAM10.EXE");
  CreateOptions other;
  other.destination = dest.string();
  std::vector<std::string> theirs;
  for (int i = 0; i < 2; ++i) {
    const CreateResult made = create_backup(other);
    ASSERT_TRUE(made.outcome.ok()) << made.outcome.reason;
    theirs.push_back(fs::path(made.archive).filename().string());
  }
  fs::current_path(here);

  const std::string first = create_in_dest(1).archive;
  const CreateResult second = create_in_dest(1);
  ASSERT_TRUE(second.outcome.ok()) << second.outcome.reason;
  // The folder holds four archives at this point, two of each package. Counting them all against a
  // keep of 1 would have removed three.
  EXPECT_EQ(second.removed, std::vector<std::string>{first});
  for (const std::string& name : theirs)
    EXPECT_TRUE(fs::exists(dest / name)) << name << " of another package";
}

TEST_F(RotationTest, BackupsAreRefusedWhileAnotherProgramHoldsThePackage) {
  // Made before the lock is taken, since a backup is refused once it is held.
  const std::string archive = made_backup();
  write_file_bytes("ZAM.CNF", "changed\r\n");
  const FileSet before = package_state();
  const std::vector<std::string> backups = names_in("backups");

  LockHolder cnfzam10("CNFZAM10");
  // If the lock were not really held, the refusals below would prove nothing.
  ASSERT_TRUE(cnfzam10.holding());
  const CreateResult created = create_in_dest(1);
  EXPECT_EQ(created.outcome.fault, Fault::kInUse);
  EXPECT_NE(created.outcome.reason.find("is in use by CNFZAM10"), std::string::npos)
      << created.outcome.reason;
  EXPECT_TRUE(created.archive.empty());
  EXPECT_EQ(ours(), std::vector<std::string>{});

  const RestoreResult restored = restore_backup(archive);
  EXPECT_EQ(restored.outcome.fault, Fault::kInUse);
  EXPECT_NE(restored.outcome.reason.find("is in use by CNFZAM10"), std::string::npos);
  EXPECT_TRUE(restored.saved.empty());
  EXPECT_EQ(package_state(), before);
  EXPECT_EQ(names_in("backups"), backups);
  EXPECT_TRUE(verify_backup(archive).outcome.ok()) << "verify needs no lock";
}

}  // namespace
}  // namespace zam::archive::testing
