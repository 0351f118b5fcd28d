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

// Main menu choice 15: the backup menu and its jobs (restore the local
// DATA.LZW, make an insurance backup on another drive, retrieve one). Returns
// on Esc or F1, after job A, or with F10; on F1 and F10 ANSWER_KEY holds the
// key's two-character code.
void BACKUP_SCREEN();

// Main menu choice 10: starting customer and invoice numbers, copies of each
// invoice, currency symbol and decimal separator, each corrected into its
// range when its field is left.
void NUMERIC_SCREEN();

}  // namespace zam::config
