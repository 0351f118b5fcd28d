// The manual pages in man/: each renders without a groff warning, every
// tool's page has the sections all tools share, SEE ALSO names only pages
// that exist, and the exit codes a page lists are the ones the program's
// --help lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/file_bytes.hpp"
#include "tests/support/run_tool.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using zam::test_support::read_file_bytes;
using zam::test_support::run_tool;
using zam::test_support::shell_quoted;

const std::filesystem::path kManDir = std::filesystem::path(ZAM_SOURCE_DIR) / "man";

// The pages are found by listing the directory, so a new one is tested without being registered
// here. "zam-cnf.1" gives "zam-cnf", which serves both as the page's name and as the program to
// run. Sorting gives a fixed order, which directory iteration does not promise.
std::vector<std::string> page_names() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(kManDir)) {
    if (entry.path().extension() == ".1") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string page_text(const std::string& name) {
  return read_file_bytes(kManDir / (name + ".1"));
}

// The section headings of a page, in order.
std::vector<std::string> sections_of(const std::string& text) {
  std::vector<std::string> sections;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // prefix test.
    if (line.rfind(".SH ", 0) == 0) {
      std::string heading = line.substr(4);
      // Quotes are dropped so that a heading reads the same with or without them.
      heading.erase(std::remove(heading.begin(), heading.end(), '"'), heading.end());
      sections.push_back(heading);
    }
    at = end + 1;
  }
  return sections;
}

// The text of one section, up to the next heading.
std::string section_body(const std::string& text, const std::string& section) {
  // The heading has to stand unquoted and alone on its line to be found here, unlike in
  // sections_of.
  const std::string start = ".SH " + section + "\n";
  const std::size_t from = text.find(start);
  if (from == std::string::npos) return "";
  const std::size_t body = from + start.size();
  const std::size_t next = text.find("\n.SH ", body);
  // The + 1 keeps the newline that ends the section's last line; the pattern in page_exit_codes
  // needs one after the number.
  return text.substr(body, next == std::string::npos ? std::string::npos : next + 1 - body);
}

// The exit codes a page's EXIT STATUS lists, each a `.B N` tag under `.TP`.
std::set<int> page_exit_codes(const std::string& text) {
  std::set<int> codes;
  const std::string body = section_body(text, "EXIT STATUS");
  // Only a tag made up wholly of digits counts: ".B 2" under ".TP" gives 2, while ".B -o" gives
  // nothing.
  const std::regex tag(R"(\.TP\n\.B +([0-9]+)\n)");
  for (auto it = std::sregex_iterator(body.begin(), body.end(), tag); it != std::sregex_iterator(); ++it) {
    codes.insert(std::stoi((*it)[1].str()));
  }
  return codes;
}

// The exit codes --help lists after "Exit status:": a number that begins a
// clause ("0 done, 1 no such setting; 2 wrong usage").
std::set<int> help_exit_codes(const std::string& help) {
  std::set<int> codes;
  const std::size_t from = help.find("Exit status:");
  if (from == std::string::npos) return codes;
  const std::string tail = help.substr(from + std::string("Exit status:").size());
  // The number must follow the start, a space or punctuation, and be followed by one space and a
  // lowercase letter or "(". The example above gives 0, 1 and 2. Group 1 is the separator, so the
  // number is group 2. The search runs to the end of the help text.
  const std::regex clause(R"((^|[\s,;:])([0-9]+) [a-z(])");
  for (auto it = std::sregex_iterator(tail.begin(), tail.end(), clause); it != std::sregex_iterator(); ++it) {
    codes.insert(std::stoi((*it)[2].str()));
  }
  return codes;
}

// Tells the project's own pages from those of other packages, which SEE ALSO may name although
// man/ does not hold them.
bool is_ours(const std::string& name) {
  return name == "cnfzam10" || name == "zamtwo" || name.rfind("zam-", 0) == 0;
}

class ManualPages : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = zam::test_support::make_temp_dir("manual-pages");
    // A fatal failure here keeps the test body from running with an empty path.
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { zam::test_support::remove_temp_dir(dir_); }
  std::filesystem::path dir_;
};

TEST_F(ManualPages, EveryPageRendersWithoutAWarning) {
  if (std::system("command -v groff >/dev/null 2>&1") != 0) GTEST_SKIP() << "groff is not installed";
  const std::string warnings = (dir_ / "groff.err").string();
  for (const std::string& name : page_names()) {
    // -ww turns on all warnings and -z drops the formatted output, leaving just the messages. The
    // shell truncates the file on each run, so it holds one page's warnings at a time.
    const std::string command = "groff -man -Tutf8 -ww -z " +
                                shell_quoted((kManDir / (name + ".1")).string()) + " 2>" +
                                shell_quoted(warnings);
    EXPECT_EQ(std::system(command.c_str()), 0) << name;
    // Checked besides the exit status because groff can warn and still exit with 0.
    EXPECT_EQ(read_file_bytes(warnings), "") << name << ".1";
  }
}

TEST_F(ManualPages, EveryToolsPageHasTheSharedSectionsInOrder) {
  const std::vector<std::string> shared = {"NAME",        "SYNOPSIS", "DESCRIPTION", "COMMANDS",
                                           "EXIT STATUS", "FILES",    "EXAMPLES",    "SEE ALSO"};
  for (const std::string& name : page_names()) {
    if (name.rfind("zam-", 0) != 0) continue;  // the two programs are not tools
    const std::vector<std::string> sections = sections_of(page_text(name));
    std::vector<std::string> present;
    // Other sections may stand between the shared ones and are passed over. Since present keeps
    // the page's own order, the one comparison catches a shared section that is missing, repeated
    // or out of place.
    for (const std::string& section : sections) {
      if (std::find(shared.begin(), shared.end(), section) != shared.end()) present.push_back(section);
    }
    EXPECT_EQ(present, shared) << name << ".1";
  }
}

TEST_F(ManualPages, SeeAlsoNamesOnlyPagesThatExist) {
  const std::vector<std::string> names = page_names();
  // ".BR zam-cnf (1)" gives "zam-cnf" as group 1; the section digit is matched but not used.
  const std::regex reference(R"(\.BR +([A-Za-z0-9_.-]+) +\(([0-9])\))");
  for (const std::string& name : names) {
    const std::string body = section_body(page_text(name), "SEE ALSO");
    EXPECT_FALSE(body.empty()) << name << ".1 has no SEE ALSO";
    for (auto it = std::sregex_iterator(body.begin(), body.end(), reference); it != std::sregex_iterator();
         ++it) {
      const std::string named = (*it)[1].str();
      EXPECT_NE(named, name) << name << ".1 names itself";
      if (is_ours(named)) {
        EXPECT_TRUE(std::find(names.begin(), names.end(), named) != names.end())
            << name << ".1 names " << named << "(1), which is not in man/";
      }
    }
  }
}

TEST_F(ManualPages, ExitCodesAreTheOnesHelpLists) {
  for (const std::string& name : page_names()) {
    const std::set<int> documented = page_exit_codes(page_text(name));
    // Without this, a page and a help text that both list no codes would compare as equal.
    ASSERT_FALSE(documented.empty()) << name << ".1 lists no exit code";
    // With empty standard input, a program that tries to read gets end of file instead of waiting
    // for the keyboard.
    const auto run = run_tool(name, "--help </dev/null", dir_);
    ASSERT_EQ(run.exit_code, 0) << name;
    // Comparing whole sets works both ways: a code only in the help fails just like one only on
    // the page.
    EXPECT_EQ(help_exit_codes(run.out), documented) << name << " --help against " << name << ".1";
  }
}

}  // namespace
