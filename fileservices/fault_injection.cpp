// The counted system calls beneath every write, sync and rename of the file
// services, and the faults a test plans for them.
#include "fileservices/fault_injection.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>

#include "fileservices/internal.hpp"

namespace zam::files {
namespace {

struct Counts {
  // The kAny slot holds the total over the three real kinds, since step() raises it along with the
  // kind's own slot.
  std::array<int, 4> taken{};  // indexed by Step
  bool armed = false;
  faults::Plan plan;
};

Counts g_counts;

// Counts one step; false with errno set when the plan fails it.
bool step(faults::Step kind) {
  ++g_counts.taken[static_cast<std::size_t>(kind)];
  ++g_counts.taken[static_cast<std::size_t>(faults::Step::kAny)];
  if (!g_counts.armed) return true;
  const faults::Plan& plan = g_counts.plan;
  if (plan.step != kind && plan.step != faults::Step::kAny) return true;
  // The count compared is that of the plan's own kind, so a kAny plan goes by the total and a
  // kSync plan ignores writes.
  const int taken = g_counts.taken[static_cast<std::size_t>(plan.step)];
  if (taken < plan.nth) return true;
  // With nth 3 and times 2, step 3 fails and stays armed (3 < 4); step 4 disarms but still fails;
  // step 5 goes through.
  const bool lasting = plan.action == faults::Action::kFail && taken < plan.nth + plan.times - 1;
  // Disarmed before the signal is raised, so steps made by its handler do not set off the plan
  // again.
  if (!lasting) g_counts.armed = false;
  switch (plan.action) {
    case faults::Action::kKill:
      ::raise(SIGKILL);
      ::_exit(137);  // not reached
    case faults::Action::kSignal:
      ::raise(plan.signal);
      // Reached when the signal is handled or ignored; the system call then goes ahead.
      return true;
    case faults::Action::kFail:
      errno = plan.error;
      return false;
  }
  return true;
}

}  // namespace

namespace faults {

void arm(const Plan& plan) {
  g_counts = Counts{};
  g_counts.plan = plan;
  // An nth of 0 or less only counts.
  g_counts.armed = plan.nth > 0;
}

void disarm() {
  g_counts = Counts{};
}

// A step that the plan failed is included, as it is counted before the plan is looked at.
int steps_taken(Step kind) {
  return g_counts.taken[static_cast<std::size_t>(kind)];
}

}  // namespace faults

namespace detail {

ssize_t counted_write(int fd, const void* buffer, std::size_t size) {
  if (!step(faults::Step::kWrite)) return -1;
  return ::write(fd, buffer, size);
}

ssize_t counted_pwrite(int fd, const void* buffer, std::size_t size, off_t offset) {
  if (!step(faults::Step::kWrite)) return -1;
  return ::pwrite(fd, buffer, size, offset);
}

// Shares the kWrite count, so it moves the number of each later write.
int counted_ftruncate(int fd, off_t length) {
  if (!step(faults::Step::kWrite)) return -1;
  return ::ftruncate(fd, length);
}

int counted_fsync(int fd) {
  if (!step(faults::Step::kSync)) return -1;
  return ::fsync(fd);
}

int counted_rename(const char* old_path, const char* new_path) {
  if (!step(faults::Step::kRename)) return -1;
  return std::rename(old_path, new_path);
}

// Where this is refused as unsupported, rename_no_replace may go on to counted_rename, making two
// kRename steps for one rename.
int counted_renameat2(const char* old_path, const char* new_path, unsigned flags) {
  if (!step(faults::Step::kRename)) return -1;
  return ::renameat2(AT_FDCWD, old_path, AT_FDCWD, new_path, flags);
}

int counted_renameat(int directory_fd, const char* old_name, const char* new_name) {
  if (!step(faults::Step::kRename)) return -1;
  return ::renameat(directory_fd, old_name, directory_fd, new_name);
}

}  // namespace detail
}  // namespace zam::files
