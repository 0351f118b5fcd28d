// What each program of the package (CNFZAM10, ZAMTWO, the stand-in main
// program) does before it takes the terminal: it answers --help and
// --version as every Linux program does (also without a terminal), refuses
// any other argument, refuses a directory that is no package, and takes the
// package lock, so that a second program on the package is refused with who
// holds it and never takes the terminal.
#pragma once

#include <string_view>

namespace zam::cli {

inline constexpr int kGoOn = -1;

struct PackageProgram {
  std::string_view name;     // "CNFZAM10": how its messages begin, its name in the lock
  std::string_view command;  // "cnfzam10": what --version names
  std::string_view usage;    // the one usage line, ending in a line break
  std::string_view help;     // the --help text
};

// kGoOn when the program goes on, now holding the package; otherwise the
// exit status to end with: 0 after --help or --version, 2 for a wrong
// argument or a directory that is no package, 1 for a package in use or a
// lock file that cannot be used.
int begin_package_program(const PackageProgram& program, int argc, char** argv);

}  // namespace zam::cli
