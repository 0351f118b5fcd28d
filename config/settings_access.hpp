// The settings outside the screens, as zam-cnf reads and changes them: the
// settings CNFZAM10 would show next, and a change written to every file that
// carries it at once.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace zam::config {

// The file that holds the settings CNFZAM10 shows next. The main program
// takes ZAM.CNF over into DYN.CNF when it runs, so a ZAM.CNF newer than
// DYN.CNF (or one without a DYN.CNF beside it) holds settings DYN.CNF does
// not have yet. The stand-in main program takes over by this same rule.
enum class CurrentSettings {
  kDefaults,  // neither file: the built-in defaults
  kDynCnf,
  kZamCnf,
};
CurrentSettings current_settings_file();
// The DOS name of that file ("" for the defaults).
std::string_view current_settings_name(CurrentSettings current);

// What a read or write of the package's files came to: status 0, or the
// status word of the failure and the file it concerns.
struct FilesOutcome {
  int status = 0;
  std::string file;
  bool ok() const { return status == 0; }
};

// The settings table and the secondary tax table as CNFZAM10 would load them
// next: the defaults, then the current file with the repairs of a load, then
// MORETAX.DAT (or set 1 from the settings when it is missing). A file that is
// there but cannot be read fails the load, naming it.
FilesOutcome load_current_settings();

// Writes the tables to ZAM.CNF and DYN.CNF, and to MORETAX.DAT with
// with_taxes, all or none (each written and synced before any is renamed).
// Both settings files get the same lines, so whichever is current the same
// settings come in. The caller holds the package lock.
FilesOutcome write_settings_files(bool with_taxes);

// One change of the package's settings from outside the programs, whole:
// the package lock taken for `program` (a package in use is left alone), a
// change killed between its renames finished, the current settings loaded,
// `change` made on the tables, and every file it concerns written together.
enum class PackageChange {
  kDone,
  kRefused,      // the change refused the value; message says why
  kCannotRead,   // message names the file, status its status word
  kCannotWrite,  // the same; no file was changed
  kInUse,        // message says who holds the package
};
struct PackageChangeReport {
  PackageChange outcome = PackageChange::kDone;
  std::string message;
  FilesOutcome files;
};
struct SettingChange;
PackageChangeReport change_package_settings(std::string_view program,
                                            const std::function<SettingChange()>& change);

// A setting's value for the shell: code page 437 turned into UTF-8; setting
// 88 (the main program's password) as "(hidden)" unless revealed.
inline constexpr std::string_view kHiddenValue = "(hidden)";
std::string shown_value(int n, bool reveal);

// A value typed in the shell (UTF-8) in code page 437; false with the reason
// when it has a character the settings cannot hold.
bool typed_value(std::string_view utf8, std::string& cp437, std::string& reason);

// A tax set for the shell: its name (UTF-8), then its twelve rates as the
// table writes them (".06", "0"), separated by tabs.
std::string tax_set_line(int code);

// Sets tax set `code` as the editor's column edit does: a name of at most 10
// characters, twelve rates of at most 5 characters of digits and
// punctuation; a set whose rates add up to zero loses its name, set 1 is
// kept in settings 61 and 45-56 too. False with the reason when refused.
bool change_tax_set(int code, std::string_view name, std::span<const std::string> rates, std::string& reason);

}  // namespace zam::config
