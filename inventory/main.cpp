// ZAMTWO, the inventory manager: runs on the terminal it was started in, serves
// the request the previous program left, and hands over to the next program.
#include <cstdio>
#include <string>

#include "fileservices/package_lock.hpp"
#include "inventory/startup.hpp"
#include "platform/terminal/terminal_backend.hpp"

int main() {
  // One program at a time on a package: a second one is refused before it
  // takes the terminal.
  if (const auto lock = zam::files::take_package_lock(".", "ZAMTWO");
      lock.outcome != zam::files::LockOutcome::kTaken) {
    std::fprintf(stderr, "ZAMTWO: %s\n", lock.message.c_str());
    return 1;
  }
  zam::terminal::TerminalBackend terminal;
  if (const int status = terminal.start(); status != 0) {
    std::fputs(zam::terminal::TerminalBackend::start_error(status), stderr);
    return 1;
  }
  const int exit_status = zam::inventory::RUN_ZAMTWO();
  terminal.shutdown();

  // Said again on the ordinary screen, where it stays after the program ends.
  const auto& state = zam::inventory::zamtwo();
  if (state.outcome == zam::inventory::ZamtwoOutcome::kStartFailed) {
    const std::string program =
        state.next_program.empty() ? std::string(zam::inventory::kMainProgram) : state.next_program;
    std::fprintf(stderr, "ZAMTWO: %s could not be started (DOS error %d)\n", program.c_str(),
                 state.start_status);
  } else if (state.settings_missing) {
    std::fputs("ZAMTWO: ZAM.CNF is missing - run CNFZAM10.EXE first\n", stderr);
  } else if (state.settings_status != 0) {
    std::fprintf(stderr, "ZAMTWO: ZAM.CNF cannot be read (DOS error %d)\n", state.settings_status);
  }
  return exit_status;
}
