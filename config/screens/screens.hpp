// The screens of CNFZAM10: one procedure without arguments per screen, each in
// a file of its own in this folder, listed once in the menu's choice table
// (config/menu_choices.cpp).
//
// What a screen may use: the settings table (config/settings.hpp), the tax
// table (taxes/), the ui primitives and field editors (ui/), the program-wide
// EXIT_KEY and ANSWER_KEY (ui/program_state.hpp), the printer codes and the
// printer-ready wait (printing/), and, for the backup jobs, the file services
// and the codec. What it never does: open files or touch the terminal itself.
// Everything it shows goes through the ui primitives onto the emulated screen.
#pragma once

namespace zam::config {

// Main menu choice 18: after a yes, closes all files, deletes ZAM.CNF and loads
// the settings afresh (defaults, DYN.CNF, MORETAX.DAT).
void RESET_SETTINGS();

// Main menu choice 10: starting customer and invoice numbers, copies of each
// invoice, currency symbol and decimal separator, each corrected into its
// range when its field is left.
void NUMERIC_SCREEN();

// Main menu choice 7: the six page footer lines (settings 38..43).
void PAGE_FOOTER_SCREEN();

// Main menu choice 8: the six page header lines (settings 32..37).
void PAGE_HEADER_SCREEN();

// Main menu choice 11: the twelve sale category names (settings 1..11, 57),
// blank-filled to 11 characters when the screen is completed.
void SALE_CATEGORY_SCREEN();

// Main menu choice 13: the ten terms and conditions (settings 18..27), upper
// case and blank-filled to 25 characters when the screen is completed.
void TERMS_SCREEN();

// Main menu choice 14: the texts of ALT+1 .. ALT+0 and ALT+F1 .. ALT+F10
// (settings 89..108).
void KEY_TEXT_SCREEN();

// Main menu choice 16: the erase requests for the customer and invoice
// records (settings 68 and 69), which the main program carries out.
void ERASE_DATA_SCREEN();

}  // namespace zam::config
