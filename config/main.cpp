// CNFZAM10, the configuration program of the package. It runs in the package
// directory on the terminal it was started from; RUNWHAT.DAT alone decides what
// it does. Its only arguments are the two every Linux program answers, and
// they are answered before the terminal is taken.
#include <cstdio>
#include <string>

#include "config/main_module.hpp"
#include "config/startup.hpp"
#include "fileservices/package_directory.hpp"
#include "platform/terminal/terminal_backend.hpp"
#include "tools/cli/package_program.hpp"

namespace {

constexpr int kExitStartFailed = 1;

constexpr const char* kUsage = "usage: cnfzam10 [--help | --version]\n";

constexpr const char* kHelp =
    "usage: cnfzam10 [--help | --version]\n"
    "\n"
    "CNFZAM10, the configuration program of ZAM II: a full-screen editor of the\n"
    "package's settings (ZAM.CNF, MORETAX.DAT), the backups of DATA.FIL, and the\n"
    "launcher of the package's other programs, on an 80 x 25 text screen.\n"
    "Start it in a package directory (zam-setup DIR lays one out) as ./CNFZAM10.EXE;\n"
    "RUNWHAT.DAT alone decides what it does.\n"
    "\n"
    "The settings cycle: CNFZAM10 reads DYN.CNF and writes ZAM.CNF; the main\n"
    "program (ZAM.EXE) takes ZAM.CNF over into DYN.CNF; so a setting survives\n"
    "from one visit to the next.\n"
    "\n"
    "Keys: F10 at the main menu saves all settings and starts ZAM.EXE.\n"
    "Ctrl+\\ leaves at once and saves nothing (the way out when the next\n"
    "program has gone missing); the terminal is given back.\n"
    "\n"
    "  -h, --help   this text\n"
    "  --version    the version\n"
    "\n"
    "Exit status: 0 handed over or ended; 1 the next program could not be\n"
    "started, the package is in use, or no terminal; 2 wrong usage, or not a\n"
    "package directory; 3 left with Ctrl+\\, nothing saved.\n";

void leave_saving_nothing() {
  zam::files::abandon_all_files();
  std::fputs("CNFZAM10: left with Ctrl+\\; nothing was saved\n", stderr);
}

}  // namespace

int main(int argc, char** argv) {
  const int begun = zam::cli::begin_package_program({"CNFZAM10", "cnfzam10", kUsage, kHelp}, argc, argv);
  if (begun != zam::cli::kGoOn) return begun;

  zam::terminal::TerminalBackend terminal;
  if (const int status = terminal.start(); status != 0) {
    std::fputs(zam::terminal::TerminalBackend::start_error(status), stderr);
    return kExitStartFailed;
  }
  terminal.set_quit_action(leave_saving_nothing);

  zam::config::CNFZAM10();

  // Only an ending that is not a hand-over comes back here.
  terminal.shutdown();
  const zam::config::MainModuleValues& values = zam::config::main_module();
  if (values.outcome == zam::config::RunOutcome::kStartFailed) {
    std::fprintf(stderr, "CNFZAM10: cannot start %s: %s; the settings were saved\n",
                 values.program_to_start.c_str(), zam::files::status_in_words(values.start_status).c_str());
    return kExitStartFailed;
  }
  return 0;
}
