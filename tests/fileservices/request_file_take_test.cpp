// A request file is read and taken away; where its directory refuses the
// deletion it is emptied instead, and where it can be neither deleted nor
// emptied the caller is told, so that the request is not acted on at every
// start. Run as an ordinary user, since the superuser may delete in any
// directory.
#include <sys/stat.h>
#include <unistd.h>

#include "fileservices/package_files.hpp"
#include "tests/fileservices/fixture.hpp"
#include "tests/support/fault_child.hpp"

namespace zam::files {
namespace {

using TakeRequest = testing::PackageDir;

TEST_F(TakeRequest, DeletedOrElseEmptiedOrElseReportedAsStillThere) {
  write_file(dir_ / "GONE.DAT", "COMPRESS FILE\r\nmore\r\n");
  write_file(dir_ / "KEPT.DAT", "COMPRESS FILE\r\n");
  write_file(dir_ / "LOCKED.DAT", "COMPRESS FILE\r\n");
  ASSERT_EQ(::chmod((dir_ / "LOCKED.DAT").c_str(), 0444), 0);

  const TakenRequest gone = take_request_file("GONE.DAT", 1, 4096);
  EXPECT_TRUE(gone.present);
  EXPECT_TRUE(gone.removed);
  EXPECT_EQ(gone.lines, std::vector<std::string>{"COMPRESS FILE"});
  EXPECT_FALSE(std::filesystem::exists(dir_ / "GONE.DAT"));
  EXPECT_FALSE(take_request_file("GONE.DAT", 1, 4096).present);

  for (const char* name : {"KEPT.DAT", "LOCKED.DAT"}) ASSERT_TRUE(test_support::give_to_ordinary_user(name));
  ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
  const int failed_at = test_support::run_as_ordinary_user([] {
    const TakenRequest kept = take_request_file("KEPT.DAT", 1, 4096);
    if (!kept.present || !kept.removed || kept.lines != std::vector<std::string>{"COMPRESS FILE"}) return 1;
    const TakenRequest locked = take_request_file("LOCKED.DAT", 1, 4096);
    if (!locked.present || locked.removed) return 2;
    return 0;
  });
  ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
  EXPECT_EQ(failed_at, 0);
  EXPECT_EQ(read_file(dir_ / "KEPT.DAT"), "");  // emptied: no request at the next start
  EXPECT_EQ(read_file(dir_ / "LOCKED.DAT"), "COMPRESS FILE\r\n");
}

}  // namespace
}  // namespace zam::files
