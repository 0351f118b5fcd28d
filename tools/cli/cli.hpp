// The frame every command-line tool of the package shares: a table of verbs
// (one row each: name, how many arguments, which options, the function that
// does it), one dispatcher that checks the call against the table, --help
// and --version, -C DIR for the package directory, and the one message form
// "tool: subject: reason". A tool is its verbs table plus one function a verb;
// what a verb does lives in the library of the data it works on.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zam::cli {

// 2 is wrong usage in every tool; each tool names its other exit codes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 2;

// An option a verb takes: "--keep" with a value ("--keep 3" or "--keep=3"),
// or a flag ("--dry-run"). Short forms ("-o") are spelled as they are typed.
struct Option {
  std::string_view name;
  bool takes_value = false;
};

struct Invocation;
using VerbFunction = int (*)(const Invocation&);

struct Verb {
  std::string_view name;  // "set"; a verb of several words is matched word by word ("tax get")
  std::size_t min_args = 0;
  std::size_t max_args = 0;
  std::span<const Option> options{};
  VerbFunction run = nullptr;
};

struct Tool {
  std::string_view name;  // "zam-cnf"
  std::string_view help;  // the whole --help text
  std::span<const Verb> verbs;
  bool takes_directory = true;  // -C DIR before the verb
  int exit_no_directory = 1;    // the exit status when -C DIR cannot be entered
};

struct Invocation {
  const Tool* tool = nullptr;
  const Verb* verb = nullptr;
  std::string directory = ".";                               // as given with -C (the process has entered it)
  std::vector<std::string> args;                             // the verb's arguments, options taken out
  std::vector<std::pair<std::string, std::string>> options;  // as given, in order

  bool has(std::string_view option) const;
  // The value of an option given with one ("" when absent).
  std::string value(std::string_view option) const;
};

// Parses argv against the tool's table and runs the verb; returns the exit
// status. -C DIR is entered (chdir) before the verb runs, so the package's
// files are found as the programs find them, in the current directory.
int run_tool(const Tool& tool, int argc, char** argv);

// "tool: subject: reason" (or "tool: reason" with no subject) on stderr.
void error(const Tool& tool, std::string_view subject, std::string_view reason);
void error(std::string_view tool_name, std::string_view subject, std::string_view reason);
// A wrong call: the reason and the usage's first line, exit kExitUsage.
int usage_error(const Tool& tool, std::string_view reason);

// "zam-cnf 1.0.0": the project's version, set by the build.
std::string version_line(std::string_view tool_name);

// True when standard error is a terminal (progress is shown only there).
bool stderr_is_terminal();

}  // namespace zam::cli
