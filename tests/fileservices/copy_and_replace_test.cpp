// FILE_COPY and the replace-by-rename helper.
#include <sys/stat.h>
#include <utime.h>

#include <vector>

#include "tests/fileservices/fixture.hpp"

namespace zam::files {
namespace {

using testing::FileSizeLimit;
using Copy = testing::PackageDir;
using Replace = testing::PackageDir;

// Byte i is the low eight bits of i * 7 + i / 251. The first term alone repeats every 256 bytes,
// so blocks of 4096 would all look alike; the second shifts them apart. Byte 0 is 0, while byte
// 4096 is (28672 + 16) & 0xFF = 16, so a block copied twice or out of order shows in the
// comparison.
std::string pattern_bytes(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

// Sets the access and modification times alike, in whole seconds. A failed ASSERT returns from
// this helper only; the calling test records the failure and goes on.
void set_mtime(const std::filesystem::path& path, time_t when) {
  const utimbuf times{when, when};
  ASSERT_EQ(::utime(path.c_str(), &times), 0);
}

// Returns the nanoseconds as well, so that a copy whose time was cut to whole seconds can be told
// from an exact one. If stat fails, the EXPECT reports it and the zeroed struct gives time 0.
struct timespec mtime_of(const std::filesystem::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0);
  return info.st_mtim;
}

TEST_F(Copy, CopiesEverySizeAroundTheBufferAndKeepsTheTime) {
  // An empty file, a single byte, one byte either side of 4096, an exact multiple of it with no
  // short last block, and 70000 = 17 * 4096 + 368, which ends in a partial one.
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{4095}, std::size_t{4096},
                                 std::size_t{4097}, std::size_t{3 * 4096}, std::size_t{70000}}) {
    const std::string bytes = pattern_bytes(size);
    write_file(dir_ / "DATA.TMP", bytes);
    // Each round has its own time, long past. DATA.LZW is still there from the round before, so
    // neither its old time nor the present time can pass for the one copied.
    set_mtime(dir_ / "DATA.TMP", 631152000 + static_cast<time_t>(size));  // 1990
    // Preset to 99 so that the check for kOk holds only if the call really writes the status.
    int status = 99;
    FILE_COPY("DATA.TMP", "DATA.LZW", status);
    ASSERT_EQ(status, kOk) << size;
    EXPECT_EQ(read_file(dir_ / "DATA.LZW"), bytes) << size;
    const struct timespec source = mtime_of(dir_ / "DATA.TMP");
    const struct timespec copy = mtime_of(dir_ / "DATA.LZW");
    EXPECT_EQ(copy.tv_sec, source.tv_sec) << size;
    EXPECT_EQ(copy.tv_nsec, source.tv_nsec) << size;
  }
  EXPECT_EQ(entry_count(dir_), 2u);  // no temporary file left behind
}

TEST_F(Copy, ReplacesAnExistingTargetWhole) {
  write_file(dir_ / "NEW.LZW", "new backup");
  write_file(dir_ / "BACKUP.LZW", "an older and longer backup");
  int status = 99;
  // The new data has 10 bytes and the old 26. Writing over the old file without cutting it would
  // leave 16 bytes of the earlier backup at the end.
  FILE_COPY("NEW.LZW", "BACKUP.LZW", status);
  ASSERT_EQ(status, kOk);
  EXPECT_EQ(read_file(dir_ / "BACKUP.LZW"), "new backup");
}

TEST_F(Copy, CopyOntoItselfKeepsTheData) {
  write_file(dir_ / "DATA.FIL", "precious");
  int status = 99;
  // Source and target are one file here. Emptying the target before the source was read would
  // destroy the only copy.
  FILE_COPY("DATA.FIL", "DATA.FIL", status);
  EXPECT_EQ(status, kOk);
  EXPECT_EQ(read_file(dir_ / "DATA.FIL"), "precious");
}

