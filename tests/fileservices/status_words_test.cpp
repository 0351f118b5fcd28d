// A status word in words, for the messages on stderr: what a user can act on
// first, the number after it for a support call.
#include <gtest/gtest.h>

#include <string>

#include "fileservices/file_services.hpp"
#include "fileservices/package_directory.hpp"

namespace zam::files {
namespace {

TEST(StatusWordsTest, EveryStatusHasWordsAndItsNumber) {
  struct Case {
    int status;
    const char* words;
  };
  const Case cases[] = {
      {kFileNotFound, "no such file (DOS error 2)"},
      {kPathNotFound, "no such folder on the way to it (DOS error 3)"},
      {kAccessDenied, "access denied (DOS error 5)"},
      {kWriteProtected, "write-protected disk (DOS error 19)"},
      {kCannotMakeEntry,
       "the directory allows no new file, so the files cannot change together (DOS error 82)"},
      {kIncomplete, "incomplete (the disk may be full) (status -1)"},
      {kDriveNotReady, "drive not ready (DOS error 21)"},
  };
  for (const Case& c : cases) EXPECT_EQ(status_in_words(c.status), c.words) << c.status;
}

}  // namespace
}  // namespace zam::files
