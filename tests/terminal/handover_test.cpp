// The state one program passes to the next across execv.
#include "platform/terminal/handover.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/support/pipe_rescue.hpp"

namespace zam::terminal {
namespace {

TEST(Handover, CellsLockFlagsAndTerminalSettingsSurviveTheTrip) {
  HandoverState state;
  state.screen.at(1, 1) = platform::Cell{0xC9, 63};
  state.screen.at(25, 80) = platform::Cell{'x', 207};
  state.screen.cursor = platform::Cursor{12, 34, false, 5, 7};
  state.screen.console_attr = 0x1F;
  state.lock_flags = 0x80;  // Insert on
  state.original.c_lflag = ICANON | ECHO;
  state.rows = 25;
  state.columns = 80;
  const int fd = publish_handover(state);
  ASSERT_GE(fd, 0);
  ASSERT_NE(std::getenv(kHandoverVariable), nullptr);
  EXPECT_EQ(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);  // it must cross execv

  const auto adopted = adopt_handover();
  ASSERT_TRUE(adopted.has_value());
  EXPECT_EQ(adopted->screen.cells, state.screen.cells);
  EXPECT_EQ(adopted->screen.cursor.row, 12);
  EXPECT_EQ(adopted->screen.cursor.col, 34);
  EXPECT_FALSE(adopted->screen.cursor.visible);
  EXPECT_EQ(adopted->screen.console_attr, 0x1F);
  EXPECT_EQ(adopted->lock_flags, 0x80);
  EXPECT_EQ(adopted->original.c_lflag, static_cast<tcflag_t>(ICANON | ECHO));
  EXPECT_EQ(std::getenv(kHandoverVariable), nullptr);
  EXPECT_EQ(fcntl(fd, F_GETFD), -1);  // taken and closed
  EXPECT_FALSE(adopt_handover().has_value());
}

TEST(Handover, AnythingButOurSealedStateIsIgnored) {
  char path[] = "/tmp/zam-handover-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  unlink(path);
  ASSERT_EQ(write(fd, "not a screen", 12), 12);
  for (const std::string& value :
       {std::to_string(fd), std::string("abc"), std::string("-1"), std::string("999")}) {
    setenv(kHandoverVariable, value.c_str(), 1);
    EXPECT_FALSE(adopt_handover().has_value()) << value;
    EXPECT_EQ(std::getenv(kHandoverVariable), nullptr);
  }
  EXPECT_EQ(fcntl(fd, F_GETFD) >= 0, true);  // somebody else's file is left open
  close(fd);
}

// Only a program built with the terminal backend takes the terminal as it is.
// The check reads regular files only: a pipe in the program's place is no
// program of ours, told at once (a helper opens its other end after a few
// seconds, so a check that waited fails instead of hanging).
TEST(Handover, OnlyAProgramCarryingTheMarkerIsOurs) {
  EXPECT_TRUE(carries_handover_marker("/proc/self/exe"));  // this test carries the backend
  char dir[] = "/tmp/zam-marker-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string script = std::string(dir) + "/ZAM.EXE";
  const std::string pipe = std::string(dir) + "/ZAMTWO.EXE";
  {
    const int fd = open(script.c_str(), O_WRONLY | O_CREAT, 0755);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "#!/bin/sh\necho ZAM2\n", 20), 20);
    close(fd);
  }
  EXPECT_FALSE(carries_handover_marker(script));
  EXPECT_FALSE(carries_handover_marker(std::string(dir) + "/MISSING.EXE"));
  EXPECT_FALSE(carries_handover_marker(dir));

  ASSERT_EQ(mkfifo(pipe.c_str(), 0700), 0);
  zam::testing::PipeRescue rescue(pipe);
  EXPECT_FALSE(carries_handover_marker(pipe));
  EXPECT_FALSE(rescue.rescued()) << "the check waited on a pipe";
  unlink(pipe.c_str());
  unlink(script.c_str());
  rmdir(dir);
}

}  // namespace
}  // namespace zam::terminal
