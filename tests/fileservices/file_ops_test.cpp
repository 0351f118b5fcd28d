// Create, open, read, write, commit, close, delete, exists and rename.
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <functional>

#include "tests/fileservices/fixture.hpp"

namespace zam::files {
namespace {

using testing::FileSizeLimit;
using Files = testing::PackageDir;

// Runs the library's file calls in a scratch directory that stands for drive C, and checks both
// what each call hands back and what is then on the disk. Results come back through reference
// arguments, which many tests preset to odd values such as 99 so that an untouched one shows. A
// handle goes from FILE_CREATE or FILE_OPEN through the read, write and commit calls and ends at
// FILE_CLOSE. Tables of lambdas cover the single failing calls; the other tests are sequences in
// which later steps often rely on files left by earlier ones.
TEST_F(Files, CreateWriteCloseThenOpenAndReadBack) {
  int handle = -1;
  int status = 99;
  FILE_CREATE("NEW.DAT", kAttrNormal, handle, status);
  ASSERT_EQ(status, kOk);
  int count = 0;
  FILE_WRITE_TEXT(handle, "HELLO\r\n", count, status);
  EXPECT_EQ(status, kOk);
  EXPECT_EQ(count, 7);
  FILE_COMMIT(handle, status);
  EXPECT_EQ(status, kOk);
  FILE_CLOSE(handle);
  EXPECT_EQ(read_file(dir_ / "NEW.DAT"), "HELLO\r\n");
  EXPECT_NE(::fcntl(handle, F_GETFD), 0);  // really closed (or reused, never leaked)

  FILE_OPEN("NEW.DAT", 0, 0, handle, status);
  ASSERT_EQ(status, kOk);
  // Close-on-exec keeps the descriptor from being inherited by a program that this process starts
  // with exec.
  EXPECT_EQ(::fcntl(handle, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
  std::array<char, 16> block{};
  std::int64_t done = 0;
  // Takes 5 of the 7 bytes and leaves the file position behind them, so the next read, asking for
  // 16, finds only the CR and LF and gives 2.
  FILE_READ_BLOCK(handle, block.data(), 5, done, status);
  EXPECT_EQ(status, kOk);
  EXPECT_EQ(std::string(block.data(), 5), "HELLO");
  // Asking for more than is left: the rest, and -1 for the shortfall.
  FILE_READ_BLOCK(handle, block.data(), 16, done, status);
  EXPECT_EQ(status, kIncomplete);
  EXPECT_EQ(done, 2);
  // Read-only handle: writing is refused.
  FILE_WRITE_BLOCK(handle, "X", 1, done, status);
  EXPECT_EQ(status, kAccessDenied);
  // done still held 2 from the read before, so the refused write must have set it to 0 itself.
  EXPECT_EQ(done, 0);
  FILE_CLOSE(handle);
}

// Create empties a file that is already there, and the handle it returns can write even when the
// file is marked read-only. The attribute is looked for on the disk only after the close.
TEST_F(Files, CreateTruncatesAndKeepsReadOnlyAttribute) {
  write_file(dir_ / "OLD.DAT", "old contents");
  int handle = -1;
  int status = 99;
  FILE_CREATE("OLD.DAT", kAttrNormal, handle, status);
  ASSERT_EQ(status, kOk);
  FILE_CLOSE(handle);
  EXPECT_EQ(std::filesystem::file_size(dir_ / "OLD.DAT"), 0u);

  FILE_CREATE("RO.DAT", kAttrReadOnly, handle, status);
  ASSERT_EQ(status, kOk);
  int count = 0;
  FILE_WRITE_TEXT(handle, "abc", count, status);  // the new handle still writes
  EXPECT_EQ(status, kOk);
  FILE_CLOSE(handle);
  struct stat info {};
  // stat gives the mode bits themselves, so the answer is the same for every user; asking whether
  // the file can be written would say yes to the superuser.
  ASSERT_EQ(::stat((dir_ / "RO.DAT").c_str(), &info), 0);
  // 0222 is the write bit of owner, group and others together; all three have to be clear.
  EXPECT_EQ(info.st_mode & 0222, 0u);

  // Created over an existing file, the read-only attribute is given to it as well.
  FILE_CREATE("OLD.DAT", kAttrReadOnly, handle, status);
  ASSERT_EQ(status, kOk);
  FILE_WRITE_TEXT(handle, "new", count, status);
  EXPECT_EQ(status, kOk);
  FILE_CLOSE(handle);
  // OLD.DAT was first created with kAttrNormal, so the second create has to change the mode of a
  // file that already exists.
  ASSERT_EQ(::stat((dir_ / "OLD.DAT").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0222, 0u);
  EXPECT_EQ(read_file(dir_ / "OLD.DAT"), "new");
}

// Each row makes one call that must fail and returns its status. SUB and A.DAT are there so that a
// directory can be used where a file is wanted and a file where a directory is wanted.
TEST_F(Files, OpenAndCreateErrors) {
  std::filesystem::create_directory(dir_ / "SUB");
  write_file(dir_ / "A.DAT", "a");
  struct Case {
    const char* what;
    std::function<int()> run;
    int expected;
  };
  // Declared ahead of the table because the open and create lambdas hold a reference to it; the
  // loop below resets it and looks at it again after each call.
  int handle = -1;
  const std::vector<Case> cases = {
      {"open missing file",
       [&] {
         int s = 0;
         FILE_OPEN("NONE.DAT", 0, 0, handle, s);
         return s;
       },
       kFileNotFound},
      {"open in missing dir",
       [&] {
         int s = 0;
         // The backslash parts directory from name. With the directory missing the status is
         // kPathNotFound, while a missing name in a directory that exists, as in the row above, is
         // kFileNotFound.
         FILE_OPEN("NODIR\\A.DAT", 0, 0, handle, s);
         return s;
       },
       kPathNotFound},
      {"open through a file",
       [&] {
         int s = 0;
         // A.DAT exists but is a plain file, so naming something below it counts as a bad path and
         // not as a missing file.
         FILE_OPEN("A.DAT\\X", 0, 0, handle, s);
         return s;
       },
       kPathNotFound},
      {"open a directory",
       [&] {
         int s = 0;
         // POSIX open accepts a directory for reading, so this refusal cannot be left to the
         // kernel.
         FILE_OPEN("SUB", 0, 0, handle, s);
         return s;
       },
       kAccessDenied},
      {"open access 3",
       [&] {
         int s = 0;
         // Access codes 0, 1 and 2 (read, write, both) are used elsewhere in these tests; 3 is the
         // first one past them.
         FILE_OPEN("A.DAT", 3, 0, handle, s);
         return s;
       },
       kInvalidAccessCode},
      {"open sharing 7",
       [&] {
         int s = 0;
         // The access code is good here and only the sharing value is bad, yet both mistakes share
         // one status.
         FILE_OPEN("A.DAT", 0, 7, handle, s);
         return s;
       },
       kInvalidAccessCode},
      {"open empty name",
       [&] {
         int s = 0;
         // An empty name is a bad path, not a missing file; the create, delete, rename and find
         // rows below expect the same.
         FILE_OPEN("", 0, 0, handle, s);
         return s;
       },
       kPathNotFound},
      {"create in missing dir",
       [&] {
         int s = 0;
         FILE_CREATE("NODIR\\B.DAT", 0, handle, s);
         return s;
       },
       kPathNotFound},
      {"create over a directory",
       [&] {
         int s = 0;
         FILE_CREATE("SUB", 0, handle, s);
         return s;
       },
       kAccessDenied},
      {"create with directory attribute",
       [&] {
         int s = 0;
         FILE_CREATE("C.DAT", kAttrDirectory, handle, s);
         return s;
       },
       kAccessDenied},
      {"create empty name",
       [&] {
         int s = 0;
         FILE_CREATE("", 0, handle, s);
         return s;
       },
       kPathNotFound},
      {"delete missing",
       [&] {
         int s = 0;
         FILE_DELETE("NONE.DAT", s);
         return s;
       },
       kFileNotFound},
      {"delete a directory",
       [&] {
         int s = 0;
         FILE_DELETE("SUB", s);
         return s;
       },
       kAccessDenied},
      {"delete empty name",
       [&] {
         int s = 0;
         FILE_DELETE("", s);
         return s;
       },
       kPathNotFound},
      {"rename empty name",
       [&] {
         int s = 0;
         FILE_RENAME("", "X.DAT", s);
         return s;
       },
       kPathNotFound},
      {"find empty name",
       [&] {
         int s = 0;
         FIND_FIRST("", 0, s);
         return s;
       },
       kPathNotFound},
  };
  for (const Case& c : cases) {
    // Reset for each row so that one failure does not show up again in the next. As -7 is not -1
    // either, a call that stores -1 on failure is caught too.
    handle = -7;
    EXPECT_EQ(c.run(), c.expected) << c.what;
    EXPECT_EQ(handle, -7) << c.what << ": handle set on failure";
  }
  // The create with the directory attribute has to be refused before anything is made on the disk.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "C.DAT"));
}

// The library accepts only descriptors it opened itself and has not closed yet. Numbers open in
// the process (1), unknown (12345) or negative all give kInvalidHandle, and FILE_CLOSE, which has
// no status to report with, does nothing for them.
TEST_F(Files, HandlesNotOpenedHereAreInvalid) {
  int status = 0;
  // Starts at 5, as done does below, so that a 0 afterwards must come from the call.
  int count = 5;
  FILE_WRITE_TEXT(1, "must not reach stdout", count, status);  // a descriptor the library never opened
  EXPECT_EQ(status, kInvalidHandle);
  EXPECT_EQ(count, 0);
  std::int64_t done = 5;
  char byte = 0;
  FILE_READ_BLOCK(12345, &byte, 1, done, status);
  EXPECT_EQ(status, kInvalidHandle);
  EXPECT_EQ(done, 0);
  FILE_COMMIT(-1, status);
  EXPECT_EQ(status, kInvalidHandle);
  FILE_CLOSE(2);  // ignored: stderr stays open
  EXPECT_EQ(::fcntl(2, F_GETFD) >= 0, true);

  int handle = -1;
  FILE_CREATE("X.DAT", 0, handle, status);
  ASSERT_EQ(status, kOk);
  FILE_CLOSE(handle);
  // The system may give the same number to the next file opened, so the library has to forget a
  // handle at its close or a late write could land in another file.
  FILE_WRITE_TEXT(handle, "late", count, status);  // closed handle
  EXPECT_EQ(status, kInvalidHandle);
}

// A write cut short by lack of room still keeps what fitted: the status says it is incomplete and
// the count says how far it got.
TEST_F(Files, ShortWriteReportsCountAndMinusOne) {
  int handle = -1;
  int status = 0;
  FILE_CREATE("FULL.DAT", 0, handle, status);
  ASSERT_EQ(status, kOk);
  int count = 0;
  {
    // The inner block puts the old limit back before the checks run, since their own output may be
    // going to a file.
    const FileSizeLimit limit(10);  // the "disk" holds 10 bytes
    // With 25 bytes asked for at offset 0 and a limit of 10, the first 10 go out and the other 15
    // are refused, so count is 10.
    FILE_WRITE_TEXT(handle, std::string(25, 'x'), count, status);
  }
  EXPECT_EQ(status, kIncomplete);
  EXPECT_EQ(count, 10);
  {
    const FileSizeLimit limit(10);  // nothing at all fits now
    std::int64_t done = 9;
    // The file position is already at the limit of 10, so not one byte goes out; the result is
    // still kIncomplete, with done brought from 9 to 0.
    FILE_WRITE_BLOCK(handle, "yy", 2, done, status);
    EXPECT_EQ(status, kIncomplete);
    EXPECT_EQ(done, 0);
  }
  FILE_CLOSE(handle);
}

// FILE_EXISTS has no status argument: -1 means yes, and each kind of no, from a missing file to an
// unknown drive, is a plain 0.
TEST_F(Files, ExistsOnlyForReadableFiles) {
  write_file(dir_ / "HERE.DAT", "x");
  std::filesystem::create_directory(dir_ / "SUB");
  int result = 99;
  FILE_EXISTS("HERE.DAT", result);
  EXPECT_EQ(result, -1);
  FILE_EXISTS("GONE.DAT", result);
  EXPECT_EQ(result, 0);
  FILE_EXISTS("SUB", result);  // a directory is no file
  EXPECT_EQ(result, 0);
  FILE_EXISTS("", result);
  EXPECT_EQ(result, 0);
  FILE_EXISTS("Q:HERE.DAT", result);  // unknown drive: no error, just 0
  EXPECT_EQ(result, 0);
}

TEST_F(Files, ExistsIsZeroForAnUnreadableFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "running as root: permission bits do not stop reads";
  write_file(dir_ / "LOCKED.DAT", "x");
  // The name stays in the directory and only the bits go, so the 0 below is about reading the file
  // and not about finding it.
  std::filesystem::permissions(dir_ / "LOCKED.DAT", std::filesystem::perms::none);
  int result = 99;
  FILE_EXISTS("LOCKED.DAT", result);
  EXPECT_EQ(result, 0);
}

// Permission bits stand for the DOS read-only attribute for every user, the
// superuser included (for whom the kernel would allow everything).
TEST_F(Files, PermissionBitsActAsTheReadOnlyAttributeForEveryUser) {
  write_file(dir_ / "RO.DAT", "kept");
  // The contents are written before the bits are cleared, as an ordinary user could not write them
  // afterwards.
  ASSERT_EQ(::chmod((dir_ / "RO.DAT").c_str(), 0444), 0);
  write_file(dir_ / "NONE.DAT", "secret");
  ASSERT_EQ(::chmod((dir_ / "NONE.DAT").c_str(), 0), 0);
  struct Case {
    const char* what;
    std::function<int()> run;
    int expected;
  };
  // Set once and never reset: no row may change it, so it must still be -7 after the last one.
  int handle = -7;
  const std::vector<Case> cases = {
      {"open read-only file for writing",
       [&] {
         int s = 0;
         FILE_OPEN("RO.DAT", 1, 0, handle, s);
         return s;
       },
       kAccessDenied},
      {"open read-only file read/write",
       [&] {
         int s = 0;
         FILE_OPEN("RO.DAT", 2, 0, handle, s);
         return s;
       },
       kAccessDenied},
      {"create over a read-only file",
       [&] {
         int s = 0;
         FILE_CREATE("RO.DAT", 0, handle, s);
         return s;
       },
       kAccessDenied},
      {"delete a read-only file",
       [&] {
         int s = 0;
         // POSIX unlink looks at the permissions of the directory and not of the file, so the
         // refusal needs a check of the file's own bits. The lower-case name has to lead to RO.DAT
         // as well.
         FILE_DELETE("ro.dat", s);
         return s;
       },
       kAccessDenied},
      {"open an unreadable file",
       [&] {
         int s = 0;
         FILE_OPEN("NONE.DAT", 0, 0, handle, s);
         return s;
       },
       kAccessDenied},
      {"copy from an unreadable file",
       [&] {
         int s = 0;
         FILE_COPY("NONE.DAT", "X.DAT", s);
         return s;
       },
       kAccessDenied},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.run(), c.expected) << c.what;
    EXPECT_EQ(handle, -7) << c.what;
  }
  // A refused create or open for writing must not have emptied the file on the way.
  EXPECT_EQ(read_file(dir_ / "RO.DAT"), "kept");
  // The failed copy leaves no empty target behind.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "X.DAT"));
  int result = 99;
  FILE_EXISTS("NONE.DAT", result);
  EXPECT_EQ(result, 0);

  int status = 99;
  FILE_OPEN("RO.DAT", 0, 0, handle, status);  // reading it is fine
  ASSERT_EQ(status, kOk);
  FILE_CLOSE(handle);
  FILE_RENAME("RO.DAT", "RO2.DAT", status);  // as DOS renames read-only files
  EXPECT_EQ(status, kOk);
}

TEST_F(Files, DeleteRemovesTheFile) {
  write_file(dir_ / "DATA.TMP", "x");
  int status = 99;
  FILE_DELETE("DATA.TMP", status);
  EXPECT_EQ(status, kOk);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "DATA.TMP"));
}

// POSIX rename silently replaces an existing target, so the library has to look for one first.
// OLD.DAT survives two refusals, is then moved into SUB, and is the missing source after that.
TEST_F(Files, RenameMovesButNeverReplaces) {
  write_file(dir_ / "OLD.DAT", "old");
  write_file(dir_ / "TAKEN.DAT", "taken");
  std::filesystem::create_directory(dir_ / "SUB");
  int status = 99;

  FILE_RENAME("OLD.DAT", "TAKEN.DAT", status);
  EXPECT_EQ(status, kAccessDenied);
  EXPECT_EQ(read_file(dir_ / "OLD.DAT"), "old");
  EXPECT_EQ(read_file(dir_ / "TAKEN.DAT"), "taken");

  FILE_RENAME("OLD.DAT", "taken.dat", status);  // the same name in another case is taken too
  EXPECT_EQ(status, kAccessDenied);
  EXPECT_EQ(read_file(dir_ / "TAKEN.DAT"), "taken");

  FILE_RENAME("OLD.DAT", "SUB\\MOVED.DAT", status);  // a move within the drive
  EXPECT_EQ(status, kOk);
  EXPECT_EQ(read_file(dir_ / "SUB" / "MOVED.DAT"), "old");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "OLD.DAT"));

