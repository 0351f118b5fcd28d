// The package lock: one holder at a time, the holder named to whoever is
// refused, released when the holder dies, passed on across exec.
#include "fileservices/package_lock.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/fileservices/fixture.hpp"

namespace zam::files::testing {
namespace {

class PackageLockTest : public PackageDir {
 protected:
  void TearDown() override {
    release_package_lock();
    PackageDir::TearDown();
  }
};

// What take_package_lock says in a child process, as its exit status:
// 0 taken, 1 in use, 2 failed; the message through a pipe.
struct ChildAttempt {
  int outcome = -1;
  std::string message;
};

ChildAttempt attempt_in_child(const std::string& directory) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe_fds[0]);
    detail::forget_package_lock();  // the child is another program
    const LockAttempt attempt = take_package_lock(directory, "SECOND");
    const ssize_t ignored = ::write(pipe_fds[1], attempt.message.data(), attempt.message.size());
    (void)ignored;
    ::_exit(attempt.outcome == LockOutcome::kTaken ? 0 : attempt.outcome == LockOutcome::kInUse ? 1 : 2);
  }
  ::close(pipe_fds[1]);
  ChildAttempt result;
  char buffer[512];
  ssize_t n = 0;
  while ((n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0)
    result.message.append(buffer, static_cast<std::size_t>(n));
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  result.outcome = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string this_host() {
  char name[256] = {};
  ::gethostname(name, sizeof name - 1);
  return name;
}

TEST_F(PackageLockTest, ASecondProgramIsRefusedWithWhoHoldsThePackage) {
  ASSERT_EQ(take_package_lock(".", "CNFZAM10").outcome, LockOutcome::kTaken);
  EXPECT_TRUE(holds_package_lock());
  EXPECT_EQ(take_package_lock(".", "CNFZAM10").outcome, LockOutcome::kTaken) << "taking it again is a no-op";

  const ChildAttempt second = attempt_in_child(".");
  EXPECT_EQ(second.outcome, 1);
  const std::string expected_start = "the package in " + std::filesystem::canonical(dir_).string() +
                                     " is in use by CNFZAM10 (process " + std::to_string(::getpid()) +
                                     " on host " + this_host() + ", since ";
  EXPECT_EQ(second.message.substr(0, expected_start.size()), expected_start) << second.message;
  EXPECT_EQ(second.message.back(), ')');
  EXPECT_EQ(package_lock_holder(".").substr(0, 18), "in use by CNFZAM10");

  release_package_lock();
  EXPECT_FALSE(holds_package_lock());
  EXPECT_EQ(attempt_in_child(".").outcome, 0);
  EXPECT_EQ(package_lock_holder("."), "");
  EXPECT_TRUE(std::filesystem::is_regular_file(dir_ / std::string(kPackageLockFile))) << "never deleted";
}

TEST_F(PackageLockTest, AHolderKilledReleasesThePackageAtOnce) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  if (holder == 0) {
    detail::forget_package_lock();
    const bool taken = take_package_lock(".", "ZAMTWO").outcome == LockOutcome::kTaken;
    const char byte = taken ? 'y' : 'n';
    const ssize_t ignored = ::write(ready[1], &byte, 1);
    (void)ignored;
    ::pause();
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'y');
  EXPECT_EQ(attempt_in_child(".").outcome, 1);
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  // The dead holder's details are still in the file, but nobody is named.
  EXPECT_EQ(take_package_lock(".", "CNFZAM10").outcome, LockOutcome::kTaken);
}

