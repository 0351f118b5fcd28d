// The printed list of the secondary tax sets, byte for byte, and the ways it
// stops before or during printing.
#include <string>

#include "platform/host/host_config.hpp"
#include "printing/page_model.hpp"
#include "printing/printout.hpp"
#include "tax_screens_fixture.hpp"
#include "taxes/tax_list.hpp"
#include "taxes/tax_table.hpp"
#include "tests/support/pdf_read_back.hpp"
#include "tests/support/temp_dir.hpp"

namespace zam::config::testing {
namespace {

using taxes::tax_set;

const std::string kEmptyRates = [] {
  std::string rates;
  for (int k = 0; k < 12; ++k) rates += ".00      ";
  return rates;
}();

std::string page_head(const std::string& condensed) {
  return condensed + "\r\n\r\n\r\n" + std::string(49, ' ') + "SECONDARY SALES TAX SETTINGS\r\n" +
         std::string(42, ' ') + "Tax Code Numbers, Names & Percentage Rates\r\n\r\n" +
         "Number  Tax Name      Cat1     Cat2     Cat3     Cat4     Cat5     Cat6     Cat7     Cat8     Cat9 "
         "   "
         "Cat10    Cat11    Cat12\r\n" +
         "======  ==========   =====    =====    =====    =====    =====    =====    =====    =====    ===== "
         "   "
         "=====    =====    =====\r\n";
}

std::string empty_line(int code) {
  return std::to_string(code) + (code < 10 ? "  --   " : " --   ") + "----------   " + kEmptyRates + "\r\n";
}

// Counts the list's lines as they go out and types Esc after the n-th code line.
class EscAfterLines : public platform::PrinterHook {
 public:
  EscAfterLines(headless::HeadlessBackend& pc, int lines) : pc_(pc), lines_(lines) {}
  bool on_write(int n, std::string_view bytes) override {
    if (bytes.find(" --   ") != std::string_view::npos && --lines_ == 0) pc_.push_typeahead(keys::kEsc);
    return pc_.on_write(n, bytes);
  }
  void on_close(int n) override { pc_.on_close(n); }
  std::optional<bool> on_ready(int n) override { return pc_.on_ready(n); }

