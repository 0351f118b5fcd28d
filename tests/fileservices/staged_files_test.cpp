// Renaming a finished file over another, and what may be put in place.
#include "fileservices/staged_files.hpp"

#include <sys/stat.h>

#include <string>

#include "fixture.hpp"

namespace zam::files::testing {
namespace {

namespace fs = std::filesystem;
using StagedFiles = PackageDir;

// The target's old content must be gone and the source name with it, as after a move. A missing
// target is no error: the file simply takes that name.
TEST_F(StagedFiles, RenameOverReplacesARegularFileOrMakesAMissingOne) {
  write_file("NEW.TMP", "new");
  write_file("OLD.DAT", "old");
  int status = -99;
  rename_over("NEW.TMP", "OLD.DAT", status);
  EXPECT_EQ(status, kOk);
  EXPECT_EQ(read_file("OLD.DAT"), "new");
  EXPECT_FALSE(fs::exists("NEW.TMP"));

  write_file("NEW.TMP", "first");
  rename_over("NEW.TMP", "MISSING.DAT", status);
  EXPECT_EQ(status, kOk);
  EXPECT_EQ(read_file("MISSING.DAT"), "first");

  // Through a link, the file it names is replaced and the link stays.
  fs::create_directory("real");
  write_file("real/DATA.FIL", "linked");
  // A plain rename would replace the link itself, so rename_over has to find the file behind it
  // first. The link's relative path starts from the directory the link is in.
  fs::create_symlink("real/DATA.FIL", "LINK.FIL");
  write_file("NEW.TMP", "through the link");
  rename_over("NEW.TMP", "LINK.FIL", status);
  EXPECT_EQ(status, kOk);
  EXPECT_TRUE(fs::is_symlink("LINK.FIL"));
  EXPECT_EQ(read_file("real/DATA.FIL"), "through the link");
}

// Each target is tried with the check alone and then with the rename, which must refuse by itself.
TEST_F(StagedFiles, NothingButAWritableRegularFileIsReplaced) {
  fs::create_directory("ADIR");
  ASSERT_EQ(::mkfifo("PIPE", 0666), 0);
  write_file("LOCKED.DAT", "read-only");
  ::chmod("LOCKED.DAT", 0444);
  // Judged by what it leads to, a character device, and not as a link, since links to regular
  // files are accepted.
  fs::create_symlink("/dev/null", "DEVICE");
  for (const char* target : {"ADIR", "PIPE", "LOCKED.DAT", "DEVICE"}) {
    SCOPED_TRACE(target);
    // Written afresh each round, so that one target's outcome cannot decide the next one's.
    write_file("NEW.TMP", "new");
    int status = kOk;
    check_replaceable(target, status);
    EXPECT_EQ(status, kAccessDenied);
    rename_over("NEW.TMP", target, status);
    EXPECT_EQ(status, kAccessDenied);
    EXPECT_EQ(read_file("NEW.TMP"), "new");  // the finished file is kept too
  }
  EXPECT_TRUE(fs::is_directory("ADIR"));
  EXPECT_TRUE(fs::is_fifo("PIPE"));
  EXPECT_EQ(read_file("LOCKED.DAT"), "read-only");
  EXPECT_TRUE(fs::is_character_file("/dev/null"));

  int status = kOk;
  check_replaceable("FREE.DAT", status);
  EXPECT_EQ(status, kOk);
  // The free target was just accepted, so the status here speaks of the source, which was never
  // made.
  rename_over("GONE.TMP", "FREE.DAT", status);
  EXPECT_EQ(status, kFileNotFound);
}

}  // namespace
}  // namespace zam::files::testing