  FILE_RENAME("OLD.DAT", "NEW.DAT", status);
  EXPECT_EQ(status, kFileNotFound);
  // The source exists here; it is the target's directory that is missing, hence the path error.
  FILE_RENAME("TAKEN.DAT", "NODIR\\X.DAT", status);
  EXPECT_EQ(status, kPathNotFound);
  // The one case in which a taken target is no error, because it is the source itself.
  FILE_RENAME("TAKEN.DAT", "TAKEN.DAT", status);  // onto itself: nothing changes
  EXPECT_EQ(status, kOk);
  EXPECT_EQ(read_file(dir_ / "TAKEN.DAT"), "taken");
}

TEST_F(Files, RenameToAnotherDriveIsRefused) {
  std::filesystem::create_directory(dir_ / "floppy");
  // The relative name makes drive A a directory inside drive C. Both are normally on one file
  // system, where the kernel would allow the move, so the refusal has to rest on the drive
  // letters.
  use_host_config("DRIVE_A = floppy\n");
  write_file(dir_ / "DATA.LZW", "lzw");
  int status = 99;
  FILE_RENAME("DATA.LZW", "A:DATA.LZW", status);
  EXPECT_EQ(status, kNotSameDevice);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "DATA.LZW"));
  FILE_RENAME("DATA.LZW", "C:NEW.LZW", status);  // C is the current drive
  EXPECT_EQ(status, kOk);
}

