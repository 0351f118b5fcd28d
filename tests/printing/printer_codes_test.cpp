/*
 * Drives SET_PRINTER_CODES and WAIT_PRINTER_READY against a headless PC and checks the codes they
 * store, the bytes sent and the exit key they leave. Before each test the fixture maps LPT1 to a
 * file in a scratch directory and resets the program state and printer codes, which outlive a
 * single test. Answers to the not-ready question are queued before the call, because a question
 * with no key left throws ScriptExhausted. An empty key queue afterwards shows that the questions
 * were really asked.
 */
#include "printing/printer_codes.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/headless/headless.hpp"
#include "platform/host/host_config.hpp"
#include "platform/keys.hpp"
#include "tests/support/file_bytes.hpp"
#include "tests/support/temp_dir.hpp"
#include "ui/program_state.hpp"

namespace zam::printing {
namespace {

std::string bytes_of(std::initializer_list<int> codes) {
  std::string out;
  for (int c : codes) out.push_back(static_cast<char>(c));
  return out;
}

class PrinterCodesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test_support::make_temp_dir("invdata-printer");
    // A failure here leaves SetUp, so LPT1 is not mapped into a directory that was never made.
    ASSERT_FALSE(dir_.empty());
    platform::set_host_config(platform::parse_host_config(
        "LPT1 = FILE:" + (dir_ / "LPT1.PRN").string() + "\nSOUND = OFF\n", dir_.string()));
    ui::reset_program_state();
    reset_printer_codes();
  }
  void TearDown() override {
    test_support::remove_temp_dir(dir_);
    // Otherwise later tests in this process would keep LPT1 mapped into the directory just
    // removed.
    platform::reload_host_config();
  }
  std::string printed() { return test_support::read_file_bytes(dir_ / "LPT1.PRN"); }
  headless::HeadlessBackend& backend() { return session_.backend(); }

  std::filesystem::path dir_;
  headless::HeadlessSession session_;
};

const std::string kLaserEject = bytes_of({27, 38, 108, 48, 72});
const std::string kLaserCondensed = bytes_of({27, 38, 107, 50, 83});
const std::string kLaserNormal = bytes_of({27, 40, 115, 49, 48, 72});
const std::string kLaserStart =
    bytes_of({27, 38, 108, 54,  68, 27, 38, 97, 54, 54, 82, 27, 38, 108, 48, 69, 27, 38, 107,
              83, 27, 40,  115, 48, 80, 27, 40, 49, 48, 85, 27, 57, 27,  38, 97, 49, 82});

TEST_F(PrinterCodesTest, StartsWithNoCodesAndNoPrinter) {
  EXPECT_EQ(printer_codes().printer_number, 0);
  EXPECT_EQ(printer_codes().page_eject, "");
  EXPECT_EQ(printer_codes().condensed, "");
  EXPECT_EQ(printer_codes().normal, "");
  WAIT_PRINTER_READY();  // printer number 0: tests nothing, asks nothing
}

TEST_F(PrinterCodesTest, DotMatrixSendsNothing) {
  // No key is queued, so testing the printer would raise the question and throw.
  backend().set_printer_ready(1, false);  // not even tested
  SET_PRINTER_CODES("LPT1: = DOT MATRIX");
  EXPECT_EQ(printer_codes().printer_number, 1);
  EXPECT_EQ(printer_codes().page_eject, "\x0C");
  EXPECT_EQ(printer_codes().condensed, "\x0F");
  EXPECT_EQ(printer_codes().normal, "\x12");
  EXPECT_EQ(backend().printer_bytes(1), "");

  // Any other type leaves the codes as they are.
  SET_PRINTER_CODES("LPT1: = NONE");
  SET_PRINTER_CODES("");
  // The type is matched with its case: taken as LASER, this would replace the form feed checked
  // below.
  SET_PRINTER_CODES("lpt1: = laser");
  EXPECT_EQ(printer_codes().page_eject, "\x0C");
  EXPECT_EQ(backend().printer_bytes(1), "");
}

TEST_F(PrinterCodesTest, LaserIsWokenWithItsStartupString) {
  ui::EXIT_KEY = ui::kExitF1;  // left by an earlier prompt: not a user giving up here
  SET_PRINTER_CODES("LPT1: = LASER");
  // The whole file must equal the startup string, so the three codes below are stored without
  // being sent.
  EXPECT_EQ(printed(), kLaserStart);
  EXPECT_EQ(printer_codes().page_eject, kLaserEject);
  EXPECT_EQ(printer_codes().condensed, kLaserCondensed);
  EXPECT_EQ(printer_codes().normal, kLaserNormal);
  EXPECT_EQ(ui::EXIT_KEY, 0);
}

TEST_F(PrinterCodesTest, LaserNotReadyAndGivenUp) {
  // Gives the codes known values first, so the check after F1 can tell kept codes from replaced
  // ones.
  SET_PRINTER_CODES("LPT1: = DOT MATRIX");
  backend().set_printer_ready(1, false);
  backend().push_key(platform::keys::function_key(1));
  SET_PRINTER_CODES("LPT1: = LASER");
  EXPECT_EQ(ui::EXIT_KEY, ui::kExitF1);
  EXPECT_EQ(backend().printer_bytes(1), "");
  EXPECT_EQ(printer_codes().page_eject, "\x0C");  // the codes keep their values
  EXPECT_EQ(backend().keys_left(), 0u);
}

TEST_F(PrinterCodesTest, NotReadyQuestionOnRow24WithAlarm) {
  SET_PRINTER_CODES("LPT1: = DOT MATRIX");
  backend().set_printer_ready(1, false);
  // With no key queued the wait throws from inside the question, which leaves row 24 on the screen
  // to be read.
  EXPECT_THROW(WAIT_PRINTER_READY(), headless::ScriptExhausted);  // stopped while it asks
  EXPECT_NE(headless::HeadlessBackend::row_text(24).find("PRINTER LPT1: IS NOT READY:"), std::string::npos);
  // The alarm is recorded even though SetUp turns SOUND off.
  EXPECT_FALSE(backend().tones().empty());
}

struct AnswerCase {
  platform::Key key;
  int exit_key;
};

class NotReadyAnswers : public PrinterCodesTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(NotReadyAnswers, EscF1AndF10GiveUp) {
  SET_PRINTER_CODES("LPT1: = DOT MATRIX");
  backend().set_printer_ready(1, false);
  backend().push_key(GetParam().key);
  WAIT_PRINTER_READY();
  EXPECT_EQ(ui::EXIT_KEY, GetParam().exit_key);
  EXPECT_EQ(backend().keys_left(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Keys, NotReadyAnswers,
                         ::testing::Values(AnswerCase{platform::keys::kEsc, ui::kExitF1},
                                           AnswerCase{platform::keys::function_key(1), ui::kExitF1},
                                           AnswerCase{platform::keys::function_key(10), ui::kExitF10}));

TEST_F(PrinterCodesTest, OtherAnswersTestThePrinterAgain) {
  SET_PRINTER_CODES("LPT1: = DOT MATRIX");
  backend().set_printer_ready(1, false);
  // Y, N and Enter each lead to another test and another question; F10, the fourth key, ends the
  // wait.
  backend().push_text("YN");
  backend().push_key(platform::keys::kEnter);
  backend().push_key(platform::keys::function_key(10));
  WAIT_PRINTER_READY();
  EXPECT_EQ(ui::EXIT_KEY, ui::kExitF10);
  EXPECT_EQ(backend().keys_left(), 0u);  // asked four times
}

}  // namespace
}  // namespace zam::printing
