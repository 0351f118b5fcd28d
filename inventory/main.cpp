// ZAMTWO, the inventory manager: runs on the terminal it was started in, serves
// the request the previous program left, and hands over to the next program.
// Its only arguments are the two every Linux program answers, and they are
// answered before the terminal is taken.
#include <cstdio>
#include <string>

#include "fileservices/package_directory.hpp"
#include "inventory/startup.hpp"
#include "platform/terminal/terminal_backend.hpp"
#include "tools/cli/package_program.hpp"

namespace {

constexpr int kExitFailed = 1;

constexpr const char* kUsage = "usage: zamtwo [--help | --version]\n";

constexpr const char* kHelp =
    "usage: zamtwo [--help | --version]\n"
    "\n"
    "ZAMTWO, the inventory manager of ZAM II: edits, sorts and prints the\n"
    "inventory list INVNTORY.DAT on an 80 x 25 text screen. It is started by the\n"
    "package's other programs with a request in RUNWHAT.DAT (INVENTORY from\n"
    "CNFZAM10's menu choice 2, PACKLIST from the main program), in a package\n"
    "directory (zam-setup DIR lays one out); started without a request it asks\n"
    "for one. After INVENTORY it starts CNFZAM10.EXE again.\n"
    "\n"
    "Ctrl+\\ leaves at once and saves nothing (the way out when the next\n"
    "program has gone missing); the terminal is given back.\n"
    "\n"
    "  -h, --help   this text\n"
    "  --version    the version\n"
    "\n"
    "Exit status: 0 handed over or ended; 1 the next program could not be\n"
    "started, ZAM.CNF is missing or unreadable, the package is in use, or no\n"
    "terminal; 2 wrong usage, or not a package directory; 3 left with Ctrl+\\,\n"
    "nothing saved.\n";

void leave_saving_nothing() {
  zam::files::abandon_all_files();
  std::fputs("ZAMTWO: left with Ctrl+\\; nothing was saved\n", stderr);
}

}  // namespace

int main(int argc, char** argv) {
  const int begun = zam::cli::begin_package_program({"ZAMTWO", "zamtwo", kUsage, kHelp}, argc, argv);
  if (begun != zam::cli::kGoOn) return begun;

  zam::terminal::TerminalBackend terminal;
  if (const int status = terminal.start(); status != 0) {
    std::fputs(zam::terminal::TerminalBackend::start_error(status), stderr);
    return kExitFailed;
  }
  terminal.set_quit_action(leave_saving_nothing);
  const int exit_status = zam::inventory::RUN_ZAMTWO();
  terminal.shutdown();

  // Said again on the ordinary screen, where it stays after the program ends.
  const auto& state = zam::inventory::zamtwo();
  if (state.outcome == zam::inventory::ZamtwoOutcome::kStartFailed) {
    const std::string program =
        state.next_program.empty() ? std::string(zam::inventory::kMainProgram) : state.next_program;
    std::fprintf(stderr, "ZAMTWO: cannot start %s: %s\n", program.c_str(),
                 zam::files::status_in_words(state.start_status).c_str());
  } else if (state.settings_missing) {
    std::fputs("ZAMTWO: ZAM.CNF is missing - run CNFZAM10.EXE first\n", stderr);
  } else if (state.settings_status != 0) {
    std::fprintf(stderr, "ZAMTWO: cannot read ZAM.CNF: %s\n",
                 zam::files::status_in_words(state.settings_status).c_str());
  }
  return exit_status;
}
