// Runs one of the built tools (build/bin, or ZAM_BIN) with its output and
// errors caught in files of a scratch directory.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/file_bytes.hpp"

namespace zam::test_support {

struct ToolRun {
  int exit_code = -1;
  std::string out;
  std::string err;
};

inline std::string shell_quoted(const std::string& s) {
  std::string out = "'";
  for (const char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The path of a built tool.
inline std::string tool_path(const std::string& name) {
  const char* bin = std::getenv("ZAM_BIN");
  return std::string(bin != nullptr ? bin : ZAM_BINARY_DIR "/bin") + "/" + name;
}

// `arguments` are given to the shell as they are (quote paths with shell_quoted).
inline ToolRun run_tool(const std::string& name, const std::string& arguments,
                        const std::filesystem::path& scratch) {
  const std::string out = (scratch / "tool.out").string();
  const std::string err = (scratch / "tool.err").string();
  const std::string command =
      shell_quoted(tool_path(name)) + " " + arguments + " >" + shell_quoted(out) + " 2>" + shell_quoted(err);
  const int raw = std::system(command.c_str());
  ToolRun result;
  result.exit_code = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.out = read_file_bytes(out);
  result.err = read_file_bytes(err);
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return result;
}

}  // namespace zam::test_support
