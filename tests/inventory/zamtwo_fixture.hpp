// A test fixture for ZAMTWO's screens: a fresh headless backend, a scratch
// package directory as the current directory (LPT1 printed to a file there),
// and every program-wide value back at its start-of-program state.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "inventory/inventory_list.hpp"
#include "inventory/startup.hpp"
#include "platform/headless/headless.hpp"
#include "platform/host/host_config.hpp"
#include "platform/keys.hpp"
#include "platform/pc.hpp"
#include "printing/printer_codes.hpp"
#include "tests/support/file_bytes.hpp"
#include "tests/support/package_dir.hpp"
#include "ui/edit_options.hpp"
#include "ui/program_state.hpp"

namespace zam::inventory::testing {

inline constexpr platform::Key kAltI{0, 23};
inline constexpr platform::Key kAltD{0, 32};
inline constexpr platform::Tone kInvalidTone{100, 1};

class ZamtwoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes first because dir_ and the host settings below depend on the scratch directory.
    ASSERT_TRUE(package_.enter("zamtwo-test"));
    dir_ = package_.dir();
    package_.use_host_config("LPT1 = FILE:" + (dir_ / "LPT1.PRN").string() +
                             "\nSOUND = OFF\nSET_CLOCK = NO\n");
    // These values are program-wide and outlive a fixture object, so without the resets one test's
    // list or settings would leak into the next.
    ui::reset_program_state();
    ui::reset_edit_options();
    printing::reset_printer_codes();
    reset_inventory();
    reset_zamtwo();
  }

  void TearDown() override { package_.leave(); }

  // Also the way to the recorded printer bytes and program starts. Test bodies can still write
  // keys::kEnter, since a name before :: is never looked up as a function.
  headless::HeadlessBackend& keys() { return session_.backend(); }
  // Keys are queued before the screen runs and read in order; a script that is too short ends the
  // run with ScriptExhausted.
  void type(std::string_view text) { keys().push_text(text); }
  void press(platform::Key key, int times = 1) {
    for (int i = 0; i < times; ++i) keys().push_key(key);
  }

  static std::string row(int r) { return headless::HeadlessBackend::row_text(r); }
  static std::string text_at(int r, int c, int n) { return headless::HeadlessBackend::text_at(r, c, n); }
  static int attr_at(int r, int c) { return headless::HeadlessBackend::attr_at(r, c); }

  // Counts every matching tone recorded so far and does not clear the list. Tones are recorded
  // even though SetUp turns the sound off.
  int invalid_sounds() {
    int n = 0;
    for (const auto& tone : session_.backend().tones())
      if (tone == kInvalidTone) ++n;
    return n;
  }
  bool alarm_sounded() {
    for (const auto& tone : session_.backend().tones())
      if (tone == platform::Tone{75, 4}) return true;
    return false;
  }

  void write_file(const std::string& name, const std::string& bytes) {
    test_support::write_file_bytes(dir_ / name, bytes);
  }
  std::string read_file(const std::string& name) { return test_support::read_file_bytes(dir_ / name); }
  bool exists(const std::string& name) { return std::filesystem::exists(dir_ / name); }

  // Changes the list in memory directly, without INVNTORY.DAT or the edit screen. Lines count from
  // 1.
  static void describe(int line, const std::string& text) {
    set_item_description_text(inventory_item(line), text);
  }
  static std::string description(int line) {
    return description_without_trailing_blanks(inventory_item(line));
  }

  std::filesystem::path dir_;

 private:
  test_support::ScratchPackage package_;
  // Made after the fixture's fields so that it is torn down first.
  headless::HeadlessSession session_;
};

// One INVNTORY.DAT record as its 44 bytes, built field by field.
inline std::string record_bytes(const std::string& description, std::int32_t wholesale, float markup,
                                std::int32_t retail, std::int16_t category) {
  std::string bytes = description;
  // Pads with blanks to 30 bytes and would cut a longer description, so the numbers start at a
  // fixed place: 30 + 4 + 4 + 4 + 2 = 44.
  bytes.resize(30, ' ');
  auto put32 = [&](std::uint32_t v) {
    // Low byte first on any host: 2500 cents is 0x9C4 and becomes C4 09 00 00.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  put32(static_cast<std::uint32_t>(wholesale));
  std::uint32_t markup_bits = 0;
  static_assert(sizeof markup_bits == sizeof markup);
  // Copies the bits of the single unchanged; a cast would convert 0.2 to 0.
  std::memcpy(&markup_bits, &markup, sizeof markup);
  put32(markup_bits);
  put32(static_cast<std::uint32_t>(retail));
  // Goes through an unsigned type so that a negative category also splits into its two bytes, low
  // one first.
  bytes.push_back(static_cast<char>(static_cast<std::uint16_t>(category) & 0xFF));
  bytes.push_back(static_cast<char>((static_cast<std::uint16_t>(category) >> 8) & 0xFF));
  return bytes;
}

}  // namespace zam::inventory::testing
