// A scratch package directory as the current directory, a fresh headless
// backend, and every program-wide value of CNFZAM10 back at its start.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "config/main_module.hpp"
#include "config/settings.hpp"
#include "fileservices/file_services.hpp"
#include "platform/headless/headless.hpp"
#include "platform/host/host_config.hpp"
#include "platform/keys.hpp"
#include "platform/pc.hpp"
#include "taxes/tax_table.hpp"
#include "tests/support/file_bytes.hpp"
#include "tests/support/package_dir.hpp"
#include "ui/edit_options.hpp"
#include "ui/program_state.hpp"

namespace zam::config::testing {

namespace fs = std::filesystem;
using headless::HeadlessBackend;

class PackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(package_.enter("cnfcore", "SET_CLOCK = NO\n"));
    dir_ = package_.dir();
    ui::reset_program_state();
    ui::reset_edit_options();
    reset_main_module();
    reset_settings();
    taxes::reset_tax_table();
  }

  void TearDown() override { package_.leave(); }

  HeadlessBackend& pc() { return session_.backend(); }
  void type(std::string_view text) { pc().push_text(text); }
  void key(platform::Key k) { pc().push_key(k); }

  static void write_file(const std::string& name, std::string_view bytes) {
    test_support::write_file_bytes(name, bytes);
  }
  static std::string read_file(const std::string& name) { return test_support::read_file_bytes(name); }
  static bool exists(const std::string& name) { return fs::exists(name); }
  static std::int64_t size_of(const std::string& name) {
    return static_cast<std::int64_t>(fs::file_size(name));
  }

  // The 80 character bytes of a row (code page 437, not UTF-8).
  static std::string row_bytes(int row) {
    std::string bytes;
    for (int column = 1; column <= platform::kScreenCols; ++column) {
      bytes.push_back(static_cast<char>(HeadlessBackend::char_at(row, column)));
    }
    return bytes;
  }
  // The column a centred text of this length starts in: (80 - length) / 2,
  // a half going to the even neighbour.
  static int centred_column(int length) {
    const int twice = 80 - length;
    const int below = twice / 2;
    return (twice % 2 == 0 || below % 2 == 0) ? below : below + 1;
  }
  // A text centred on a row, each cell in the attribute.
  static void expect_centred(int row, std::string_view text, int attribute) {
    expect_cells(row, centred_column(static_cast<int>(text.size())), text, attribute);
  }

  // Bytes and attribute of every cell of a text written from (row, column).
  static void expect_cells(int row, int column, std::string_view text, int attribute) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const int c = column + static_cast<int>(i);
      EXPECT_EQ(HeadlessBackend::char_at(row, c), static_cast<std::uint8_t>(text[i]))
          << "row " << row << " column " << c;
      EXPECT_EQ(HeadlessBackend::attr_at(row, c), attribute) << "row " << row << " column " << c;
    }
  }

  // True when the tones played hold the sequence somewhere.
  bool played(std::initializer_list<platform::Tone> sequence) {
    const auto& tones = pc().tones();
    const std::vector<platform::Tone> wanted(sequence);
    if (wanted.size() > tones.size()) return false;
    for (std::size_t i = 0; i + wanted.size() <= tones.size(); ++i) {
      if (std::equal(wanted.begin(), wanted.end(), tones.begin() + static_cast<std::ptrdiff_t>(i)))
        return true;
    }
    return false;
  }
  bool played_invalid() { return played({{100, 1}}); }
  bool played_alarm() { return played({{75, 4}, {55, 5}}); }
  bool played_success() { return played({{400, 1}, {600, 1}, {810, 1}}); }

  static std::vector<std::string> crlf_lines(const std::string& text) {
    return test_support::crlf_lines(text);
  }

  headless::HeadlessSession session_;
  fs::path dir_;

 private:
  test_support::ScratchPackage package_;
};

}  // namespace zam::config::testing
