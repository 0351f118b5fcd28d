// One package, one program at a time. Every program that writes a package's
// files holds an exclusive advisory lock (flock) on a lock file of ours in the
// package directory while it runs. The kernel drops the lock when its holder
// ends, however it ends, so there is never a stale lock to clean up; the file
// itself stays (it is never deleted, and the start-up tidy leaves it alone).
//
// The holder writes who it is into the file (program, process, host, since
// when), so a program that is refused can say who holds the package.
//
// The hand-over passes the lock on without a gap: just before a program
// starts the next one in its place, pass_package_lock_on() lets the lock's
// descriptor survive execv and names it in ZAM_PACKAGE_LOCK_FD; the next
// program's take_package_lock() recognises that descriptor (the same lock
// file of the same package) and keeps it. A main program that knows nothing
// of the lock simply keeps the inherited descriptor open while it runs, and
// passes it on to whatever it starts.
#pragma once

#include <string>
#include <string_view>

namespace zam::files {

// A name no DOS program can make (a leading dot, lower case, longer than 8.3).
inline constexpr std::string_view kPackageLockFile = ".zam-package.lock";
inline constexpr const char* kPackageLockVariable = "ZAM_PACKAGE_LOCK_FD";

enum class LockOutcome {
  kTaken,   // this process holds the package (taken now, or passed on to it)
  kInUse,   // another program holds it; message says who
  kFailed,  // the lock file cannot be used (a link, a directory, a device...)
};

struct LockAttempt {
  LockOutcome outcome = LockOutcome::kFailed;
  // For kInUse and kFailed: one line in words, without a program prefix:
  // "the package in /home/shop is in use by CNFZAM10 (process 1234 on host
  // shop1, since 14:02)".
  std::string message;
};

// Takes the lock on the package in directory (a host path; "" or "." for the
// current directory) for program ("CNFZAM10", "zam-cnf"), never waiting.
// An inherited lock of the same package (see above) is adopted instead.
// Where the directory refuses a new file and there is no lock file yet, the
// directory itself is locked (every program follows the same rule, so they
// still exclude each other; no holder can then be named). Taking it again
// while held is a no-op that returns kTaken.
LockAttempt take_package_lock(const std::string& directory, std::string_view program);

// True while this process holds a package lock.
bool holds_package_lock();

// Just before execv of the next program: the lock's descriptor is kept open
// across exec and its number put in ZAM_PACKAGE_LOCK_FD. No-op without a lock.
void pass_package_lock_on();
// When the start failed after pass_package_lock_on(): the descriptor is
// closed on exec again and the variable removed.
void keep_package_lock();

// Starts the package's program in this one's place (execv through the
// platform), found as its name is stored on disk (the host does not fold
// letter case as the file services do), with the lock passed on. Returns the
// start's status: only a failed start (or a test backend) comes back.
int start_package_program(std::string_view program);

// Gives the lock up (tools call it when done; programs simply end).
void release_package_lock();

// Who holds the package in directory, in words, without taking anything:
// "in use by CNFZAM10 (process 1234 on host shop1, since 14:02)", "in use"
// when the lock is held but no live holder is named, "" when it is free.
std::string package_lock_holder(const std::string& directory);

namespace detail {
// For tests: this process forgets its lock without giving it up, as the
// program started by execv knows nothing but the inherited descriptor.
void forget_package_lock();
}  // namespace detail

}  // namespace zam::files
