// A scratch package directory for tests of the programs' code: it is the
// current directory while the test runs, and the emulated PC is set up from
// HOST.CNF text in which drive C is the directory itself.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "fileservices/file_services.hpp"
#include "platform/host/host_config.hpp"
#include "tests/support/temp_dir.hpp"

namespace zam::test_support {

class ScratchPackage {
 public:
  // Makes the directory, enters it and applies host_cnf; false when no
  // directory could be made.
  bool enter(std::string_view prefix, std::string_view host_cnf = "") {
    dir_ = make_temp_dir(prefix);
    if (dir_.empty()) return false;
    old_dir_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    use_host_config(host_cnf);
    return true;
  }

  // Sets the emulated PC up from other HOST.CNF text.
  void use_host_config(std::string_view host_cnf) const {
    platform::set_host_config(platform::parse_host_config(host_cnf, dir_.string()));
  }

  // Closes every file the file services still hold (committing pending
  // replacements), goes back to the directory the test began in, removes the
  // scratch directory and puts the host's own HOST.CNF back.
  void leave() {
    if (dir_.empty()) return;
    int status = 0;
    files::close_all_files(status);
    std::error_code ignored;
    std::filesystem::current_path(old_dir_, ignored);
    remove_temp_dir(dir_);
    platform::reload_host_config();
    dir_.clear();
  }

  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
  std::filesystem::path old_dir_;
};

}  // namespace zam::test_support
