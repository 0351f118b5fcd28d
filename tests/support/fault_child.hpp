// Running a writer in a child process under a fault plan of the file
// services (fileservices/fault_injection.hpp): the child may be ended at any
// step as by SIGKILL, or by a signal, and the test then looks at what is on
// disk, as the next start of a program would find it.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "fileservices/fault_injection.hpp"

namespace zam::test_support {

struct ChildEnd {
  bool finished = false;  // the work returned (exit 0)
  int signal = 0;         // the signal that ended the child, else 0
};

// Runs work in a child with plan armed; the child ends when work returns.
inline ChildEnd run_in_child(const files::faults::Plan& plan, const std::function<void()>& work) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    files::faults::arm(plan);
    work();
    ::_exit(0);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
  }
  ChildEnd end;
  end.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return end;
}

// How many steps of a kind work takes, counted in a child so that the files
// here stay as they are.
inline int steps_in_child(files::faults::Step step, const std::function<void()>& work) {
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) return -1;
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipe_ends[0]);
    files::faults::disarm();
    work();
    const int taken = files::faults::steps_taken(step);
    [[maybe_unused]] const ssize_t n = ::write(pipe_ends[1], &taken, sizeof taken);
    ::_exit(0);
  }
  ::close(pipe_ends[1]);
  int taken = -1;
  if (::read(pipe_ends[0], &taken, sizeof taken) != static_cast<ssize_t>(sizeof taken)) taken = -1;
  ::close(pipe_ends[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
  }
  return taken;
}

// The user an ordinary-user test runs as when the tests run as the superuser
// (who may create and delete files in any directory).
inline constexpr uid_t kOrdinaryUser = 65534;

// Gives a file to the ordinary user when the tests run as the superuser.
inline bool give_to_ordinary_user(const char* path) {
  return ::geteuid() != 0 || ::chown(path, kOrdinaryUser, kOrdinaryUser) == 0;
}

// Runs work in a child process, as the ordinary user when this process is
// the superuser; the child's exit code is what work returns (-1 when the
// child did not end normally, 99 when it could not change user).
inline int run_as_ordinary_user(const std::function<int()>& work) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::geteuid() == 0 && (::setgid(kOrdinaryUser) != 0 || ::setuid(kOrdinaryUser) != 0)) ::_exit(99);
    ::_exit(work());
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace zam::test_support
