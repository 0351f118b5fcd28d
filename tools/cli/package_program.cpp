/*
 * Guards the start of a program that works on a package. begin_package_program goes through
 * arguments, directory and lock in that order, and the first of them to end the start decides the
 * exit status, so help and version need neither a package nor a free lock. A caller may continue
 * just when it gets kGoOn, which as -1 differs from the exit statuses returned here.
 */
#include "tools/cli/package_program.hpp"

#include <cstdio>
#include <string>

#include "fileservices/package_directory.hpp"
#include "fileservices/package_lock.hpp"
#include "tools/cli/cli.hpp"

namespace zam::cli {
namespace {

constexpr int kExitInUse = 1;

void say(const PackageProgram& program, std::string_view text) {
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(program.name.size()), program.name.data(),
               static_cast<int>(text.size()), text.data());
}

}  // namespace

int begin_package_program(const PackageProgram& program, int argc, char** argv) {
  if (argc > 1) {
    const std::string_view word = argv[1];
    // Requiring argc == 2 makes "--help extra" a wrong call, answered with the usage line.
    if (argc == 2 && (word == "--help" || word == "-h")) {
      std::fwrite(program.help.data(), 1, program.help.size(), stdout);
      return kExitOk;
    }
    if (argc == 2 && word == "--version") {
      std::printf("%s\n", version_line(program.command).c_str());
      return kExitOk;
    }
    std::fwrite(program.usage.data(), 1, program.usage.size(), stderr);
    return kExitUsage;
  }
  if (!files::is_package_directory()) {
    say(program, files::kNotAPackageDirectory);
    return kExitUsage;
  }
  const files::LockAttempt lock = files::take_package_lock(".", program.name);
  if (lock.outcome != files::LockOutcome::kTaken) {
    say(program, lock.message);
    return kExitInUse;
  }
  return kGoOn;
}

}  // namespace zam::cli
