// zam-backup: whole-package backups from the shell, for a shop to schedule.
// The front end only (arguments, messages, exit codes); what each verb does
// lives in archive/backup.hpp.
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "archive/backup.hpp"
#include "tools/cli/cli.hpp"

namespace {

namespace backup = zam::archive;
namespace cli = zam::cli;

// One meaning each; 2 is wrong usage in every tool, 6 the package in use.
enum ExitCode : int {
  kExitOk = 0,
  kExitNoDirectory = 1,  // the package directory (-C: missing, or no package) or DEST cannot be used
  kExitUsage = 2,
  kExitDamaged = 3,      // the archive cannot be read, is damaged or not ours
  kExitPackageFile = 4,  // a package file could not be read (nothing written)
  kExitWrite = 5,        // the archive could not be written or did not read back whole
  kExitInUse = 6,        // the package is in use by another program
  kExitRestore = 7,      // the restored files could not be put in place (the package as it was)
  kExitPrune = 8,        // the archive was made, but an old one could not be removed
};

constexpr std::string_view kHelp =
    "usage: zam-backup [-C DIR] create [--to DEST] [--keep N] | verify ARCHIVE | list [DEST] | restore "
    "ARCHIVE\n"
    "Backs up the whole package (ZAM.CNF, DYN.CNF, MORETAX.DAT, INVNTORY.DAT, DATA.FIL,\n"
    "DATA.LZW, HOST.CNF, RUNWHAT.DAT) into one checked, compressed tar archive.\n"
    "\n"
    "Commands:\n"
    "  create [--to DEST] [--keep N]  make zam-YYYYMMDD-HHMMSS.tar.zst in DEST (default: backups/\n"
    "                                 in the package), read it back and check it; then keep only\n"
    "                                 the newest N archives of ours there\n"
    "  verify ARCHIVE                 check an archive against its manifest\n"
    "  list [DEST]                    the archives in DEST, newest first: time, size, files\n"
    "  restore ARCHIVE                check it, save the package as it is as a new archive,\n"
    "                                 then put every file of the archive back at once\n"
    "Options:\n"
    "  -C DIR         the package directory (default: the current one)\n"
    "  -h, --help     this text\n"
    "  -V, --version  the version\n"
    "Exit status: 0 done; 1 the directory (-C DIR or DEST) cannot be used or is no package; 2 wrong usage;\n"
    "3 the archive is unreadable, damaged or not ours; 4 a package file could not be read;\n"
    "5 the archive could not be written or did not read back whole; 6 the package is in use;\n"
    "7 the restored files could not be put in place (the package is as it was);\n"
    "8 the archive was made but an old one could not be removed.\n";

int exit_code_of(backup::Fault fault) {
  switch (fault) {
    case backup::Fault::kNone:
      return kExitOk;
    case backup::Fault::kInUse:
      return kExitInUse;
    case backup::Fault::kPackageFile:
      return kExitPackageFile;
    case backup::Fault::kNotPackage:
    case backup::Fault::kDestination:
      return kExitNoDirectory;
    case backup::Fault::kWrite:
    case backup::Fault::kReadBack:
      return kExitWrite;
    case backup::Fault::kArchive:
    case backup::Fault::kDamaged:
      return kExitDamaged;
    case backup::Fault::kRestore:
      return kExitRestore;
    case backup::Fault::kPrune:
      return kExitPrune;
  }
  return kExitWrite;
}

const cli::Tool& tool();

int fail(const backup::Outcome& outcome) {
  cli::error(tool(), outcome.subject, outcome.reason);
  return exit_code_of(outcome.fault);
}

void print_value(std::string_view name, const std::string& value) {
  std::printf("%.*s=%s\n", static_cast<int>(name.size()), name.data(), value.c_str());
}

// How far a long job has come, on one line of the terminal rewritten in place
// at most ten times a second and erased at the end; only when standard error
// is a terminal and the package's data is large.
class ProgressLine {
 public:
  static constexpr std::uint64_t kLargeData = 4u << 20;

  ProgressLine() : active_(cli::stderr_is_terminal()) {}
  ~ProgressLine() {
    if (shown_) std::fputs("\r\x1b[K", stderr);
  }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  backup::Progress reporter() { return backup::Progress{&ProgressLine::report, this}; }

