// Fixture for the inventory list, file, sort and printout tests: a scratch
// directory as the current directory (drive C), LPT1 printed to a file there,
// a headless backend, and the list and printer codes at their start values.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "inventory/inventory_list.hpp"
#include "platform/headless/headless.hpp"
#include "platform/host/host_config.hpp"
#include "printing/printer_codes.hpp"
#include "tests/support/file_bytes.hpp"
#include "tests/support/package_dir.hpp"
#include "ui/program_state.hpp"

namespace zam::inventory::data_testing {

class InventoryDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(package_.enter("invdata-test"));
    dir_ = package_.dir();
    package_.use_host_config("LPT1 = FILE:" + (dir_ / "LPT1.PRN").string() +
                             "\nSOUND = OFF\nSET_CLOCK = NO\n");
    ui::reset_program_state();
    printing::reset_printer_codes();
    reset_inventory();
  }

  void TearDown() override { package_.leave(); }

  void write_file(const std::string& name, const std::string& bytes) {
    test_support::write_file_bytes(dir_ / name, bytes);
  }
  std::string read_file(const std::string& name) { return test_support::read_file_bytes(dir_ / name); }
  bool exists(const std::string& name) { return std::filesystem::exists(dir_ / name); }
  std::string printed() { return read_file("LPT1.PRN"); }

  static void describe(int line, const std::string& text) {
    set_item_description_text(inventory_item(line), text);
  }
  static std::string description(int line) {
    return description_without_trailing_blanks(inventory_item(line));
  }

  headless::HeadlessBackend& keys() { return session_.backend(); }

  std::filesystem::path dir_;

 private:
  test_support::ScratchPackage package_;
  headless::HeadlessSession session_;
};

}  // namespace zam::inventory::data_testing
