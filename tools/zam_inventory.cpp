// zam-inventory: ZAMTWO's inventory list (INVNTORY.DAT) to and from a
// spreadsheet's CSV, and a quick look at it, from the shell. The front end
// only: what each command does is in inventory/inventory_transfer.hpp.
#include <cstdio>
#include <string>

#include "fileservices/file_services.hpp"
#include "fileservices/package_directory.hpp"
#include "fileservices/package_lock.hpp"
#include "fileservices/path_files.hpp"
#include "inventory/inventory_file.hpp"
#include "inventory/inventory_transfer.hpp"
#include "tools/cli/cli.hpp"

namespace {

using zam::cli::Invocation;

// Each with one meaning, for scripts (2 is wrong usage, as in every tool).
constexpr int kExitRefused = 1;       // rows of the CSV refused; nothing written
constexpr int kExitUnreadable = 3;    // a file (or -C DIR) cannot be read
constexpr int kExitUnwritable = 4;    // INVNTORY.DAT, -o FILE or standard output cannot be written
constexpr int kExitPackageInUse = 6;  // another program holds the package

constexpr const char* kProgram = "zam-inventory";

// The exit statuses at the end of this text repeat the kExit constants above, so a change to one
// has to be made in both.
constexpr const char kHelp[] =
    "usage: zam-inventory [-C DIR] export [-o FILE] [--semicolon] | import FILE [--dry-run] | list\n"
    "ZAMTWO's inventory list (INVNTORY.DAT in DIR, default the current directory) as CSV.\n"
    "\n"
    "Commands:\n"
    "  export [-o FILE] [--semicolon]  the list as CSV (UTF-8 with a byte-order mark, CR LF,\n"
    "                                  a header row LINE,DESCRIPTION,WHOLESALE,MARKUP,RETAIL,CATEGORY,\n"
    "                                  one row a line); on standard output, or replacing FILE;\n"
    "                                  --semicolon: ';' and decimal commas\n"
    "  import FILE [--dry-run]         checks every row of FILE as ZAMTWO's editor would, then\n"
    "                                  replaces INVNTORY.DAT with it; any faulty row: every one\n"
    "                                  named, nothing written; --dry-run: check only\n"
    "  list                            the list as a table\n"
    "  -C DIR                          work on the package in DIR\n"
    "  --help, --version\n"
    "\n"
    "Exit status: 0 done, 1 rows refused (nothing written), 2 wrong usage,\n"
    "3 a file cannot be read, 4 a file cannot be written, 6 the package is in use.\n";

std::string file_label() {
  return std::string(zam::inventory::kInventoryFileName);
}

// Standard output written whole, or false.
bool write_out(const std::string& text) {
  // fwrite may have done no more than fill stdio's buffer; the flush brings out a full disk or a
  // closed pipe while the exit status can still tell of it.
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
}

// The name checks come before the list is loaded, and the whole CSV is made in memory before any
// of it goes out, so a refused name or an unreadable list leaves an existing FILE as it was.
int run_export(const Invocation& call) {
  const char separator = call.has("--semicolon") ? ';' : ',';
  const std::string output = call.value("-o");
  // An empty output stands for standard output further down, so -o "" is refused here; otherwise
  // the CSV would go there instead of into a file.
  if (call.has("-o") && output.empty()) return zam::cli::usage_error(*call.tool, "-o needs a file name");
  // Writing the CSV over the list it was made from would leave text where the programs look for
  // their inventory data.
  if (!output.empty() && zam::inventory::is_inventory_file_path(output)) {
    zam::cli::error(kProgram, output, "is INVNTORY.DAT, the file exported");
    return kExitUnwritable;
  }
  // The lookup is in the if's initialiser, so it runs without -o too; the test on output then
  // keeps an answer for the empty name from counting.
  if (const std::string_view package_file = zam::inventory::package_file_at(output);
      !output.empty() && !package_file.empty()) {
    zam::cli::error(kProgram, output, "is " + std::string(package_file) + ", a file of the package");
    return kExitUnwritable;
  }
  int status = 0;
  const std::string text = zam::inventory::export_inventory_csv(separator, status);
  if (status != 0) {
    zam::cli::error(kProgram, file_label(), zam::files::status_in_words(status));
    return kExitUnreadable;
  }
  if (output.empty()) {
    if (!write_out(text)) {
      zam::cli::error(kProgram, "standard output", "cannot be written");
      return kExitUnwritable;
    }
    return zam::cli::kExitOk;
  }
  // From here a failure is about FILE and no longer about the list, hence exit 4 where the load
  // above gave 3.
  status = zam::files::replace_path_file(output, text);
  if (status != 0) {
    zam::cli::error(kProgram, output, zam::files::status_in_words(status));
    return kExitUnwritable;
  }
  return zam::cli::kExitOk;
}

int run_import(const Invocation& call) {
  // front() needs an operand to be there; the import row of kVerbs asks for exactly one.
  const std::string& file = call.args.front();
  const bool dry_run = call.has("--dry-run");
  // A dry run skips the directory check, the lock and the tidying, so it can check a CSV while
  // another program holds the package.
  if (!dry_run) {
    // A mistyped -C must not leave an INVNTORY.DAT where no package is.
    if (!zam::files::is_package_directory()) {
      zam::cli::error(kProgram, "", zam::files::kNotAPackageDirectory);
      return kExitUnreadable;
    }
    const zam::files::LockAttempt lock = zam::files::take_package_lock(".", kProgram);
    if (lock.outcome != zam::files::LockOutcome::kTaken) {
      zam::cli::error(kProgram, "", lock.message);
      // A script can wait and try again on 6; a lock that failed for another reason gives 4
      // instead.
      return lock.outcome == zam::files::LockOutcome::kInUse ? kExitPackageInUse : kExitUnwritable;
    }
    zam::files::tidy_package_files();  // as every program's start does, under the lock
  }
  const zam::inventory::ImportRun run = zam::inventory::import_inventory_csv(file, dry_run);
  // The returns above happen with no lock taken, and those below after its release, so no path out
  // of this function keeps it. The messages need nothing but what run holds.
  if (!dry_run) zam::files::release_package_lock();
  if (run.read_status != 0) {
    zam::cli::error(kProgram, file, zam::files::status_in_words(run.read_status));
    return kExitUnreadable;
  }
  // Warnings are shown first and leave the exit status alone: a file with warnings and no errors
  // is still imported.
  for (const auto& note : run.checked.warnings)
    zam::cli::error(kProgram, file, "warning: " + zam::inventory::csv_note_text(note));
  for (const auto& note : run.checked.errors)
    zam::cli::error(kProgram, file, zam::inventory::csv_note_text(note));
  // Errors give exit 1 in a dry run too, so a script can use --dry-run as a test of the file.
  if (!run.checked.errors.empty()) {
    zam::cli::error(kProgram, file, "nothing imported, INVNTORY.DAT is as it was");
    return kExitRefused;
  }
  if (run.write_status != 0) {
    zam::cli::error(kProgram, file_label(),
                    zam::files::status_in_words(run.write_status) + "; it is as it was");
    return kExitUnwritable;
  }
  // One is singular, anything else plural: three rows holding one item give "stock.csv: 3 rows, 1
  // item", and none gives "0 rows, 0 items".
  const std::string items = std::to_string(run.checked.items) + (run.checked.items == 1 ? " item" : " items");
  const std::string rows = std::to_string(run.checked.rows) + (run.checked.rows == 1 ? " row" : " rows");
  std::string said = file + ": " + rows + ", " + items;
  if (dry_run)
    said += ": no faults (dry run, nothing written)";
  else
    said += run.checked.items == 0 ? ": the list is empty, INVNTORY.DAT removed" : ": INVNTORY.DAT replaced";
  if (write_out(said + "\n")) return zam::cli::kExitOk;
  // The import is done whatever standard output does: a script told only
  // "cannot be written" would take it for not done.
  zam::cli::error(kProgram, "standard output", "cannot be written; " + said);
  return kExitUnwritable;
}

int run_list(const Invocation&) {
  // The load has to come first: inventory_list() below is read for the table without any status of
  // its own.
  const int status = zam::inventory::LOAD_INVENTORY();
  if (status != 0) {
    zam::cli::error(kProgram, file_label(), zam::files::status_in_words(status));
    return kExitUnreadable;
  }
  if (!write_out(zam::inventory::inventory_table(zam::inventory::inventory_list()))) {
    zam::cli::error(kProgram, "standard output", "cannot be written");
    return kExitUnwritable;
  }
  return zam::cli::kExitOk;
}

// The flag tells whether the option takes a value: -o is followed by a file name, --semicolon
// stands alone.
constexpr zam::cli::Option kExportOptions[] = {{"-o", true}, {"--semicolon", false}};
constexpr zam::cli::Option kImportOptions[] = {{"--dry-run", false}};

// Each row gives the command's name, the fewest and the most operands, its options and the
// function that runs it. The functions index args without checking, so the counts here must match
// what they use.
constexpr zam::cli::Verb kVerbs[] = {
    {"export", 0, 0, kExportOptions, run_export},
    {"import", 1, 1, kImportOptions, run_import},
    {"list", 0, 0, {}, run_list},
};

constexpr zam::cli::Tool kTool{kProgram, kHelp, kVerbs, true, kExitUnreadable};

}  // namespace

int main(int argc, char** argv) {
  return zam::cli::run_tool(kTool, argc, argv);
}
