// The printer control codes of a program and the printer-ready wait, shared by
// both programs. SET_PRINTER_CODES chooses the codes for the printer type of
// LPT1 (and wakes a laser printer with its start-up string); WAIT_PRINTER_READY
// holds printing back until the printer is ready or the user gives up.
#pragma once

#include <string>
#include <string_view>

#include "ui/screen_primitives.hpp"

namespace zam::printing {

// Printer type texts of LPT1 (the printer setup screen writes these).
inline constexpr std::string_view kLpt1Laser = "LPT1: = LASER";
inline constexpr std::string_view kLpt1DotMatrix = "LPT1: = DOT MATRIX";
inline constexpr std::string_view kLpt1None = "LPT1: = NONE";

// Every printout of the system goes to LPT1.
inline constexpr int kPrinterLpt1 = 1;

// Laser (PCL) codes.
inline constexpr std::string_view kLaserPageEject = "\x1B&l0H";
inline constexpr std::string_view kLaserCondensed = "\x1B&k2S";
inline constexpr std::string_view kLaserNormal = "\x1B(s10H";
// Sent once to a laser printer: page length, right margin, top margin, pitch,
// spacing, symbol set, clear margins; then the left margin.
inline constexpr std::string_view kLaserStartup = "\x1B&l6D\x1B&a66R\x1B&l0E\x1B&kS\x1B(s0P\x1B(10U\x1B\x39";
inline constexpr std::string_view kLaserLeftMargin = "\x1B&a1R";
// Dot-matrix (Epson / Proprinter) codes.
inline constexpr std::string_view kDotPageEject = "\x0C";
inline constexpr std::string_view kDotCondensed = "\x0F";
inline constexpr std::string_view kDotNormal = "\x12";

// The program-wide printer values: empty codes and printer number 0 at start.
struct PrinterCodes {
  int printer_number = 0;  // 0: WAIT_PRINTER_READY tests nothing
  std::string page_eject;
  std::string condensed;
  std::string normal;
};

const PrinterCodes& printer_codes();
// Back to the start-of-program values (for test fixtures).
void reset_printer_codes();

// Sets the printer number to 1 and the three codes from the LPT1 printer type
// (setting 86 in the configuration program, ZAM.CNF's LPT1 line in ZAMTWO).
// A laser printer is waited for first and gets its start-up string; when the
// user gives up there (EXIT_KEY -59) the codes keep their values and nothing
// is sent. `ending` is the key set of the program's yes/no question.
void SET_PRINTER_CODES(std::string_view lpt1_type, ui::EndingKeys ending = ui::EndingKeys::kConfiguration);

// Returns when the printer of the current printer number is ready (EXIT_KEY is
// then 0), or when the user answered the not-ready question with Esc or F1
// (EXIT_KEY -59) or F10 (EXIT_KEY -68).
void WAIT_PRINTER_READY(ui::EndingKeys ending = ui::EndingKeys::kConfiguration);

// Raw bytes to LPT1 (no translation); 0 or the printer's status word.
int print_bytes(std::string_view bytes);
// bytes followed by CR LF.
int print_line(std::string_view bytes);

}  // namespace zam::printing
