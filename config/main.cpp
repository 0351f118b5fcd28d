// CNFZAM10, the configuration program of the package. It runs in the package
// directory on the terminal it was started from; RUNWHAT.DAT alone decides what
// it does (no arguments, no environment of its own).
#include <cstdio>
#include <string>

#include "config/main_module.hpp"
#include "config/startup.hpp"
#include "fileservices/package_lock.hpp"
#include "platform/terminal/terminal_backend.hpp"

int main() {
  // One program at a time on a package: a second one is refused before it
  // takes the terminal.
  if (const auto lock = zam::files::take_package_lock(".", "CNFZAM10");
      lock.outcome != zam::files::LockOutcome::kTaken) {
    std::fprintf(stderr, "CNFZAM10: %s\n", lock.message.c_str());
    return 1;
  }
  zam::terminal::TerminalBackend terminal;
  if (const int status = terminal.start(); status != 0) {
    std::fputs(zam::terminal::TerminalBackend::start_error(status), stderr);
    return 1;
  }

  zam::config::CNFZAM10();

  // Only an ending that is not a hand-over comes back here.
  terminal.shutdown();
  const zam::config::MainModuleValues& values = zam::config::main_module();
  if (values.outcome == zam::config::RunOutcome::kStartFailed) {
    std::fprintf(stderr, "CNFZAM10: %s could not be started (DOS error %d); the settings were saved.\n",
                 values.program_to_start.c_str(), values.start_status);
    return 1;
  }
  return 0;
}
