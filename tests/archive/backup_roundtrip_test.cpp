// A backup and its restore: every file back as it was, byte for byte, the
// state before the restore saved as an archive of its own, and only the
// package's own regular files ever taken.
#include <gtest/gtest.h>

#include "tests/archive/backup_fixture.hpp"

namespace zam::archive::testing {
namespace {

using RoundTripTest = BackupTest;

// Goes through two restores: the first takes the package from the changed state back to the
// original, the second uses the archive saved on the way to return to the changed state.
TEST_F(RoundTripTest, RestoreBringsEveryFileBackAndSavesTheChangedStateFirst) {
  const std::string archive = made_backup();
  ASSERT_FALSE(archive.empty());
  EXPECT_EQ(files_of(archive), original_) << "the archive holds every package file whole";
  EXPECT_EQ(members_of(archive).front().name, kManifestName) << "the manifest comes first";

  FileSet changed = full_package("second");
  // DATA.FIL goes from 300000 bytes to 1234, so the restore has to lengthen it and the undo has to
  // shorten it again, with no old tail left behind.
  changed["DATA.FIL"].resize(1234);  // a file that shrank
  changed.erase("RUNWHAT.DAT");      // and one that went away: the restore makes it again
  lay_out(changed);
  // lay_out only writes the files in the set, so erasing the name from changed does not delete the
  // file on disk.
  fs::remove("RUNWHAT.DAT");

  const RestoreResult restored = restore_backup(archive);
  ASSERT_TRUE(restored.outcome.ok()) << restored.outcome.subject << ": " << restored.outcome.reason;
  EXPECT_EQ(package_state(), original_);
  EXPECT_EQ(restored.restored.size(), kPackageFiles.size());
  EXPECT_TRUE(restored.left.empty());

  ASSERT_FALSE(restored.saved.empty()) << "the state before the restore is saved and named";
  // The save must get a name of its own; reusing the first archive's name would destroy the very
  // state being restored.
  EXPECT_NE(restored.saved, archive);
  EXPECT_EQ(files_of(restored.saved), changed) << "the saved archive holds the changed state";
  EXPECT_TRUE(verify_backup(restored.saved).outcome.ok());

  // The saved archive undoes the restore, but for the file it lacks.
  const RestoreResult undone = restore_backup(restored.saved);
  ASSERT_TRUE(undone.outcome.ok());
  // The saved archive has no RUNWHAT.DAT, so the copy made by the first restore stays in place
  // with its original bytes and is reported in left.
  changed["RUNWHAT.DAT"] = original_["RUNWHAT.DAT"];
  EXPECT_EQ(package_state(), changed);
  EXPECT_EQ(undone.left, std::vector<std::string>{"RUNWHAT.DAT"});
}

// HOST.CNF is absent when the backup is made and written afterwards. The restore must neither
// delete nor change it, while ZAM.CNF, which the archive does hold, goes back to its old bytes.
TEST_F(RoundTripTest, AFileTheArchiveLacksIsLeftAndNamed) {
  fs::remove("HOST.CNF");
  const std::string archive = made_backup();
  write_file_bytes("HOST.CNF", "SOUND = OFF\r\n");
  write_file_bytes("ZAM.CNF", "changed\r\n");

  const RestoreResult restored = restore_backup(archive);
  ASSERT_TRUE(restored.outcome.ok()) << restored.outcome.reason;
  EXPECT_EQ(read_file_bytes("HOST.CNF"), "SOUND = OFF\r\n");
  EXPECT_EQ(restored.left, std::vector<std::string>{"HOST.CNF"});
  EXPECT_EQ(read_file_bytes("ZAM.CNF"), original_["ZAM.CNF"]);
}

// Sets up two kinds of intruder: files whose names are not the package's, among them a hidden one
// resembling DATA.FIL, and package names that stand for something other than a regular file.
TEST_F(RoundTripTest, OnlyThePackagesRegularFilesAreTaken) {
  write_file_bytes("LPT1.PRN", "printout");
  write_file_bytes("notes.txt", "mine");
  write_file_bytes(".DATA.FIL.~abc123", "a temporary");
  fs::remove("HOST.CNF");
  // The link points to a real package file, so a backup that followed it would store the bytes of
  // ZAM.CNF under the name HOST.CNF and fail the comparison below.
  fs::create_symlink("ZAM.CNF", "HOST.CNF");
  fs::remove("RUNWHAT.DAT");
  fs::create_directory("RUNWHAT.DAT");

  const CreateResult made = create_backup({});
  ASSERT_TRUE(made.outcome.ok()) << made.outcome.reason;
  FileSet expected = original_;
  expected.erase("HOST.CNF");
  expected.erase("RUNWHAT.DAT");
  EXPECT_EQ(files_of(made.archive), expected);
  // Only the link and the folder are reported, in this order; the three files with foreign names
  // are left out without a mention.
  ASSERT_EQ(made.passed_over.size(), 2u) << "the link and the folder are named, not taken silently";
  EXPECT_NE(made.passed_over[0].find("HOST.CNF: a link"), std::string::npos);
  EXPECT_NE(made.passed_over[1].find("RUNWHAT.DAT"), std::string::npos);
}

// The archive must use the package's spelling while the restore writes to the spelling found on
// disk. The last check needs a file system that tells upper from lower case.
TEST_F(RoundTripTest, AFileStoredInOtherLetterCaseIsTakenUnderItsPackageName) {
  fs::rename("DATA.LZW", "data.lzw");
  const std::string archive = made_backup();
  EXPECT_EQ(files_of(archive), original_);
  write_file_bytes("data.lzw", "changed");
  ASSERT_TRUE(restore_backup(archive).outcome.ok());
  EXPECT_EQ(read_file_bytes("data.lzw"), original_["DATA.LZW"]) << "the file is replaced where it is";
  EXPECT_FALSE(fs::exists("DATA.LZW")) << "and no second spelling is made";
}

TEST_F(RoundTripTest, RestoreIntoAnEmptyPackageSavesNothingFirst) {
  const std::string archive = made_backup();
  // The copy lies beside the scratch package, because the backups folder is removed before the
  // restore. Its name comes from the scratch folder's own.
  const fs::path kept = package_.dir().parent_path() / (package_.dir().filename().string() + ".kept");
  fs::copy_file(archive, kept);
  // CNFZAM10.EXE is not among these files and stays, so the emptied directory still counts as a
  // package and the restore is not refused.
  for (const auto& [name, bytes] : original_) fs::remove(name);
  fs::remove_all("backups");

  const RestoreResult restored = restore_backup(kept.string());
  // Removed before the assertions, since a failed ASSERT leaves the test at once and would leave
  // the copy behind.
  fs::remove(kept);
  ASSERT_TRUE(restored.outcome.ok()) << restored.outcome.reason;
  EXPECT_TRUE(restored.saved.empty());
  EXPECT_EQ(package_state(), original_);
}

// The destination is tried while the package is still complete, so that fault can only come from
// the folder. The second call uses the default folder with every package file gone.
TEST_F(RoundTripTest, CreateRefusesADirectoryWithNoPackageFileAndAMissingDestination) {
  CreateOptions elsewhere;
  elsewhere.destination = "no-such-folder";
  const CreateResult missing = create_backup(elsewhere);
  EXPECT_EQ(missing.outcome.fault, Fault::kDestination) << "a DEST that is not there is not made";
  EXPECT_FALSE(fs::exists("no-such-folder"));

  for (const auto& [name, bytes] : original_) fs::remove(name);
  const CreateResult empty = create_backup({});
  EXPECT_EQ(empty.outcome.fault, Fault::kPackageFile);
  EXPECT_TRUE(empty.archive.empty());
}

TEST_F(RoundTripTest, ADirectoryThatIsNoPackageIsRefused) {
  // The archive has to be made while CNFZAM10.EXE is still there, as a backup is refused without
  // it.
  const std::string archive = made_backup();
  fs::remove("CNFZAM10.EXE");
  // Makes the package differ from the archive, so a restore that went ahead in spite of the fault
  // would show in package_state.
  write_file_bytes("ZAM.CNF", "changed\r\n");
  const FileSet before = package_state();
  EXPECT_EQ(create_backup({}).outcome.fault, Fault::kNotPackage);
  const RestoreResult restored = restore_backup(archive);
  EXPECT_EQ(restored.outcome.fault, Fault::kNotPackage)
      << "a restore in the wrong folder would scatter files there";
  EXPECT_EQ(package_state(), before);
  // Only the first archive is there: the refused restore did not save the present state first, and
  // the refused backup left no temporary.
  EXPECT_EQ(names_in("backups"), std::vector<std::string>{fs::path(archive).filename().string()});
}

TEST_F(RoundTripTest, ListShowsTheArchivesNewestFirstWithTheirFileCounts) {
  const ListResult none = list_backups("");
  EXPECT_TRUE(none.outcome.ok()) << "a package never backed up has nothing to list: " << none.outcome.reason;
  EXPECT_TRUE(none.archives.empty());
  const std::string first = made_backup();
  // One file fewer gives the second archive a different count, so the two can be told apart by
  // count as well as by path.
  fs::remove("DYN.CNF");
  const std::string second = made_backup();
  // The name has the form of a backup but the content is plain text. The expected time, 2000-01-01
  // 00:00:00, matches the digits of the name, and that date puts it last in the list.
  write_file_bytes("backups/zam-20000101-000000.tar.zst", "not an archive");

  const ListResult listed = list_backups("");
  ASSERT_TRUE(listed.outcome.ok());
  ASSERT_EQ(listed.archives.size(), 3u);
  EXPECT_EQ(listed.archives[0].path, second);
  EXPECT_EQ(listed.archives[0].files, static_cast<int>(kPackageFiles.size()) - 1);
  EXPECT_EQ(listed.archives[1].path, first);
  EXPECT_EQ(listed.archives[1].files, static_cast<int>(kPackageFiles.size()));
  EXPECT_EQ(listed.archives[1].size, fs::file_size(first));
  EXPECT_EQ(listed.archives[2].files, -1) << "an unreadable archive is listed without a count";
  EXPECT_EQ(listed.archives[2].time, "2000-01-01 00:00:00");
}

TEST_F(RoundTripTest, ProgressCountsEveryPhaseUpToTheWholePackage) {
  // Collects what the callback reports. A phase seen for the first time starts at 0 in the map, so
  // its first report cannot count as a step backwards.
  struct Seen {
    std::map<std::string, std::uint64_t> last;
    std::uint64_t total = 0;
    bool backwards = false;
  } seen;
  CreateOptions options;
  options.progress =
      Progress{[](void* context, std::string_view phase, std::uint64_t done, std::uint64_t total) {
                 auto& s = *static_cast<Seen*>(context);
                 std::uint64_t& last = s.last[std::string(phase)];
                 s.backwards = s.backwards || done < last || done > total;
                 last = done;
                 s.total = total;
               },
               &seen};
  ASSERT_TRUE(create_backup(options).outcome.ok());
  std::uint64_t package_bytes = 0;
  for (const auto& [name, bytes] : original_) package_bytes += bytes.size();
  EXPECT_EQ(seen.total, package_bytes);
  EXPECT_FALSE(seen.backwards);
  // Each phase must end at the full byte count by itself. A phase that never reported would read
  // as 0 here and fail.
  for (const char* phase : {"reading", "writing", "checking"})
    EXPECT_EQ(seen.last[phase], package_bytes) << phase;
}

}  // namespace
}  // namespace zam::archive::testing
