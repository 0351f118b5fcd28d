// The backup screen's tests: a scratch package directory (drive C) with
// DATA.FIL, and drives mapped to scratch directories: D a plain directory,
// A a removable drive with no medium, B a drive whose directory cannot be
// looked up, E and F no drive at all.
#pragma once

#include <dirent.h>
#include <sys/mount.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "codec/lzw_core.hpp"
#include "config/backup_jobs.hpp"
#include "config/screens/screens.hpp"
#include "package_fixture.hpp"
#include "tests/support/temp_dir.hpp"

namespace zam::config::testing {

namespace keys = platform::keys;

class BackupTest : public PackageTest {
 protected:
  void SetUp() override {
    PackageTest::SetUp();
    drives_ = test_support::make_temp_dir("backup-drives");
    ASSERT_FALSE(drives_.empty());
    drive_d_ = drives_ / "d";
    drive_a_ = drives_ / "a";
    fs::create_directory(drive_d_);
    fs::create_directory(drive_a_);
    fs::create_symlink("loop", drives_ / "loop");  // stat fails with ELOOP
    map_drives();
    original_ = records(3000);
    write_file("DATA.FIL", original_);
  }

  void TearDown() override {
    set_backup_step_hook(nullptr);
    for (const fs::path& mount : mounts_) ::umount2(mount.c_str(), MNT_DETACH);
    test_support::remove_temp_dir(drives_);
    PackageTest::TearDown();
  }

  void map_drives() {
    const std::string text = "SET_CLOCK = NO\nSOUND = OFF\nDRIVE_D = " + drive_d_.string() +
                             "\nDRIVE_A = " + drive_a_.string() +
                             ",REMOVABLE\nDRIVE_B = " + (drives_ / "loop").string() + "\n";
    platform::set_host_config(platform::parse_host_config(text, dir_.string()));
  }

  // A small tmpfs on dir (the tests run as a user who may mount), else false.
  bool mount_tmpfs(const fs::path& dir, const std::string& options) {
    if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) != 0) return false;
    mounts_.push_back(dir);
    return true;
  }

  static std::string records(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
      text += "CUSTOMER " + std::to_string(10000 + i) + " ACME WIDGETS LTD   BALANCE " +
              std::to_string(i * 7 % 1000) + ".00\r\n";
    }
    return text;
  }

  static std::string compressed(const std::string& bytes) {
    auto work = std::make_unique<codec::LzwCompressWork>();
    std::vector<std::uint8_t> out;
    EXPECT_EQ(codec::lzw_compress_buffer(*work, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                         bytes.size(), out),
              0);
    return std::string(out.begin(), out.end());
  }

  // The bytes a compressed file holds ("<damaged>" when it does not decompress).
  static std::string decompressed(const fs::path& path) {
    const std::string bytes = test_support::read_file_bytes(path);
    auto work = std::make_unique<codec::LzwDecompressWork>();
    std::vector<std::uint8_t> out;
    if (codec::lzw_decompress_buffer(*work, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                                     out) != 0) {
      return "<damaged>";
    }
    return std::string(out.begin(), out.end());
  }

  // Every name in a directory, hidden ones too.
  static std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // The hidden files a job leaves on purpose: the check file beside a
  // DATA.LZW, and DATA.FIL's kept generation (backup_check_test.cpp looks at
  // them closely).
  static bool kept_on_purpose(const std::string& name) {
    return name == ".DATA.LZW.~check" || name == ".DATA.FIL.~old";
  }

  // The package directory holds exactly these names, apart from the files
  // kept on purpose (no DATA.TMP, no temporary file of any kind).
  void expect_package_holds(std::vector<std::string> wanted) const {
    std::sort(wanted.begin(), wanted.end());
    std::vector<std::string> names = names_in(dir_);
    std::erase_if(names, kept_on_purpose);
    EXPECT_EQ(names, wanted);
  }

  void press(platform::Key k) { key(k); }
  void enter() { key(keys::kEnter); }

  // The cells of a row as CP437 text from a column.
  static std::string row_from(int row, int column, int length) {
    return row_bytes(row).substr(column - 1, length);
  }
  static bool row_has(int row, std::string_view text) {
    return row_bytes(row).find(text) != std::string::npos;
  }
  static bool screen_has(std::string_view text) {
    for (int row = 1; row <= platform::kScreenRows; ++row) {
      if (row_has(row, text)) return true;
    }
    return false;
  }

  bool played_beep() { return played({{800, 5}}); }

  fs::path drives_;
  fs::path drive_d_;
  fs::path drive_a_;
  std::string original_;
  std::vector<fs::path> mounts_;
};

}  // namespace zam::config::testing
