/*
 * Keeps one program-wide set of printer codes, chosen by the LPT1 printer type, and writes raw
 * bytes to that port. SET_PRINTER_CODES sets the printer number that the wait loop tests, so
 * WAIT_PRINTER_READY asks nothing before it has run. The outcome of a wait comes back through the
 * shared ui::EXIT_KEY, not as a return value.
 */
#include "printing/printer_codes.hpp"

#include <string>

#include "platform/printer.hpp"
#include "ui/program_state.hpp"

namespace zam::printing {

namespace {

PrinterCodes g_codes;

constexpr int kQuestionRow = 24;

}  // namespace

const PrinterCodes& printer_codes() {
  return g_codes;
}

void reset_printer_codes() {
  g_codes = PrinterCodes{};
}

void WAIT_PRINTER_READY(ui::EndingKeys ending) {
  // Number 0 skips the loop and leaves EXIT_KEY as it was.
  while (g_codes.printer_number != 0) {
    int ready = 0;
    platform::PRINTER_READY(g_codes.printer_number, ready);
    if (ready != 0) {
      // A ready printer is not a user giving up, whatever an earlier prompt left.
      ui::EXIT_KEY = ui::kExitNone;
      return;
    }
    ui::SOUND_ALARM();
    std::string question = "PRINTER LPT" + std::to_string(g_codes.printer_number) + ": IS NOT READY:";
    int column = 0;
    ui::ASK_YES_NO(question, kQuestionRow, column, ending);
    if (ui::EXIT_KEY == ui::kExitEsc) ui::EXIT_KEY = ui::kExitF1;
    // Any other answer polls the printer again.
    if (ui::EXIT_KEY == ui::kExitF1 || ui::EXIT_KEY == ui::kExitF10) return;
  }
}

void SET_PRINTER_CODES(std::string_view lpt1_type, ui::EndingKeys ending) {
  g_codes.printer_number = kPrinterLpt1;
  if (lpt1_type == kLpt1Laser) {
    WAIT_PRINTER_READY(ending);
    if (ui::EXIT_KEY == ui::kExitF1) return;
    print_bytes(kLaserStartup);
    print_bytes(kLaserLeftMargin);
    g_codes.page_eject = kLaserPageEject;
    g_codes.condensed = kLaserCondensed;
    g_codes.normal = kLaserNormal;
  } else if (lpt1_type == kLpt1DotMatrix) {
    g_codes.page_eject = kDotPageEject;
    g_codes.condensed = kDotCondensed;
    g_codes.normal = kDotNormal;
  }
}

int print_bytes(std::string_view bytes) {
  if (bytes.empty()) return 0;
  return platform::printer_write(kPrinterLpt1, bytes);
}

// Text and line end go out in one write; empty text still sends CR LF.
int print_line(std::string_view bytes) {
  std::string line(bytes);
  line += "\r\n";
  return print_bytes(line);
}

}  // namespace zam::printing
