// A scratch package directory for fuzz targets whose readers take files of the
// current directory: made and entered once per process (fuzzers run many
// inputs), with sound off and the clock left alone, and removed at exit.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/host/host_config.hpp"

namespace zam::fuzz_support {

inline void check(bool condition) {
  if (!condition) std::abort();
}

inline std::filesystem::path& scratch_dir() {
  static std::filesystem::path dir;
  return dir;
}

inline void remove_scratch_dir() {
  std::error_code ignored;
  std::filesystem::current_path(std::filesystem::temp_directory_path(ignored), ignored);
  std::filesystem::remove_all(scratch_dir(), ignored);
}

inline void enter_scratch_package_once(const char* prefix) {
  if (!scratch_dir().empty()) return;
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  scratch_dir() = pattern;
  std::filesystem::current_path(scratch_dir());
  platform::set_host_config(
      platform::parse_host_config("SOUND = OFF\nSET_CLOCK = NO\n", scratch_dir().string()));
  std::atexit(remove_scratch_dir);
}

}  // namespace zam::fuzz_support