TEST_F(Copy, Failures) {
  write_file(dir_ / "SRC.DAT", "source");
  std::filesystem::create_directory(dir_ / "SUB");
  int status = 0;
  FILE_COPY("", "X.DAT", status);
  EXPECT_EQ(status, kIncomplete);
  FILE_COPY("SRC.DAT", "", status);
  EXPECT_EQ(status, kIncomplete);
  FILE_COPY("MISSING.DAT", "X.DAT", status);  // opening the source: its own error
  EXPECT_EQ(status, kFileNotFound);
  FILE_COPY("Q:SRC.DAT", "X.DAT", status);
  EXPECT_EQ(status, kInvalidDrive);
  // A directory exists under that name but cannot be copied as a file, so the answer is access
  // denied, not file not found.
  FILE_COPY("SUB", "X.DAT", status);
  EXPECT_EQ(status, kAccessDenied);
  FILE_COPY("SRC.DAT", "NODIR\\X.DAT", status);  // creating the target: -1
  EXPECT_EQ(status, kIncomplete);
  // The unmapped letter gave kInvalidDrive as a source a few calls above. On the target side it is
  // folded into kIncomplete, like the missing directory.
  FILE_COPY("SRC.DAT", "Q:X.DAT", status);
  EXPECT_EQ(status, kIncomplete);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "X.DAT"));
}

TEST_F(Copy, AFailedWriteKeepsTheOldTarget) {
  write_file(dir_ / "BIG.DAT", pattern_bytes(10000));
  write_file(dir_ / "OLD.LZW", "the previous backup");
  int status = 0;
  {
    // The limit lies below the 10000 bytes of BIG.DAT, so the copy starts well and fails part of
    // the way. The inner block ends the life of the limit before the results are checked.
    const FileSizeLimit limit(5000);  // the target disk fills up half-way
    FILE_COPY("BIG.DAT", "OLD.LZW", status);
  }
  EXPECT_EQ(status, kIncomplete);
  EXPECT_EQ(read_file(dir_ / "OLD.LZW"), "the previous backup");
  // BIG.DAT and OLD.LZW only: the half-written copy has been removed.
  EXPECT_EQ(entry_count(dir_), 2u);
}

TEST_F(Copy, ReadOnlyTargetIsKept) {
  write_file(dir_ / "DATA.TMP", "new backup");
  write_file(dir_ / "DATA.LZW", "the backup the user protected");
  ASSERT_EQ(::chmod((dir_ / "DATA.LZW").c_str(), 0444), 0);
  int status = 0;
  // The same mode makes replace_open answer kAccessDenied in ReadOnlyTargetIsRefused; FILE_COPY
  // reports it as kIncomplete, as it does its other target failures.
  FILE_COPY("DATA.TMP", "DATA.LZW", status);  // creating the target fails: -1
  EXPECT_EQ(status, kIncomplete);
  EXPECT_EQ(read_file(dir_ / "DATA.LZW"), "the backup the user protected");
  EXPECT_EQ(entry_count(dir_), 2u);
}

TEST_F(Copy, CopiesToAMappedDrive) {
  std::filesystem::create_directory(dir_ / "floppy");
  use_host_config("DRIVE_A = floppy\n");
  write_file(dir_ / "DATA.TMP", "compressed");
  int status = 99;
  FILE_COPY("DATA.TMP", "a:DATA.LZW", status);
  ASSERT_EQ(status, kOk);
  EXPECT_EQ(read_file(dir_ / "floppy" / "DATA.LZW"), "compressed");
  // Back again through the letter, now in upper case, so the drive map is exercised for a source
  // as well as for a target.
  FILE_COPY("A:DATA.LZW", "BACK.LZW", status);
  ASSERT_EQ(status, kOk);
  EXPECT_EQ(read_file(dir_ / "BACK.LZW"), "compressed");
}

