// zam-cnf: the settings of a package from the shell. Every setting can be
// listed, read, described, set and reset by its name or number, and the 96
// secondary tax sets read and set, with the rules of the screen that edits
// each; a change goes to ZAM.CNF and DYN.CNF (and MORETAX.DAT) together,
// under the package lock. What the verbs do lives in config/.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "config/setting_catalogue.hpp"
#include "config/settings.hpp"
#include "config/settings_access.hpp"
#include "fileservices/file_services.hpp"
#include "fileservices/package_directory.hpp"
#include "platform/cp437.hpp"
#include "platform/text.hpp"
#include "taxes/tax_table.hpp"
#include "tools/cli/cli.hpp"

namespace {

namespace config = zam::config;
namespace files = zam::files;
namespace cli = zam::cli;

// Exit status, one meaning each (as git config has them).
enum Exit : int {
  kExitDone = 0,
  kExitNoSuchSetting = 1,
  kExitUsage = cli::kExitUsage,
  kExitCannotRead = 3,
  kExitCannotWrite = 4,
  kExitRefused = 5,
  kExitInUse = 6,
};

// cli::usage_error prints the text up to the first line break as the usage line, so that line must
// stay first and make sense alone.
constexpr const char* kHelp =
    "usage: zam-cnf [-C DIR] COMMAND\n"
    "The settings of the ZAM II package in DIR (default: the current directory),\n"
    "as CNFZAM10 shows them next, read and changed from the shell.\n"
    "\n"
    "Commands:\n"
    "  list                        every setting as NAME=VALUE, in number order\n"
    "  get NAME|NUMBER [--reveal]  the value alone (DYN_PASSWORD only with --reveal)\n"
    "  set NAME|NUMBER VALUE       a new value, with the rules of its screen\n"
    "  reset NAME|NUMBER           back to the built-in default\n"
    "  describe NAME|NUMBER        number, name, default, meaning, values, menu choice\n"
    "  tax list                    the 96 secondary tax sets: CODE, NAME, 12 rates\n"
    "  tax get CODE                one tax set: NAME and its 12 rates\n"
    "  tax set CODE NAME RATE...   a tax set's name and its 12 rates\n"
    "\n"
    "A change is written to ZAM.CNF and DYN.CNF (and MORETAX.DAT for taxes)\n"
    "together, both or neither, while the package is locked.\n"
    "\n"
    "Exit status: 0 done, 1 no such setting, 2 wrong usage, 3 a file that cannot\n"
    "be read, 4 a file that cannot be written, 5 a value refused, 6 the package\n"
    "in use.\n"
    "\n"
    "  -C DIR       the package directory\n"
    "  -h, --help   this text\n"
    "  -V, --version\n";

// Declared ahead of its definition because the functions below need the tool for their messages,
// while its verbs table needs those functions.
const cli::Tool& tool();

bool print_line(const std::string& line) {
  const std::string out = line + "\n";
  return std::fwrite(out.data(), 1, out.size(), stdout) == out.size();
}

// stdout may be buffered, so a failed write, to a full disk for example, can come to light as late
// as this flush; the verb then ends with 4 instead of 0.
int finished_output() {
  return std::fflush(stdout) == 0 ? kExitDone : kExitCannotWrite;
}

// Reasons are kept in code page 437 by the library; the terminal wants UTF-8.
void refuse(std::string_view subject, std::string_view reason) {
  cli::error(tool(), subject, zam::platform::cp437_to_utf8(reason));
}

// The settings land in state shared with config::shown_value and config::tax_set_line, not in a
// result, so the printing verbs call this before either of them.
int load() {
  const config::FilesOutcome loaded = config::load_current_settings();
  if (loaded.ok()) return kExitDone;
  cli::error(tool(), loaded.file, "cannot be read: " + files::status_in_words(loaded.status));
  return kExitCannotRead;
}

// Reports an unknown name itself, so callers just return kExitNoSuchSetting on null. They look the
// name up before touching the package's files.
const config::SettingEntry* entry_of(const std::string& name) {
  const config::SettingEntry* entry = config::find_setting_entry(name);
  if (entry == nullptr) cli::error(tool(), name, "no such setting");
  return entry;
}

// Makes one change of the package's files and reports how it went.
int change_package(std::string_view subject, const std::function<config::SettingChange()>& change) {
  // A mistyped -C must not scatter settings files where no package is.
  if (!files::is_package_directory()) {
    cli::error(tool(), "", files::kNotAPackageDirectory);
    return kExitCannotRead;
  }
  // The change is handed over as a function, so that change_package_settings decides when it runs
  // and the outcome says which stage stopped it.
  const config::PackageChangeReport report = config::change_package_settings(tool().name, change);
  switch (report.outcome) {
    case config::PackageChange::kDone:
      return kExitDone;
    case config::PackageChange::kRefused:
      refuse(subject, report.message);
      return kExitRefused;
    case config::PackageChange::kInUse:
      cli::error(tool(), "", report.message);
      return kExitInUse;
    case config::PackageChange::kCannotRead:
      cli::error(tool(), report.files.file, "cannot be read: " + files::status_in_words(report.files.status));
      return kExitCannotRead;
    case config::PackageChange::kCannotWrite:
      if (report.files.ok()) {  // the lock file could not be used
        cli::error(tool(), "", report.message);
      } else {
        cli::error(
            tool(), report.files.file,
            "cannot be written: " + files::status_in_words(report.files.status) + "; no file was changed");
      }
      return kExitCannotWrite;
  }
  // Reached if the outcome matches none of the cases; having no default label lets a compiler warn
  // when an enumerator is added but not handled.
  return kExitCannotWrite;
}

int list(const cli::Invocation&) {
  if (const int status = load(); status != kExitDone) return status;
  for (const config::SettingEntry& entry : config::setting_catalogue()) {
    // The false keeps the password hidden here; get is the verb that can pass true.
    if (!print_line(std::string(entry.name) + "=" + config::shown_value(entry.number, false))) break;
  }
  return finished_output();
}

int get(const cli::Invocation& call) {
  const config::SettingEntry* entry = entry_of(call.args[0]);
  if (entry == nullptr) return kExitNoSuchSetting;
  if (const int status = load(); status != kExitDone) return status;
  print_line(config::shown_value(entry->number, call.has("--reveal")));
  return finished_output();
}

int set(const cli::Invocation& call) {
  const config::SettingEntry* entry = entry_of(call.args[0]);
  if (entry == nullptr) return kExitNoSuchSetting;
  std::string value;
  std::string reason;
  // The typed text is converted and checked before change_package is called, so a refusal at this
  // point neither needs the lock nor touches a file.
  if (!config::typed_value(call.args[1], value, reason)) {
    refuse(entry->name, reason);
    return kExitRefused;
  }
  const int n = entry->number;
  // Capturing value by reference requires the function to run before change_package returns, as
  // value is a local of set.
  const int status = change_package(entry->name, [n, &value] { return config::change_setting(n, value); });
  // A value the rule corrected is told, so that a script sees what was kept.
  if (status == kExitDone && n != config::DYN_PASSWORD && config::SETTING(n) != value) {
    cli::error(tool(), entry->name, "stored as '" + config::shown_value(n, false) + "'");
  }
  return status;
}

int reset(const cli::Invocation& call) {
  const config::SettingEntry* entry = entry_of(call.args[0]);
  if (entry == nullptr) return kExitNoSuchSetting;
  const int n = entry->number;
  return change_package(entry->name, [n] { return config::reset_setting(n); });
}

// Reads the catalogue alone and loads no settings, so it answers even where the package's files
// cannot be read.
int describe(const cli::Invocation& call) {
  const config::SettingEntry* entry = entry_of(call.args[0]);
  if (entry == nullptr) return kExitNoSuchSetting;
  using zam::platform::cp437_to_utf8;
  const bool secret = entry->number == config::DYN_PASSWORD;
  print_line("number: " + std::to_string(entry->number));
  print_line("name: " + std::string(entry->name));
  print_line("default: " +
             (secret ? std::string(config::kHiddenValue) : cp437_to_utf8(entry->default_value)));
  print_line("meaning: " + std::string(entry->meaning));
  print_line("allowed: " + cp437_to_utf8(entry->rule->allowed));
  print_line("edited in: " + std::string(entry->edited_in));
  if (!entry->printout_label.empty()) {
    print_line("printed as: " + std::string(zam::text::without_trailing_blanks(entry->printout_label)));
  }
  return finished_output();
}

// A tax code 1..96; 0 (with a message) for anything else.
int tax_code(const std::string& text) {
  // Comparing with each code's own decimal spelling accepts "7" but refuses "07", "+7" and "7x",
  // and a very long number cannot overflow.
  for (int code = 1; code <= zam::taxes::kTaxSetCount; ++code) {
    if (text == std::to_string(code)) return code;
  }
  cli::error(tool(), text, "no such tax set (1 to 96)");
  return 0;
}

int tax_list(const cli::Invocation&) {
  if (const int status = load(); status != kExitDone) return status;
  for (int code = 1; code <= zam::taxes::kTaxSetCount; ++code) {
    if (!print_line(std::to_string(code) + "\t" + config::tax_set_line(code))) break;
  }
  return finished_output();
}

int tax_get(const cli::Invocation& call) {
  const int code = tax_code(call.args[0]);
  if (code == 0) return kExitNoSuchSetting;
  if (const int status = load(); status != kExitDone) return status;
  print_line(config::tax_set_line(code));
  return finished_output();
}

int tax_set(const cli::Invocation& call) {
  const int code = tax_code(call.args[0]);
  if (code == 0) return kExitNoSuchSetting;
  const std::string subject = "tax set " + call.args[0];
  std::string name;
  std::string reason;
  // The subtraction cannot wrap below zero: the verbs table admits exactly kTaxSetArgs arguments,
  // which is 2 more than the number of rates.
  std::vector<std::string> rates(call.args.size() - 2);
  bool typed = config::typed_value(call.args[1], name, reason);
  // Conversion stops at the first word refused, so reason still describes that word. Argument 2
  // fills rates[0], argument 3 rates[1] and so on.
  for (std::size_t k = 0; typed && k < rates.size(); ++k)
    typed = config::typed_value(call.args[k + 2], rates[k], reason);
  if (!typed) {
    refuse(subject, reason);
    return kExitRefused;
  }
  // The function refers to name and rates in place, so both must outlive its run. change_tax_set
  // gives its verdict as stored and gets change.reason to write into; taxes_changed is set
  // whatever the verdict.
  return change_package(subject, [code, &name, &rates] {
    config::SettingChange change;
    change.stored = config::change_tax_set(code, name, rates, change.reason);
    change.taxes_changed = true;
    return change;
  });
}

constexpr cli::Option kGetOptions[] = {{"--reveal", false}};
// The code and the name come before the rates, so with 12 rates the verb takes exactly 14
// arguments.
constexpr std::size_t kTaxSetArgs = 2 + zam::taxes::kRateCount;

// The columns are name, fewest and most arguments, options and function. A two-word name needs
// both words: "tax" alone is an unknown command.
constexpr cli::Verb kVerbs[] = {
    {"list", 0, 0, {}, list},         {"get", 1, 1, kGetOptions, get},
    {"set", 2, 2, {}, set},           {"reset", 1, 1, {}, reset},
    {"describe", 1, 1, {}, describe}, {"tax list", 0, 0, {}, tax_list},
    {"tax get", 1, 1, {}, tax_get},   {"tax set", kTaxSetArgs, kTaxSetArgs, {}, tax_set},
};

// A directory that cannot be entered gives 3 here instead of the default 1, which in this tool
// means no such setting.
constexpr cli::Tool kTool = {"zam-cnf", kHelp, kVerbs, true, kExitCannotRead};

const cli::Tool& tool() {
  return kTool;
}

}  // namespace

int main(int argc, char** argv) {
  return cli::run_tool(kTool, argc, argv);
}
