// Scratch directories for tests: made fresh under the temporary directory and
// removed with all they hold, even where a test took the write or search bits
// away from a directory inside.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace zam::test_support {

// A new directory "<temporary directory>/<prefix>-XXXXXX"; an empty path when
// none could be made.
inline std::filesystem::path make_temp_dir(std::string_view prefix) {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

// Removes a scratch directory and everything below it; errors are ignored.
inline void remove_temp_dir(const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  if (dir.empty()) return;
  std::error_code ec;
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
  // Each directory gets its owner's bits back before the walk goes into it.
  fs::recursive_directory_iterator walk(dir, fs::directory_options::skip_permission_denied, ec);
  for (; !ec && walk != fs::recursive_directory_iterator(); walk.increment(ec)) {
    std::error_code kind;
    if (walk->is_directory(kind) && !walk->is_symlink(kind)) {
      std::error_code ignored;
      fs::permissions(walk->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
  }
  fs::remove_all(dir, ec);
}

}  // namespace zam::test_support