 private:
  static void report(void* context, std::string_view phase, std::uint64_t done, std::uint64_t total) {
    auto& self = *static_cast<ProgressLine*>(context);
    if (!self.active_ || total < kLargeData) return;
    const auto now = std::chrono::steady_clock::now();
    if (self.shown_ && now - self.last_ < std::chrono::milliseconds(100) && done < total) return;
    self.last_ = now;
    self.shown_ = true;
    const unsigned percent = static_cast<unsigned>(done >= total ? 100 : done * 100 / total);
    std::fprintf(stderr, "\rzam-backup: %.*s %3u%%\x1b[K", static_cast<int>(phase.size()), phase.data(),
                 percent);
    std::fflush(stderr);
  }

  bool active_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point last_{};
};

// --keep N: a whole number from 1.
bool parse_keep(const std::string& text, int& keep) {
  if (text.empty() || text.size() > 6) return false;
  keep = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    keep = keep * 10 + (c - '0');
  }
  return keep >= 1;
}

int run_create(const cli::Invocation& call) {
  backup::CreateOptions options;
  options.destination = call.value("--to");
  if (call.has("--to") && options.destination.empty())
    return cli::usage_error(tool(), "--to needs a directory");
  if (call.has("--keep") && !parse_keep(call.value("--keep"), options.keep)) {
    return cli::usage_error(tool(), "--keep takes a whole number from 1");
  }
  backup::CreateResult result;
  {
    ProgressLine progress;
    options.progress = progress.reporter();
    result = backup::create_backup(options);
  }
  for (const std::string& note : result.passed_over) cli::error(tool(), "", note);
  if (!result.archive.empty()) {
    print_value("archive", result.archive);
    print_value("files", std::to_string(result.manifest.files.size()));
    print_value("bytes", std::to_string(result.manifest.total_bytes()));
  }
  for (const std::string& removed : result.removed) print_value("removed", removed);
  return result.outcome.ok() ? kExitOk : fail(result.outcome);
}

int run_verify(const cli::Invocation& call) {
  backup::VerifyResult result;
  {
    ProgressLine progress;
    result = backup::verify_backup(call.args.front(), progress.reporter());
  }
  if (!result.outcome.ok()) return fail(result.outcome);
  print_value("archive", call.args.front());
  print_value("created", result.manifest.created_text);
  print_value("files", std::to_string(result.manifest.files.size()));
  print_value("bytes", std::to_string(result.manifest.total_bytes()));
  return kExitOk;
}

int run_list(const cli::Invocation& call) {
  const backup::ListResult result =
      backup::list_backups(call.args.empty() ? std::string() : call.args.front());
  if (!result.outcome.ok()) return fail(result.outcome);
  if (::isatty(STDOUT_FILENO) == 1)
    std::printf("%-34s %-19s %12s %5s\n", "ARCHIVE", "TIME", "BYTES", "FILES");
  for (const backup::ListedArchive& archive : result.archives) {
    const std::string files = archive.files < 0 ? "?" : std::to_string(archive.files);
    std::printf("%-34s %-19s %12llu %5s\n", archive.name.c_str(), archive.time.c_str(),
                static_cast<unsigned long long>(archive.size), files.c_str());
  }
  return kExitOk;
}

int run_restore(const cli::Invocation& call) {
  backup::RestoreResult result;
  {
    ProgressLine progress;
    result = backup::restore_backup(call.args.front(), progress.reporter());
  }
  if (!result.saved.empty()) print_value("saved", result.saved);
  if (!result.outcome.ok()) return fail(result.outcome);
  for (const std::string& name : result.restored) print_value("restored", name);
  for (const std::string& name : result.left) print_value("left", name);
  return kExitOk;
}

constexpr cli::Option kCreateOptions[] = {{"--to", true}, {"--keep", true}};

constexpr cli::Verb kVerbs[] = {
    {"create", 0, 0, kCreateOptions, run_create},
    {"verify", 1, 1, {}, run_verify},
    {"list", 0, 1, {}, run_list},
    {"restore", 1, 1, {}, run_restore},
};

const cli::Tool& tool() {
  static const cli::Tool kTool{"zam-backup", kHelp, kVerbs, true, kExitNoDirectory};
  return kTool;
}

}  // namespace

int main(int argc, char** argv) {
  return cli::run_tool(tool(), argc, argv);
}