TEST_F(PackageLockTest, AHolderThatHasGoneIsNotNamed) {
  // A lock held by an open file whose details name a process that has ended.
  write_file(dir_ / std::string(kPackageLockFile), "CNFZAM10\n999999999\n" + this_host() + "\n0\n");
  const int fd = ::open(kPackageLockFile.data(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0) << "locked";
  const ChildAttempt second = attempt_in_child(".");
  EXPECT_EQ(second.outcome, 1);
  EXPECT_EQ(second.message, "the package in " + std::filesystem::canonical(dir_).string() + " is in use");
  ::close(fd);
}

TEST_F(PackageLockTest, TheLockPassesOnAcrossExecWithoutAGap) {
  ASSERT_EQ(take_package_lock(".", "CNFZAM10").outcome, LockOutcome::kTaken);
  pass_package_lock_on();
  const char* variable = std::getenv(kPackageLockVariable);
  ASSERT_NE(variable, nullptr);
  const int fd = std::atoi(variable);
  EXPECT_EQ(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << "the descriptor survives execv";

  // The next program knows only the inherited descriptor: it keeps that lock
  // (a fresh open of the file would find the package in use).
  detail::forget_package_lock();
  ASSERT_EQ(take_package_lock(".", "ZAMTWO").outcome, LockOutcome::kTaken);
  EXPECT_EQ(std::getenv(kPackageLockVariable), nullptr);
  EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << "closed on exec again";
  EXPECT_EQ(attempt_in_child(".").outcome, 1);
  EXPECT_EQ(package_lock_holder(".").substr(0, 16), "in use by ZAMTWO");

  // A start that failed keeps the lock to itself again.
  pass_package_lock_on();
  keep_package_lock();
  EXPECT_EQ(std::getenv(kPackageLockVariable), nullptr);
  EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
}

TEST_F(PackageLockTest, ANumberThatIsNotOurLockIsNotAdopted) {
  const int other = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(other, 3);
  ::setenv(kPackageLockVariable, std::to_string(other).c_str(), 1);
  ASSERT_EQ(take_package_lock(".", "CNFZAM10").outcome, LockOutcome::kTaken);
  EXPECT_EQ(std::getenv(kPackageLockVariable), nullptr);
  EXPECT_GE(::fcntl(other, F_GETFD), 0) << "a descriptor that is not a lock of ours is left open";
  EXPECT_EQ(attempt_in_child(".").outcome, 1);
  ::close(other);
}

TEST_F(PackageLockTest, ALockFileThatIsNotAFileIsRefused) {
  struct Case {
    const char* what;
    void (*make)(const std::filesystem::path&);
  };
  const Case cases[] = {
      {"a symbolic link",
       [](const std::filesystem::path& p) { std::filesystem::create_symlink("/etc/passwd", p); }},
      {"a directory", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
      {"a named pipe", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
  };
  const std::filesystem::path lock = dir_ / std::string(kPackageLockFile);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.make(lock);
    const LockAttempt attempt = take_package_lock(".", "CNFZAM10");
    EXPECT_EQ(attempt.outcome, LockOutcome::kFailed);
    EXPECT_NE(attempt.message.find(std::string(kPackageLockFile)), std::string::npos) << attempt.message;
    EXPECT_FALSE(holds_package_lock());
    std::filesystem::remove(lock);
  }
}

// A lock file that is a second name of another file (a hard link planted in
// the package directory) still locks, but the holder's details are not
// written into it: the file it names elsewhere stays as it was.
TEST_F(PackageLockTest, AHardLinkedLockFileLocksButIsNeverWritten) {
  const std::filesystem::path outside = dir_ / "outside";
  std::filesystem::create_directory(outside);
  write_file(outside / "victim", "a file of someone else\n");
  ASSERT_EQ(::link((outside / "victim").c_str(), (dir_ / std::string(kPackageLockFile)).c_str()), 0);
  const LockAttempt attempt = take_package_lock(".", "CNFZAM10");
  EXPECT_EQ(attempt.outcome, LockOutcome::kTaken) << attempt.message;
  EXPECT_EQ(read_file(outside / "victim"), "a file of someone else\n");
  EXPECT_EQ(attempt_in_child(".").outcome, 1) << "the package is still locked";
  release_package_lock();
}

TEST_F(PackageLockTest, ADirectoryThatRefusesNewFilesIsLockedItself) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser may create files in any directory";
  const std::filesystem::path locked = dir_ / "readonly";
  std::filesystem::create_directory(locked);
  ::chmod(locked.c_str(), 0555);
  EXPECT_EQ(take_package_lock(locked.string(), "CNFZAM10").outcome, LockOutcome::kTaken);
  EXPECT_EQ(attempt_in_child(locked.string()).outcome, 1);
  release_package_lock();
  ::chmod(locked.c_str(), 0755);
}

}  // namespace
}  // namespace zam::files::testing
