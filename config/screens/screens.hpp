// The screens of CNFZAM10: one procedure without arguments per screen, each in
// a file of its own in this folder, listed once in the menu's choice table
// (config/menu_choices.cpp). ZAMTWO's screens live the same way in
// inventory/screens/.
//
// What a screen may use: the settings table (config/settings.hpp), the tax
// table (taxes/), the ui primitives and field editors (ui/), the program-wide
// EXIT_KEY and ANSWER_KEY (ui/program_state.hpp), the emulated PC's screen,
// console colours, keyboard and clock (platform/pc.hpp), the printer codes and
// the printer-ready wait (printing/), and the functions of the layers that own
// the files: the settings store, the file services and the codec.
//
// What it never does: open, read or write a file itself (a file is deleted,
// copied or replaced by the file services, which return a status word the
// screen turns into a message), or reach this machine or its terminal
// (platform/host/, platform/terminal/): only the two main()s choose a backend.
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

// Main menu choice 19: the date format (setting 62) and the clock format
// (setting 63), then the computer's date and time where the system lets the
// program set them. EXIT_KEY tells how it was left (-68 for F10).
void TIME_DATE_SCREEN();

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

// Main menu choice 12: the tax count screen, then (for one or two taxes) the
// tax names and primary rates screens, which may lead on to the secondary tax
// editor. Settings change in place; nothing is saved here.
void SALES_TAX_SETTINGS();

// Where the sales tax screens go after one of them.
enum class TaxStep {
  kOnward,  // the next screen of the sequence
  kBack,    // the tax count screen again
  kEnd,     // the screens end (back to the main menu)
};
TaxStep TAX_COUNT_SCREEN();
TaxStep TAX_NAMES_SCREEN();
void PRIMARY_RATES_SCREEN();

// The secondary tax editor: its explanation (skipped when EXIT_KEY holds F5 on
// entry), its menu, the rate grid and the printed list. Changes the tax table
// and, when set 1 is edited, settings 61 and 45-56.
void SECONDARY_TAX_EDITOR();

enum class TaxGridExit {
  kMenu,         // F1: back to the editor's menu
  kLeaveEditor,  // Esc (reported as F1) or F10
};
// The rate grid of the 96 tax sets, sixteen pages of six.
TaxGridExit SECONDARY_TAX_GRID();

// The list of the 96 tax sets on LPT1, after the printer-ready check.
void PRINT_SECONDARY_TAXES();

}  // namespace zam::config
