/*
 * Turns a command line into one call of a verb's function, guided by the tool's table. run_tool
 * first consumes the options before the verb, then finds the verb, splits the remaining words into
 * arguments and options, checks the argument count, and finally enters the -C directory and runs
 * the verb. What it learns collects in an Invocation, whose has and value the verb functions
 * query. A failure along the way is printed through error or usage_error, and its status is
 * returned instead of the verb's.
 */
#include "tools/cli/cli.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifndef ZAM_VERSION
#error "ZAM_VERSION is set by the build (the project version)"
#endif

namespace zam::cli {
namespace {

// The words are views into text, so they stay valid just as long as its characters do. A run of
// blanks yields no empty word: "tax  get" gives "tax" and "get".
std::vector<std::string_view> words_of(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find(' ', start);
    const std::size_t stop = end == std::string_view::npos ? text.size() : end;
    if (stop > start) words.push_back(text.substr(start, stop - start));
    start = stop + 1;
  }
  return words;
}

// The verb whose words stand first in the arguments (the longest such verb),
// and how many arguments its name took.
const Verb* find_verb(const Tool& tool, const std::vector<std::string>& args, std::size_t& taken) {
  const Verb* best = nullptr;
  taken = 0;
  for (const Verb& verb : tool.verbs) {
    const std::vector<std::string_view> words = words_of(verb.name);
    // Skipping names no longer than the best match makes the longest one win whatever the table's
    // order, and the first row win a tie. For "tax get 5", a row "tax get" leaves taken at 2, so
    // "5" is the first word after the name.
    if (words.empty() || words.size() > args.size() || words.size() <= taken) continue;
    bool match = true;
    for (std::size_t i = 0; i < words.size() && match; ++i) match = args[i] == words[i];
    if (match) {
      best = &verb;
      taken = words.size();
    }
  }
  return best;
}

const Option* find_option(const Verb& verb, std::string_view name) {
  for (const Option& option : verb.options) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

std::string_view first_line(std::string_view text) {
  return text.substr(0, text.find('\n'));
}

int print_help(const Tool& tool) {
  std::fwrite(tool.help.data(), 1, tool.help.size(), stdout);
  return kExitOk;
}

// The verb's arguments and options from what follows its name. Only the
// options the verb declares are options: any other word that begins with
// "-" and is not "--..." is an argument ("set MARKUP -1").
bool split_arguments(const Tool& tool, const Verb& verb, const std::vector<std::string>& rest,
                     Invocation& call, int& status) {
  bool options_done = false;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const std::string& word = rest[i];
    // An empty word and a lone "-" are too short to be options and pass as arguments, as does
    // everything after "--".
    if (options_done || word.size() < 2 || word[0] != '-') {
      call.args.push_back(word);
      continue;
    }
    if (word == "--") {
      options_done = true;
      continue;
    }
    const std::size_t equals = word.find('=');
    // Without "=", equals is npos and substr keeps the whole word; "--keep=3" gives the name
    // "--keep" and, from equals + 1, the value "3".
    const std::string name = word.substr(0, equals);
    const Option* option = find_option(verb, name);
    if (option == nullptr) {
      if (word.rfind("--", 0) == 0) {
        status = usage_error(tool, "unknown option '" + name + "' for '" + std::string(verb.name) + "'");
        return false;
      }
      call.args.push_back(word);
      continue;
    }
    std::string value;
    if (option->takes_value) {
      if (equals != std::string::npos) {
        value = word.substr(equals + 1);
      } else if (i + 1 < rest.size()) {
        // The next word is taken as the value unseen, even one that begins with "-", and ++i keeps
        // the loop from reading it again.
        value = rest[++i];
      } else {
        status = usage_error(tool, "option '" + name + "' needs a value");
        return false;
      }
    } else if (equals != std::string::npos) {
      status = usage_error(tool, "option '" + name + "' takes no value");
      return false;
    }
    // A flag is stored with an empty value, so has, not value, tells whether it was given.
    call.options.emplace_back(name, value);
  }
  return true;
}

}  // namespace

