// Whole-package backups: one compressed tar archive of every file that holds
// a shop's data or set-up, with a manifest inside (names, sizes, times,
// SHA-256), made while the package is locked, read back and checked before
// it takes its final name; verified, listed, pruned and restored here, so the
// tool, the tests and the benchmarks share one implementation.
//
// The functions work on the package in the current directory and return an
// Outcome (never throw); only the tool turns an outcome into words on a
// terminal and an exit status.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "archive/manifest.hpp"
#include "fileservices/package_files.hpp"

namespace zam::archive {

// The package files a backup takes, in the order they are stored: the
// settings, the tax table, the inventory, the records and their compressed
// backup with its check file, the host set-up and a pending request. A file
// of the package that is added later is added here, and restore and verify
// accept it at once.
inline constexpr auto kPackageFiles = std::to_array<std::string_view>({
    files::kZamCnf,
    files::kDynCnf,
    files::kMoretaxDat,
    files::kInvntoryDat,
    files::kDataFil,
    files::kDataLzw,
    files::kDataLzwCheck,
    "HOST.CNF",
    files::kRunwhatDat,
});
// True for a name kPackageFiles holds (exactly, upper case).
bool is_package_file(std::string_view name);

// Where create puts its archives unless told otherwise (inside the package).
inline constexpr std::string_view kDefaultDestination = "backups";
// The name the package lock shows for this tool.
inline constexpr std::string_view kLockProgram = "zam-backup";

enum class Fault {
  kNone,
  kNotPackage,   // the directory is no package directory (no CNFZAM10.EXE, no ZAM.EXE)
  kInUse,        // another program holds the package (or its lock cannot be taken)
  kPackageFile,  // a package file could not be read
  kDestination,  // the destination is missing or no directory
  kWrite,        // the archive could not be written, synced or renamed into place
  kReadBack,     // the written archive did not read back as it was written
  kArchive,      // the archive given cannot be opened (missing, not a regular file)
  kDamaged,      // the archive is damaged, not ours, or its manifest lies
  kRestore,      // the package's files could not be replaced
  kPrune,        // an old archive could not be removed
};

struct Outcome {
  Fault fault = Fault::kNone;
  std::string subject;  // the file or archive concerned ("DATA.FIL", "backups/zam-...")
  std::string reason;   // in words, lower case, no full stop
  bool ok() const { return fault == Fault::kNone; }
};

// How far a long job has come: phase is "reading", "writing", "checking" or
// "restoring"; done and total count bytes of the package's files.
struct Progress {
  void (*report)(void* context, std::string_view phase, std::uint64_t done, std::uint64_t total) = nullptr;
  void* context = nullptr;
  void operator()(std::string_view phase, std::uint64_t done, std::uint64_t total) const {
    if (report != nullptr) report(context, phase, done, total);
  }
};

struct CreateOptions {
  std::string destination;  // "" for kDefaultDestination (made when missing)
  int keep = 0;             // > 0: keep only the newest N archives of ours there
  Progress progress;
};

struct CreateResult {
  Outcome outcome;
  std::string archive;                   // the archive made (destination/name), "" when none
  Manifest manifest;                     // what it holds
  std::vector<std::string> passed_over;  // package names not taken, with why ("DATA.FIL: a link")
  std::vector<std::string> removed;      // archives --keep removed (paths)
};

// Makes a backup of the package in the current directory.
CreateResult create_backup(const CreateOptions& options);

struct VerifyResult {
  Outcome outcome;
  Manifest manifest;
};

// Checks an archive against its manifest (every entry a package file, whole,
// of the size and SHA-256 named, nothing missing, nothing else).
VerifyResult verify_backup(const std::string& archive, const Progress& progress = {});

struct ListedArchive {
  std::string name;  // "zam-20261231-140000.tar.zst"
  std::string path;  // destination/name
  std::string time;  // "2026-12-31 14:00:00", from the name
  std::uint64_t size = 0;
  int files = -1;  // from the manifest; -1 when it cannot be read
};

struct ListResult {
  Outcome outcome;
  std::vector<ListedArchive> archives;  // newest first
};

// The archives of ours in destination ("" for the default one).
ListResult list_backups(const std::string& destination);

struct RestoreResult {
  Outcome outcome;
  std::string saved;                  // the archive of the state before, once made
  std::vector<std::string> restored;  // the names replaced or created
  std::vector<std::string> left;      // package files present now but not in the archive
};

// Verifies the archive, takes the package, saves its current state as a new
// archive in the default destination, then replaces every file the archive
// holds together (all or none).
RestoreResult restore_backup(const std::string& archive, const Progress& progress = {});

}  // namespace zam::archive