TEST_F(Files, NamesAreFoundInAnyLetterCase) {
  write_file(dir_ / "data.fil", "lower");
  int result = 0;
  FILE_EXISTS("DATA.FIL", result);
  EXPECT_EQ(result, -1);
  int handle = -1;
  int status = 99;
  FILE_OPEN("DATA.FIL", 0, 0, handle, status);
  ASSERT_EQ(status, kOk);
  FILE_CLOSE(handle);

  // An exact name wins; two case variants and no exact one is no match.
  write_file(dir_ / "Two.Dat", "1");
  // Two.Dat and TWO.dat are two files only on a file system that tells case apart, which this test
  // needs.
  write_file(dir_ / "TWO.dat", "2");
  FILE_EXISTS("TWO.DAT", result);
  EXPECT_EQ(result, 0);
  FILE_EXISTS("Two.Dat", result);
  EXPECT_EQ(result, -1);

  // Delete finds names the same way as open, so the upper-case name removes the lower-case file.
  FILE_DELETE("DATA.FIL", status);
  EXPECT_EQ(status, kOk);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "data.fil"));
}

TEST_F(Files, LongNamesAreCutAt79) {
  const std::string name79(79, 'N');
  int handle = -1;
  int status = 99;
  // 79 letters and a tail of 14 make 93 characters; the file is created under the first 79.
  FILE_CREATE(name79 + "TAIL_BEYOND_79", 0, handle, status);
  ASSERT_EQ(status, kOk);
  FILE_CLOSE(handle);
  EXPECT_TRUE(std::filesystem::exists(dir_ / name79));
  // A single entry shows that nothing was also made under the full name.
  EXPECT_EQ(entry_count(dir_), 1u);

  int result = 0;
  FILE_EXISTS(name79 + "X", result);  // 80 characters: the 80th is dropped
  EXPECT_EQ(result, -1);
  // A zero byte ends the name as it ends the library's buffer.
  FILE_EXISTS(name79.substr(0, 10) + std::string(1, '\0') + "junk", result);
  // The name ends after ten letters, and there is no file of that name.
  EXPECT_EQ(result, 0);
}

}  // namespace
}  // namespace zam::files
