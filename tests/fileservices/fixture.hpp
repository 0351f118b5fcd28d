// A scratch package directory per test: the test runs inside it, with a drive
// map parsed from the HOST.CNF text the test gives (C = the directory itself).
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fileservices/file_services.hpp"
#include "platform/host/host_config.hpp"
#include "tests/support/file_bytes.hpp"
#include "tests/support/package_dir.hpp"

namespace zam::files::testing {

class PackageDir : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(package_.enter("zam-files"));
    dir_ = package_.dir();
  }
  void TearDown() override { package_.leave(); }

  void use_host_config(const std::string& text) { package_.use_host_config(text); }

  static void write_file(const std::filesystem::path& path, const std::string& bytes) {
    test_support::write_file_bytes(path, bytes);
  }
  static std::string read_file(const std::filesystem::path& path) {
    return test_support::read_file_bytes(path);
  }
  // Entries of a directory, for checking that no temporary file is left.
  static std::size_t entry_count(const std::filesystem::path& path) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(path)) ++count;
    return count;
  }

  std::filesystem::path dir_;

 private:
  test_support::ScratchPackage package_;
};

// Lowers the largest file size this process may write, so that writes come
// out short (EFBIG) as on a full disk; SIGXFSZ is ignored meanwhile.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved_;
    lowered.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, old_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*old_handler_)(int) = nullptr;
};

}  // namespace zam::files::testing
