// Fixture for the inventory list, file, sort and printout tests: a scratch
// directory as the current directory (drive C), LPT1 printed to a file there,
// a headless backend, and the list and printer codes at their start values.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "inventory/inventory_list.hpp"
#include "platform/headless/headless.hpp"
#include "platform/host_config.hpp"
#include "printing/printer_codes.hpp"
#include "ui/program_state.hpp"

namespace zam::inventory::data_testing {

class InventoryDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/invdata-test-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    dir_ = name;
    old_dir_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    platform::set_host_config(platform::parse_host_config(
        "LPT1 = FILE:" + (dir_ / "LPT1.PRN").string() + "\nSOUND = OFF\nSET_CLOCK = NO\n", dir_.string()));
    ui::reset_program_state();
    printing::reset_printer_codes();
    reset_inventory();
  }

  void TearDown() override {
    std::filesystem::current_path(old_dir_);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
    platform::reload_host_config();
  }

  void write_file(const std::string& name, const std::string& bytes) {
    std::ofstream out(dir_ / name, std::ios::binary);
    out << bytes;
  }
  std::string read_file(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool exists(const std::string& name) { return std::filesystem::exists(dir_ / name); }
  std::string printed() { return read_file("LPT1.PRN"); }

  static void describe(int line, const std::string& text) { set_item_description_text(inventory_item(line), text); }
  static std::string description(int line) { return description_without_trailing_blanks(inventory_item(line)); }

  headless::HeadlessBackend& keys() { return session_.backend(); }

  std::filesystem::path dir_;

 private:
  std::filesystem::path old_dir_;
  headless::HeadlessSession session_;
};

}  // namespace zam::inventory::data_testing
