// The tools' shared frame: a call checked against the verbs table, options
// and arguments told apart, --help, --version, -C DIR, usage errors exit 2.
#include "tools/cli/cli.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace zam::cli {
namespace {

// Links the handler to the checks: record() copies the call it is given here, and call() clears it
// first, so a null verb afterwards means that no handler ran.
Invocation g_seen;
// The tests expect 7 from no other outcome, so getting it back from run_tool shows both that the
// handler ran and that its status was passed on.
int record(const Invocation& call) {
  g_seen = call;
  return 7;
}

constexpr Option kGetOptions[] = {{"--reveal", false}};
// The flag says whether an option takes a value: a bare "-o" is a usage error, and so is
// "--semicolon=yes".
constexpr Option kExportOptions[] = {{"-o", true}, {"--semicolon", false}};
// The two numbers bound the argument count: "get" has 1 and 1, so it is refused with no argument
// and also with two.
constexpr Verb kVerbs[] = {
    {"get", 1, 1, kGetOptions, record},
    {"set", 2, 2, {}, record},
    {"tax get", 1, 1, {}, record},
    {"tax", 0, 0, {}, record},
    {"export", 0, 0, kExportOptions, record},
};
// The closing 3 is the status DirectoryIsEnteredBeforeTheVerbRuns expects when -C fails.
constexpr Tool kTool = {"zam-test", "usage: zam-test [-C DIR] COMMAND\nmore help\n", kVerbs, true, 3};

// Takes the words by value because argv needs writable char pointers; they point into these
// strings, which live until run_tool returns. The closing null is not counted: {"tax"} gives argc
// 2.
int call(std::vector<std::string> words) {
  g_seen = Invocation{};
  std::vector<char*> argv;
  std::string program = "zam-test";
  argv.push_back(program.data());
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  return run_tool(kTool, static_cast<int>(argv.size() - 1), argv.data());
}

std::string verb_seen() {
  return g_seen.verb == nullptr ? "" : std::string(g_seen.verb->name);
}

TEST(CliTest, CallsAreMatchedAgainstTheVerbsTable) {
  struct Case {
    std::vector<std::string> words;
    int status;
    std::string verb;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {{"get", "PAGE_LENGTH"}, 7, "get", {"PAGE_LENGTH"}},
      {{"get", "--reveal", "DYN_PASSWORD"}, 7, "get", {"DYN_PASSWORD"}},
      {{"set", "MARKUP", "-1"}, 7, "set", {"MARKUP", "-1"}},  // a value may begin with '-'
      {{"set", "--", "A", "--reveal"}, 7, "set", {"A", "--reveal"}},
      {{"tax", "get", "5"}, 7, "tax get", {"5"}},  // the longest verb wins
      {{"tax"}, 7, "tax", {}},
      {{"export", "-o", "out.csv", "--semicolon"}, 7, "export", {}},
      {{"export", "-o=out.csv"}, 7, "export", {}},
      {{"get"}, kExitUsage, "", {}},
      {{"get", "A", "B"}, kExitUsage, "", {}},
      {{"set", "A", "--bogus"}, kExitUsage, "", {}},
      {{"export", "-o"}, kExitUsage, "", {}},
      {{"export", "--semicolon=yes"}, kExitUsage, "", {}},
      {{"frobnicate"}, kExitUsage, "", {}},
      {{}, kExitUsage, "", {}},
      {{"--bogus", "get", "A"}, kExitUsage, "", {}},
      {{"--help"}, kExitOk, "", {}},
      {{"get", "--help"}, kExitOk, "", {}},
      {{"--version"}, kExitOk, "", {}},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& w : c.words) shown += w + " ";
    SCOPED_TRACE(shown);
    EXPECT_EQ(call(c.words), c.status);
    EXPECT_EQ(verb_seen(), c.verb);
    // A refused call has recorded nothing, so its empty verb is check enough.
    if (!c.verb.empty()) {
      EXPECT_EQ(g_seen.args, c.args);
    }
  }
  call({"export", "-o", "a.csv", "--semicolon"});
  EXPECT_EQ(g_seen.value("-o"), "a.csv");
  EXPECT_TRUE(g_seen.has("--semicolon"));
  EXPECT_FALSE(g_seen.has("--reveal"));
}

TEST(CliTest, DirectoryIsEnteredBeforeTheVerbRuns) {
  // -C moves the whole test process, so the old directory is kept and restored before the failing
  // call.
  const std::filesystem::path before = std::filesystem::current_path();
  const std::filesystem::path target = std::filesystem::temp_directory_path();
  EXPECT_EQ(call({"-C", target.string(), "tax"}), 7);
  EXPECT_EQ(g_seen.directory, target.string());
  // The temporary directory may be reached through a symbolic link, while the current path comes
  // back resolved.
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(target));
  std::filesystem::current_path(before);
  EXPECT_EQ(call({"-C", "/no/such/directory", "tax"}), 3)
      << "the tool's own status for a directory it cannot enter";
  EXPECT_EQ(std::filesystem::current_path(), before);
  EXPECT_EQ(call({"-C"}), kExitUsage);
}

TEST(CliTest, VersionLineNamesTheTool) {
  EXPECT_EQ(version_line("zam-cnf"), "zam-cnf " ZAM_VERSION);
}

}  // namespace
}  // namespace zam::cli