 private:
  headless::HeadlessBackend& pc_;
  int lines_;
};

class SecondaryTaxPrintout : public TaxScreenTest {
 protected:
  void SetUp() override {
    TaxScreenTest::SetUp();
    for (int code = 1; code <= 96; ++code) tax_set(code) = taxes::empty_tax_set();
    pc().set_printer_ready(1, true);
  }
  void TearDown() override {
    platform::set_printer_hook(&pc());
    TaxScreenTest::TearDown();
  }
  const std::string& printed() { return pc().printer_bytes(1); }
};

TEST_F(SecondaryTaxPrintout, BothPagesByteForByte) {
  taxes::set_tax_set_name(tax_set(1), "7");
  tax_set(1).rate = {0, 625, 600, 60000, 0, 0, 0, 0, 0, 0, 0, 10000};
  taxes::set_tax_set_name(tax_set(9), "ABCDEFGHIJ");
  tax_set(9).rate[0] = 625;
  tax_set(10).name = {'A', 'B', '\0', '\0', '\0', '\0', '\0', '\0', '\0', '\0'};
  tax_set(10).rate[11] = -1234567;
  tax_set(48).name.fill('\0');
  tax_set(49).rate[5] = 1;
  SETTING(70) = "DISK FILES";  // the list goes to LPT1 all the same

  // The keys listed whole: GCC 12 at -O2 misreads the joined vectors here as an overflow.
  run(SECONDARY_TAX_EDITOR,
      Keys{keys::kEnter, keys::key_for_char('p'), keys::kEnter, keys::key_for_char('q')});

  std::string expected = page_head("\x0F");
  expected +=
      "1  --   7            .00      .0625    .06      6        .00      .00      .00      .00      "
      ".00      .00      .00      1        \r\n";
  for (int code = 2; code <= 8; ++code) expected += empty_line(code);
  expected += "9  --   ABCDEFGHIJ   .0625    " + kEmptyRates.substr(9) + "\r\n";
  expected += "10 --   AB           " + kEmptyRates.substr(0, 99) + "-123.4567\r\n";
  for (int code = 11; code <= 48; ++code) expected += empty_line(code);
  expected += "\x0C\r\n" + page_head("\x0F");
  expected +=
      "49 --   ----------   " + kEmptyRates.substr(0, 45) + ".0001    " + kEmptyRates.substr(54) + "\r\n";
  for (int code = 50; code <= 96; ++code) expected += empty_line(code);
  expected += "\x0C\r\n\x12\r\n\x0C\r\n";
  EXPECT_EQ(printed(), expected);
  EXPECT_EQ(taxes::tax_list_line(1).size(), 129u);
  EXPECT_EQ(pc().printer_closes(1), 1);
}

// The list as PDF, on a dot-matrix and on a laser printer: two pages (the
// blank sheet ejected at the end is left out), every 129-column condensed
// line inside the sheet, the text as printed.
TEST_F(SecondaryTaxPrintout, AsPdfReadsBackAsPrinted) {
  for (int code = 1; code <= 96; ++code)
    taxes::set_tax_set_name(tax_set(code), "SET " + std::to_string(code));
  tax_set(96).rate = {625, 600, 60000, 1, 10000, 625, 600, 60000, 1, 10000, 625, -1234567};
  for (const char* type : {"LPT1: = DOT MATRIX", "LPT1: = LASER"}) {
    SCOPED_TRACE(type);
    SETTING(86) = type;
    pc().clear_printer_bytes();
    run(SECONDARY_TAX_EDITOR,
        Keys{keys::kEnter, keys::key_for_char('p'), keys::kEnter, keys::key_for_char('q')});
    ASSERT_EQ(printing::read_pages(printed()).size(), 2u);
    const auto scratch = test_support::make_temp_dir("tax-list-pdf");
    test_support::expect_pdf_is_the_printout(printed(), scratch);
    test_support::remove_temp_dir(scratch);
  }
}

TEST_F(SecondaryTaxPrintout, EscBetweenLinesStopsAtOnce) {
  EscAfterLines hook(pc(), 3);
  platform::set_printer_hook(&hook);
  run(PRINT_SECONDARY_TAXES, Keys{keys::kEnter});
  EXPECT_EQ(printed(), page_head("\x0F") + empty_line(1) + empty_line(2) + empty_line(3));
  EXPECT_EQ(pc().printer_closes(1), 1);
}

TEST_F(SecondaryTaxPrintout, OtherKeysDuringPrintingAreDropped) {
  pc().push_typeahead(keys::key_for_char('a'));
  run(PRINT_SECONDARY_TAXES, Keys{keys::kEnter});
  EXPECT_EQ(printed().size(), 2 * page_head("\x0F").size() + 96 * 131 + 3 * 3 + 3);
}

TEST_F(SecondaryTaxPrintout, NothingIsSentWhenTheUserGivesUp) {
  const Keys give_ups[] = {
      {keys::kEsc},
      {kF1},
      {kF10},
      // not ready: Esc (as F1) or F10 at the question
      {keys::kEnter, keys::kEsc},
      {keys::kEnter, kF10},
  };
  pc().set_printer_ready(1, false);
  for (const auto& script : give_ups) {
    run(PRINT_SECONDARY_TAXES, script);
    EXPECT_EQ(printed(), "");
  }
  expect_cells(20, 10, "[Esc=Exit]", 63);
  expect_centred(12, "Get Printer Ready For Action...", 15);
  expect_centred(14, "PRESS 'ENTER' TO CONTINUE...", 15);
}

TEST_F(SecondaryTaxPrintout, ThePrinterIsWaitedForBeforeAnythingIsSent) {
  SETTING(86) = "LPT1: = LASER";
  pc().set_printer_ready(1, false);
  // Not ready twice (the laser's own wait, then the printout's): Y tries again;
  // the printer is then switched on.
  struct TurnOn : platform::PrinterHook {
    headless::HeadlessBackend* pc;
    int asked = 0;
    bool on_write(int n, std::string_view b) override { return pc->on_write(n, b); }
    void on_close(int n) override { pc->on_close(n); }
    std::optional<bool> on_ready(int) override { return ++asked > 2; }
  } turn_on;
  turn_on.pc = &pc();
  platform::set_printer_hook(&turn_on);
  pc().set_printer_ready(1, true);
  run(PRINT_SECONDARY_TAXES, Keys{keys::kEnter, keys::key_for_char('y'), keys::key_for_char('y')});
  EXPECT_TRUE(played_alarm());
  const std::string laser_start = "\x1B&l6D\x1B&a66R\x1B&l0E\x1B&kS\x1B(s0P\x1B(10U\x1B\x39\x1B&a1R";
  EXPECT_EQ(printed().substr(0, laser_start.size() + 7), laser_start + "\x1B&k2S\r\n");
  EXPECT_EQ(printed().substr(printed().size() - 22), "\x1B&l0H\r\n\x1B(s10H\r\n\x1B&l0H\r\n");
}

TEST_F(SecondaryTaxPrintout, APrinterThatCannotBeWrittenIsReported) {
  // The port says it is ready, but what is sent to it goes nowhere.
  struct ReadyPort : platform::PrinterHook {
    bool on_write(int, std::string_view) override { return false; }
    void on_close(int) override {}
    std::optional<bool> on_ready(int) override { return true; }
  } ready_port;
  for (const char* mapping : {"NONE", "FILE:no-such-folder/LPT1.PRN"}) {
    SCOPED_TRACE(mapping);
    platform::set_host_config(
        platform::parse_host_config(std::string("LPT1 = ") + mapping + "\nSOUND = OFF\n", dir_.string()));
    platform::set_printer_hook(&ready_port);
    pc().clear_tones();
    key(keys::kEnter);
    EXPECT_THROW(PRINT_SECONDARY_TAXES(), headless::ScriptExhausted);  // stopped while the notice waits
    expect_centred(17, " " + std::string(printing::kNotPrintedMessage) + " ", 15);
    EXPECT_TRUE(played_alarm());
  }
}

}  // namespace
}  // namespace zam::config::testing