bool Invocation::has(std::string_view option) const {
  for (const auto& [name, value] : options) {
    if (name == option) return true;
  }
  return false;
}

std::string Invocation::value(std::string_view option) const {
  std::string found;
  for (const auto& [name, value] : options) {
    if (name == option) found = value;  // the last one given wins
  }
  return found;
}

int run_tool(const Tool& tool, int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  Invocation call;
  call.tool = &tool;
  std::size_t at = 0;
  // Here at ends on the first word that is no option, which starts the verb's name.
  while (at < args.size() && args[at].size() > 1 && args[at][0] == '-') {
    const std::string& word = args[at];
    if (word == "--help" || word == "-h") return print_help(tool);
    if (word == "--version" || word == "-V") {
      std::printf("%s\n", version_line(tool.name).c_str());
      return kExitOk;
    }
    // Both "-C dir" and "-Cdir" are accepted; a repeated -C replaces the earlier directory rather
    // than building on it.
    if (tool.takes_directory && (word == "-C" || word.rfind("-C", 0) == 0)) {
      if (word == "-C") {
        if (at + 1 >= args.size()) return usage_error(tool, "-C needs a directory");
        call.directory = args[++at];
      } else {
        call.directory = word.substr(2);
      }
      ++at;
      continue;
    }
    return usage_error(tool, "unknown option '" + word + "'");
  }
  args.erase(args.begin(), args.begin() + static_cast<std::ptrdiff_t>(at));
  if (args.empty()) return usage_error(tool, "a command is needed");

  std::size_t taken = 0;
  const Verb* verb = find_verb(tool, args, taken);
  if (verb == nullptr) return usage_error(tool, "unknown command '" + args.front() + "'");
  call.verb = verb;
  const std::vector<std::string> rest(args.begin() + static_cast<std::ptrdiff_t>(taken), args.end());
  // Help is looked for before the options are split, so it is printed even when other words would
  // be refused. After "--", "-h" is an ordinary argument.
  for (const std::string& word : rest) {
    if (word == "--help" || word == "-h") return print_help(tool);
    if (word == "--") break;
  }
  int status = kExitOk;
  if (!split_arguments(tool, *verb, rest, call, status)) return status;
  if (call.args.size() < verb->min_args || call.args.size() > verb->max_args) {
    return usage_error(tool, "'" + std::string(verb->name) + "' takes " +
                                 (verb->min_args == verb->max_args ? std::to_string(verb->min_args)
                                                                   : std::to_string(verb->min_args) + " to " +
                                                                         std::to_string(verb->max_args)) +
                                 (verb->max_args == 1 && verb->min_args == 1 ? " argument" : " arguments"));
  }
  // The directory changes after the call has passed its checks, so wrong usage is reported without
  // leaving the current one.
  if (call.directory != "." && ::chdir(call.directory.c_str()) != 0) {
    error(tool, call.directory, std::strerror(errno));
    return tool.exit_no_directory;
  }
  return verb->run(call);
}

void error(std::string_view tool_name, std::string_view subject, std::string_view reason) {
  std::string line(tool_name);
  line += ": ";
  if (!subject.empty()) {
    line += subject;
    line += ": ";
  }
  line += reason;
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}

void error(const Tool& tool, std::string_view subject, std::string_view reason) {
  error(tool.name, subject, reason);
}

int usage_error(const Tool& tool, std::string_view reason) {
  error(tool, "", reason);
  const std::string_view usage = first_line(tool.help);
  std::fprintf(stderr, "%.*s\n(%.*s --help for more)\n", static_cast<int>(usage.size()), usage.data(),
               static_cast<int>(tool.name.size()), tool.name.data());
  return kExitUsage;
}

std::string version_line(std::string_view tool_name) {
  // ZAM_VERSION must be a string literal, since it is joined to the blank before it at compile
  // time.
  return std::string(tool_name) + " " ZAM_VERSION;
}

bool stderr_is_terminal() {
  return ::isatty(STDERR_FILENO) == 1;
}

}  // namespace zam::cli
