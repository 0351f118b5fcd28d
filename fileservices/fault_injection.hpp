// Fault injection for tests of any writer: the file services count every
// write, sync and rename they make, and can be told to fail the Nth one with
// an error, to end the process there as SIGKILL would (nothing after it runs,
// so what is on disk is what a kill at that moment leaves), or to raise a
// signal there (a catchable ending signal arriving mid-save).
//
// Steps are counted from the last arm() or disarm(), armed or not, so a test
// first runs a writer to learn how many steps it takes, then stops it at each
// one in turn (tests/support/fault_child.hpp runs the stopped writer in a
// child process). Writes made through FILE_WRITE_TEXT, FILE_WRITE_BLOCK, the
// whole-file replacement and FILE_COPY count, as do shortening a file
// rewritten in place; syncs are FILE_COMMIT's and the replacements' (file and
// directory); renames are the replacements' and FILE_RENAME's.
#pragma once

#include <cerrno>
#include <csignal>

namespace zam::files::faults {

enum class Step { kWrite, kSync, kRename, kAny };  // kAny: every step in one count
enum class Action {
  kFail,    // the step fails with error (nothing of it is done)
  kKill,    // the process ends at once, before the step, as by SIGKILL
  kSignal,  // signal is raised just before the step
};

struct Plan {
  Step step = Step::kAny;
  int nth = 1;  // counting from 1
  Action action = Action::kFail;
  int error = EIO;
  int signal = SIGTERM;
  int times = 1;  // kFail: this many steps in a row fail, from the nth on (a fault that lasts)
};

// Counts steps afresh and acts at the planned one (only once, or for a kFail
// plan on times steps in a row).
void arm(const Plan& plan);
// No fault; counts steps afresh.
void disarm();
// Steps of this kind since the last arm() or disarm().
int steps_taken(Step step);

}  // namespace zam::files::faults
