// Replacing a file named by its host path: the path is used whole (never cut
// at 79 characters), and the rules of replace_open hold.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "fileservices/file_services.hpp"
#include "tests/fileservices/fixture.hpp"

namespace zam::files::testing {
namespace {

using ReplacePath = PackageDir;

TEST_F(ReplacePath, ALongHostPathIsReplacedWhole) {
  std::filesystem::path deep = dir_;
  while (deep.string().size() < 150) deep /= "a-directory-with-a-long-name";
  std::filesystem::create_directories(deep);
  const std::filesystem::path target = deep / "DATA.LZW";
  write_file(target, "old");
  int handle = -1;
  int status = 99;
  replace_open_path(target.string(), handle, status);
  ASSERT_EQ(status, kOk);
  int count = 0;
  FILE_WRITE_TEXT(handle, "new", count, status);
  ASSERT_EQ(status, kOk);
  EXPECT_EQ(read_file(target), "old");  // untouched until the commit
  replace_commit(handle, status);
  EXPECT_EQ(status, kOk);
  EXPECT_EQ(read_file(target), "new");
  EXPECT_EQ(entry_count(deep), 1u);
}

TEST_F(ReplacePath, RefusalsMakeNoTemporaryFile) {
  write_file(dir_ / "LOCKED.DAT", "keep");
  ::chmod((dir_ / "LOCKED.DAT").c_str(), 0444);  // read-only for every user, the superuser too
  std::filesystem::create_directory(dir_ / "SUB");
  const struct {
    std::string path;
    int status;
  } cases[] = {
      {"", kPathNotFound},
      {(dir_ / "LOCKED.DAT").string(), kAccessDenied},
      {(dir_ / "SUB").string(), kAccessDenied},
      {(dir_ / "NODIR" / "X.DAT").string(), kPathNotFound},
      {(dir_ / "LOCKED.DAT" / "X.DAT").string(), kPathNotFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    int handle = -1;
    int status = 99;
    replace_open_path(c.path, handle, status);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(entry_count(dir_), 2u);
  }
  EXPECT_EQ(read_file(dir_ / "LOCKED.DAT"), "keep");
}

}  // namespace
}  // namespace zam::files::testing
