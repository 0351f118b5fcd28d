// A named pipe or socket where a package file should be: every operation must
// come back at once with a status, never wait in open() for a partner.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>

#include "tests/fileservices/fixture.hpp"

namespace zam::files {
namespace {

using NamedPipes = testing::PackageDir;

TEST_F(NamedPipes, ANamedPipeIsRefusedWithoutWaiting) {
  ASSERT_EQ(::mkfifo("DATA.FIL", 0644), 0);
  int exists = -1;
  FILE_EXISTS("DATA.FIL", exists);
  EXPECT_EQ(exists, 0);
  for (const int access : {0, 1, 2}) {
    int handle = -1;
    int status = 0;
    FILE_OPEN("DATA.FIL", access, 0, handle, status);
    EXPECT_EQ(status, kAccessDenied) << "access " << access;
  }
  int handle = -1;
  int status = 0;
  FILE_CREATE("DATA.FIL", 0, handle, status);
  EXPECT_EQ(status, kAccessDenied);
  FILE_COPY("DATA.FIL", "COPY.FIL", status);
  EXPECT_NE(status, kOk);
  FILE_EXISTS("COPY.FIL", exists);
  EXPECT_EQ(exists, 0);
}

}  // namespace
}  // namespace zam::files
