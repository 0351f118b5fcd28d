// Laying out a package (zam-setup's steps) stopped at any write, sync or
// rename: the file in place is the old one or the new one, whole; an ending
// signal leaves no work file; and an error replaces nothing.
#include "fileservices/package_layout.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "fileservices/fault_injection.hpp"
#include "tests/fileservices/fixture.hpp"
#include "tests/support/fault_child.hpp"

namespace zam::files {
namespace {

namespace fs = std::filesystem;
using faults::Action;
using faults::Plan;
using faults::Step;

class Layout : public testing::PackageDir {
 protected:
  void SetUp() override {
    PackageDir::SetUp();
    fs::create_directory("pkg");
    source_ = (dir_ / "standin").string();
    write_file(source_, std::string(kStandinScriptHeader) + "echo new stand-in\n");
  }
  // The work files in pkg (hidden ".NAME.~XXXXXX").
  static int work_files() {
    int count = 0;
    for (const auto& entry : fs::directory_iterator("pkg")) {
      count += entry.path().filename().string().find(".~") != std::string::npos ? 1 : 0;
    }
    return count;
  }
  std::string source_;
};

TEST_F(Layout, AStopAtAnyStepLeavesTheOldOrTheNewFileWhole) {
  const std::string old_standin = std::string(kStandinScriptHeader) + "echo old stand-in\n";
  const std::string new_standin = read_file(source_);
  const auto place_both = [this] {
    place_link("pkg", "CNFZAM10.EXE", "/new/cnfzam10");
    place_standin("pkg", "ZAM.EXE", source_);
    place_new_file("pkg", "HOST.CNF", "LPT1 = NONE\n", 0644);
  };
  const auto prepare = [&] {
    fs::remove_all("pkg");
    fs::create_directory("pkg");
    write_file("pkg/ZAM.EXE", old_standin);
    fs::create_symlink("/old/cnfzam10", "pkg/CNFZAM10.EXE");
  };
  prepare();
  const int steps = test_support::steps_in_child(Step::kAny, place_both);
  ASSERT_GE(steps, 6);
  for (const Action action : {Action::kKill, Action::kSignal, Action::kFail}) {
    for (int nth = 1; nth <= steps; ++nth) {
      SCOPED_TRACE("action " + std::to_string(static_cast<int>(action)) + " at step " + std::to_string(nth));
      prepare();
      test_support::run_in_child(Plan{Step::kAny, nth, action, EIO, SIGTERM}, place_both);
      const std::string zam_exe = read_file("pkg/ZAM.EXE");
      EXPECT_TRUE(zam_exe == old_standin || zam_exe == new_standin);
      const std::string link = fs::read_symlink("pkg/CNFZAM10.EXE").string();
      EXPECT_TRUE(link == "/old/cnfzam10" || link == "/new/cnfzam10") << link;
      if (fs::exists("pkg/HOST.CNF")) {
        EXPECT_EQ(read_file("pkg/HOST.CNF"), "LPT1 = NONE\n");
      }
      // A catchable signal or an error removes the work file; only a kill
      // (nothing can run then) may leave one, and never more than one, which
      // the next layout clears before it begins.
      EXPECT_LE(work_files(), action == Action::kKill ? 1 : 0);
      for (const char* name : {"CNFZAM10.EXE", "ZAM.EXE", "HOST.CNF"}) remove_stale_work_files("pkg", name);
      EXPECT_EQ(work_files(), 0);
    }
  }
}

TEST_F(Layout, ANameThatAppearsMeanwhileIsNotReplacedByANewFile) {
  // Something already there, a dangling link too, is never written.
  fs::create_symlink(dir_ / "elsewhere", "pkg/HOST.CNF");
  EXPECT_EQ(place_new_file("pkg", "HOST.CNF", "X\n", 0644).placed, Placed::kLeftAsItWas);
  EXPECT_FALSE(fs::exists(dir_ / "elsewhere"));
  EXPECT_TRUE(fs::is_symlink("pkg/HOST.CNF"));
  EXPECT_EQ(work_files(), 0);
}

TEST_F(Layout, AStandInSourceThatIsNotTheStandInIsRefused) {
  write_file(source_, "#!/bin/sh\necho something else\n");
  const PlaceResult result = place_standin("pkg", "ZAM.EXE", source_);
  EXPECT_EQ(result.placed, Placed::kFailed);
  EXPECT_FALSE(fs::exists("pkg/ZAM.EXE"));
}

TEST_F(Layout, OnlyStaleWorkFilesOfOurFormAreCleared) {
  write_file("pkg/.ZAM.EXE.~Ab3dE9", "left by a killed run");
  fs::create_symlink("/new/cnfzam10", "pkg/.CNFZAM10.EXE.~Zz9Yy8");
  // Not of our form, or held by a run that is writing it: left alone.
  write_file("pkg/.ZAM.EXE.~toolong", "the user's");
  write_file("pkg/ZAM.EXE.new", "the user's");
  write_file("pkg/.HOST.CNF.~Held01", "being written");
  const int held = ::open("pkg/.HOST.CNF.~Held01", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0) << "locked";
  for (const char* name : {"CNFZAM10.EXE", "ZAM.EXE", "HOST.CNF"}) remove_stale_work_files("pkg", name);
  EXPECT_FALSE(fs::exists("pkg/.ZAM.EXE.~Ab3dE9"));
  EXPECT_FALSE(fs::is_symlink("pkg/.CNFZAM10.EXE.~Zz9Yy8"));
  EXPECT_TRUE(fs::exists("pkg/.ZAM.EXE.~toolong"));
  EXPECT_TRUE(fs::exists("pkg/ZAM.EXE.new"));
  EXPECT_TRUE(fs::exists("pkg/.HOST.CNF.~Held01"));
  ::close(held);
}

}  // namespace
}  // namespace zam::files
