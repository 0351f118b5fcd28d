// A DYN.CNF that never ends a line (a link to /dev/zero, a damaged disk that
// reads on and on) must not make the settings load endless or let it eat all
// memory: the load stops at a bound far above any real settings file, and a
// value of several megabytes still comes in whole.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "config/settings.hpp"
#include "tests/config/package_fixture.hpp"

namespace zam::config {
namespace {

using RobustnessEndlessDynCnf = testing::PackageTest;

TEST_F(RobustnessEndlessDynCnf, ALinkToAnEndlessDeviceEndsTheLoad) {
  ASSERT_EQ(::symlink("/dev/zero", "DYN.CNF"), 0);
  LOAD_SETTINGS();
  // The endless first line is only the dropped version line; the values keep their defaults.
  EXPECT_EQ(SETTING(1), "Sales Cat 1");
  EXPECT_EQ(SETTING(108), "ALT+F10 - No Text Assigned");
}

TEST_F(RobustnessEndlessDynCnf, AHugeValueStillComesInWhole) {
  const std::string huge(5u << 20, 'A');
  write_file("DYN.CNF", "ZAM 1.0\r\n" + huge + "\r\nSecond\r\n");
  LOAD_SETTINGS();
  EXPECT_EQ(SETTING(1).size(), huge.size());
  EXPECT_EQ(SETTING(2), "Second");
}

}  // namespace
}  // namespace zam::config
