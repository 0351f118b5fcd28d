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

// Main menu choice 9: the printer types of LPT1 and, with two or more parallel
// ports, LPT2; once confirmed, PRINTED_OUTPUT_SETTINGS. A computer with no
// parallel port gets a notice and the types stay as they are.
void PRINTER_SETUP_SCREEN();

// The "TYPES OF PRINTED OUTPUT" screen: one letter per choice, each stored at
// once; F1 or F10 ends it. The sub-screens it opens:
void PRINTED_OUTPUT_SETTINGS();
void FORMFEED_SCREEN();     // F switched on: the page length, 60 to 66
void GRAPHICS_SCREEN();     // G: rule and filler characters
void LETTERHEAD_SCREEN();   // L: plain paper, or stationery and its first line 1 to 15
void ENVELOPE_SCREEN();     // E: window envelopes with a tab 1 to 45, or labels
void BOTTOM_LINE_SCREEN();  // B: the last printed line of an invoice

// Main menu choice 17: the two-page list of the current settings (unsaved
// edits included) on LPT1, with the codes of the LPT1 printer type. A list
// that could not be written is reported, never passed off as printed.
void PRINT_SETTINGS();

}  // namespace zam::config