TEST_F(Replace, OldFileStaysUntilCommitAndKeepsItsMode) {
  write_file(dir_ / "ZAM.CNF", "old settings\r\n");
  std::filesystem::permissions(dir_ / "ZAM.CNF", std::filesystem::perms(0640));
  int handle = -1;
  int status = 99;
  replace_open("ZAM.CNF", handle, status);
  ASSERT_EQ(status, kOk);
  // The handle is a real file descriptor, which is why fcntl accepts it. Close-on-exec keeps a
  // program started later from inheriting the unfinished file.
  EXPECT_EQ(::fcntl(handle, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
  int count = 0;
  // The text goes to a temporary file beside the target, so a reader of ZAM.CNF sees the old
  // settings until the commit.
  FILE_WRITE_TEXT(handle, "new settings\r\n", count, status);
  ASSERT_EQ(status, kOk);
  EXPECT_EQ(read_file(dir_ / "ZAM.CNF"), "old settings\r\n");
  // The temporary file is hidden from directory searches.
  FIND_FIRST("*.*", 0, status);
  ASSERT_EQ(status, kOk);
  EXPECT_EQ(FOUND_NAME(), "ZAM.CNF");
  FIND_NEXT(status);
  EXPECT_EQ(status, kNoMoreFiles);

  replace_commit(handle, status);
  EXPECT_EQ(status, kOk);
  EXPECT_EQ(read_file(dir_ / "ZAM.CNF"), "new settings\r\n");
  EXPECT_EQ(std::filesystem::status(dir_ / "ZAM.CNF").permissions(), std::filesystem::perms(0640));
  EXPECT_EQ(entry_count(dir_), 1u);
  // The first commit used the handle up, so a second one finds no replacement to finish and
  // changes nothing.
  replace_commit(handle, status);  // already done
  EXPECT_EQ(status, kInvalidHandle);
}

TEST_F(Replace, AbandonKeepsTheOldFileAndLeavesNothing) {
  write_file(dir_ / "MORETAX.DAT", "old");
  int handle = -1;
  int status = 99;
  replace_open("MORETAX.DAT", handle, status);
  ASSERT_EQ(status, kOk);
  int count = 0;
  FILE_WRITE_TEXT(handle, "half", count, status);
  replace_abandon(handle);
  EXPECT_EQ(read_file(dir_ / "MORETAX.DAT"), "old");
  EXPECT_EQ(entry_count(dir_), 1u);
}

TEST_F(Replace, AFailedWriteIsNeverCommitted) {
  write_file(dir_ / "INVNTORY.DAT", "the old list");
  int handle = -1;
  int status = 99;
  replace_open("INVNTORY.DAT", handle, status);
  ASSERT_EQ(status, kOk);
  std::int64_t done = 0;
  {
    const FileSizeLimit limit(100);
    // 440 bytes against a limit of 100: the write stops short, done tells how many bytes went out,
    // and the status is kIncomplete.
    const std::string records(44 * 10, 'R');
    FILE_WRITE_BLOCK(handle, records.data(), static_cast<std::int64_t>(records.size()), done, status);
  }
  EXPECT_EQ(status, kIncomplete);
  EXPECT_EQ(done, 100);
  // The failure is remembered with the open replacement, not in the caller's status variable.
  // Commit therefore refuses, keeps the old list and removes the temporary file.
  replace_commit(handle, status);  // the caller ignored the failure: still refused
  EXPECT_EQ(status, kIncomplete);
  EXPECT_EQ(read_file(dir_ / "INVNTORY.DAT"), "the old list");
  EXPECT_EQ(entry_count(dir_), 1u);
}

TEST_F(Replace, NewFileAndErrors) {
  int handle = -1;
  int status = 99;
  replace_open("FRESH.DAT", handle, status);
  ASSERT_EQ(status, kOk);
  int count = 0;
  FILE_WRITE_TEXT(handle, "first", count, status);
  FILE_CLOSE(handle);  // closing finishes the replacement as well
  EXPECT_EQ(read_file(dir_ / "FRESH.DAT"), "first");

  // Unlike FILE_COPY, replace_open gives the specific reason: a missing directory, an unknown
  // drive and a directory in the target's place each have their own code.
  replace_open("NODIR\\X.DAT", handle, status);
  EXPECT_EQ(status, kPathNotFound);
  replace_open("Q:X.DAT", handle, status);
  EXPECT_EQ(status, kInvalidDrive);
  std::filesystem::create_directory(dir_ / "SUB");
  replace_open("SUB", handle, status);
  EXPECT_EQ(status, kAccessDenied);
  // A number that no replacement was opened under.
  replace_commit(12345, status);
  EXPECT_EQ(status, kInvalidHandle);
}

// A file the user made read-only is refused as a DOS create of it would be:
// 5 access denied, the old file kept and no temporary file made. The mode
// bits decide even for the superuser; a link to such a file is refused too.
TEST_F(Replace, ReadOnlyTargetIsRefused) {
  write_file(dir_ / "ZAM.CNF", "kept settings");
  ASSERT_EQ(::chmod((dir_ / "ZAM.CNF").c_str(), 0444), 0);
  std::filesystem::create_symlink("ZAM.CNF", dir_ / "LINK.CNF");
  // The lower-case name has to find the existing ZAM.CNF. Taken as a new name it would get past
  // the read-only check and leave a second file beside the protected one.
  for (const char* name : {"ZAM.CNF", "zam.cnf", "LINK.CNF"}) {
    int handle = -1;
    int status = 99;
    replace_open(name, handle, status);
    EXPECT_EQ(status, kAccessDenied) << name;
    EXPECT_EQ(handle, -1) << name;
  }
  EXPECT_EQ(read_file(dir_ / "ZAM.CNF"), "kept settings");
  EXPECT_EQ(entry_count(dir_), 2u);

  // Writable again, it is replaced; the superuser needs only some write bit
  // (the owner's, the group's or others').
  std::vector<mode_t> writable = {0644};
  // 0464 lets only the group write and 0446 only others. An ordinary owner is judged by the
  // owner's bits and would be refused with either, so these modes are tried as superuser alone.
  if (::geteuid() == 0) writable.insert(writable.end(), {0464, 0446});
  for (const mode_t mode : writable) {
    ASSERT_EQ(::chmod((dir_ / "ZAM.CNF").c_str(), mode), 0);
    int handle = -1;
    int status = 99;
    replace_open("ZAM.CNF", handle, status);
    ASSERT_EQ(status, kOk) << mode;
    int count = 0;
    FILE_WRITE_TEXT(handle, "new", count, status);
    replace_commit(handle, status);
    EXPECT_EQ(status, kOk) << mode;
    EXPECT_EQ(read_file(dir_ / "ZAM.CNF"), "new") << mode;
    EXPECT_EQ(std::filesystem::status(dir_ / "ZAM.CNF").permissions(), std::filesystem::perms(mode));
  }
  EXPECT_EQ(entry_count(dir_), 2u);
}

// Without the superuser's rights, write permission of the file and of its
// directory decide as well.
TEST_F(Replace, UnwritableFileOrDirectoryIsRefusedForAUser) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser may write any file and directory";
  write_file(dir_ / "MORETAX.DAT", "old rates");
  ASSERT_EQ(::chmod((dir_ / "MORETAX.DAT").c_str(), 0466), 0);  // others may, its owner may not
  int handle = -1;
  int status = 99;
  replace_open("MORETAX.DAT", handle, status);
  EXPECT_EQ(status, kAccessDenied);
  ASSERT_EQ(::chmod((dir_ / "MORETAX.DAT").c_str(), 0644), 0);
  // The file itself is writable again, but a replacement needs a new entry in the directory and a
  // rename there, which 0555 forbids. A name that does not exist yet fails for the same reason.
  ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
  replace_open("MORETAX.DAT", handle, status);
  EXPECT_EQ(status, kAccessDenied);
  replace_open("NEW.DAT", handle, status);
  EXPECT_EQ(status, kAccessDenied);
  // Gives the directory its write permission back; without it an ordinary user could not remove
  // the entries in it afterwards.
  ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
  EXPECT_EQ(read_file(dir_ / "MORETAX.DAT"), "old rates");
  EXPECT_EQ(entry_count(dir_), 1u);
}

// Opening a replacement clears away abandoned temporary files of the same target. The two planted
// names differ only after the tilde: a1b2c3 is taken for a leftover, while keep is left alone.
// Temporary files still in use must survive the clearing too.
TEST_F(Replace, LeftoversOfACrashAreRemovedButPendingOnesKept) {
  write_file(dir_ / ".ZAM.CNF.~a1b2c3", "from a crashed run");
  write_file(dir_ / ".ZAM.CNF.~keep", "not one of ours");
  int pending = -1;
  int status = 99;
  replace_open("MORETAX.DAT", pending, status);
  ASSERT_EQ(status, kOk);
  int handle = -1;
  replace_open("ZAM.CNF", handle, status);
  ASSERT_EQ(status, kOk);
  EXPECT_FALSE(std::filesystem::exists(dir_ / ".ZAM.CNF.~a1b2c3"));
  EXPECT_TRUE(std::filesystem::exists(dir_ / ".ZAM.CNF.~keep"));
  int again = -1;
  // Two replacements of one target are now open. Had this call removed the first one's temporary
  // file as a leftover, the commit of handle below would have nothing to rename.
  replace_open("ZAM.CNF", again, status);  // a second replacement leaves the first one's file alone
  ASSERT_EQ(status, kOk);
  int count = 0;
  FILE_WRITE_TEXT(handle, "first", count, status);
  replace_commit(handle, status);
  EXPECT_EQ(status, kOk);
  EXPECT_EQ(read_file(dir_ / "ZAM.CNF"), "first");
  replace_abandon(again);
  replace_abandon(pending);
  // MORETAX.DAT never existed before its replacement was opened, so abandoning that leaves no
  // entry at all.
  EXPECT_EQ(entry_count(dir_), 2u);  // ZAM.CNF and the foreign file
}

TEST_F(Replace, CloseAllCommitsPendingAndClosesTheRest) {
  write_file(dir_ / "ZAM.CNF", "old");
  int cnf = -1;
  int other = -1;
  int status = 99;
  replace_open("ZAM.CNF", cnf, status);
  ASSERT_EQ(status, kOk);
  int count = 0;
  FILE_WRITE_TEXT(cnf, "kept open until hand-over", count, status);
  FILE_CREATE("RUNWHAT.DAT", 0, other, status);
  ASSERT_EQ(status, kOk);
  EXPECT_EQ(read_file(dir_ / "ZAM.CNF"), "old");

  // An open replacement is committed here, not abandoned, while the plain handle from FILE_CREATE
  // is just closed. The write below proves that by failing with kInvalidHandle.
  close_all_files(status);
  EXPECT_EQ(status, kOk);
  EXPECT_EQ(read_file(dir_ / "ZAM.CNF"), "kept open until hand-over");
  FILE_WRITE_TEXT(other, "x", count, status);
  EXPECT_EQ(status, kInvalidHandle);
  close_all_files(status);  // nothing left: still fine
  EXPECT_EQ(status, kOk);
}

TEST_F(Replace, ReplacesTheFileALinkNames) {
  std::filesystem::create_directory(dir_ / "real");
  write_file(dir_ / "real" / "ZAM.CNF", "old");
  std::filesystem::create_symlink("real/ZAM.CNF", dir_ / "ZAM.CNF");
  int handle = -1;
  int status = 99;
  replace_open("ZAM.CNF", handle, status);
  ASSERT_EQ(status, kOk);
  int count = 0;
  FILE_WRITE_TEXT(handle, "new", count, status);
  replace_commit(handle, status);
  ASSERT_EQ(status, kOk);
  // The link is followed before the replacement is made. A rename onto the link's own name would
  // turn it into a regular file and leave real/ZAM.CNF with the old text.
  EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "ZAM.CNF"));
  EXPECT_EQ(read_file(dir_ / "real" / "ZAM.CNF"), "new");
}

}  // namespace
}  // namespace zam::files
