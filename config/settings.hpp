// The settings table of CNFZAM10: 108 text values numbered 1 to 108, the whole
// configuration of the package. DYN.CNF brings settings in (read at start-up and
// on reset), ZAM.CNF takes them out to the main program and ZAMTWO (written when
// the program is left). Every value is text: numbers as decimal digits, rates as
// decimal fractions (".06"), yes/no choices as "YES" or "NO".
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "fileservices/package_files.hpp"

namespace zam::config {

inline constexpr int kSettingCount = 108;
// The number of lines of ZAM.CNF: the version line, then one per setting.
inline constexpr int kSettingsFileLines = kSettingCount + 1;

// Menu title and first line of ZAM.CNF.
inline constexpr std::string_view kVersionText = "ZAM 1.0";

inline constexpr std::string_view kSettingsFile = files::kZamCnf;
inline constexpr std::string_view kIncomingSettingsFile = files::kDynCnf;

// The entry numbers by name, for the screens that edit them.
enum SettingNumber : int {
  SALE_CATEGORY_1 = 1,  // .. SALE_CATEGORY_8 = 8
  SALE_CATEGORY_9 = 9,
  SALE_CATEGORY_10 = 10,
  SALE_CATEGORY_11 = 11,
  START_CUSTOMER_ID = 12,
  START_INVOICE_ID = 13,
  LINE_CHAR = 14,
  LEFT_FILLER = 15,
  RIGHT_FILLER = 16,
  INVOICE_COPIES = 17,
  TERMS_1 = 18,  // .. TERMS_10 = 27
  TERMS_10 = 27,
  USE_LETTERHEADS = 28,
  INVOICE_START_LINE = 29,
  ADDRESS_TAB = 30,
  INVOICE_LAST_LINE = 31,
  HEADING_LINE_1 = 32,  // .. HEADING_LINE_6 = 37
  FOOTER_LINE_1 = 38,   // .. FOOTER_LINE_6 = 43
  SALES_TAX_COUNT = 44,
  SECONDARY_RATE_1 = 45,  // .. SECONDARY_RATE_12 = 56
  SECONDARY_RATE_12 = 56,
  SALE_CATEGORY_12 = 57,
  DOUBLE_WIDE_HEADINGS = 58,
  CENTER_COMMENTS = 59,
  SECONDARY_TAX_NAME = 60,
  SECONDARY_SET_NAME = 61,
  DATE_FORMAT = 62,
  CLOCK_FORMAT = 63,
  CURRENCY_SYMBOL = 64,
  FRACTION_SYMBOL = 65,
  SIMULATED_FORMFEED = 66,
  PAGE_LENGTH = 67,
  CUSTOMER_ERASE = 68,
  INVOICE_ERASE = 69,
  OUTPUT_DEVICE = 70,
  PRIMARY_TAX_NAME = 71,
  PRIMARY_RATE_1 = 72,  // .. PRIMARY_RATE_12 = 83
  PRIMARY_RATE_12 = 83,
  PRIMARY_RATE_ON_SECONDARY = 84,
  PRINT_TELEPHONE = 85,
  LPT1_TYPE = 86,
  LPT2_TYPE = 87,
  DYN_PASSWORD = 88,    // kept for the main program only: never shown, printed or logged
  ALT_KEY_TEXT_1 = 89,  // .. ALT_KEY_TEXT_9 = 97
  ALT_KEY_TEXT_0 = 98,
  ALT_FKEY_TEXT_1 = 99,  // .. ALT_FKEY_TEXT_10 = 108
  ALT_FKEY_TEXT_10 = 108,
};

// Entry n (1..108) of the table, for reading and writing in place. A number
// out of range gets a scratch value that is emptied on every such call, so a
// wrong number never touches the table.
std::string& SETTING(int n);

// The whole table, entry n at index n - 1.
using SettingsTable = std::array<std::string, kSettingCount>;
SettingsTable& settings();

// The built-in default of entry n (1..108); empty for a number out of range.
std::string_view default_setting(int n);

// Defaults, then DYN.CNF when it exists (with its repairs), then the
// secondary tax table from MORETAX.DAT (or set 1 from the settings mirror).
void LOAD_SETTINGS();

// What SAVE_SETTINGS did with each of its two files. They belong together
// (ZAM.CNF holds a copy of tax set 1), so either both are replaced or
// neither is: a file that could not be written, or the tax file that could
// not be read when the settings were loaded (writing it would throw away
// sets the program never saw), keeps the other one from being written too.
enum class SaveOutcome {
  kWritten,
  kNotWritten,   // not written because the other file could not be
  kCannotWrite,  // could not be written (its old contents kept)
  kCannotRead,   // not written because it could not be read at the load
};
struct SaveReport {
  int tax_status = 0;       // MORETAX.DAT: the status word of its failure, else 0
  int settings_status = 0;  // ZAM.CNF: the same
  SaveOutcome tax = SaveOutcome::kWritten;
  SaveOutcome settings = SaveOutcome::kWritten;
  bool ok() const { return tax == SaveOutcome::kWritten && settings == SaveOutcome::kWritten; }
  // What the user is told, naming every file not written and why ("" when
  // both were written), for example "MORETAX.DAT UNREADABLE, ZAM.CNF NOT
  // WRITTEN" or "ZAM.CNF, MORETAX.DAT UNWRITABLE"; at most 43 characters.
  std::string problem_text() const;
};

// Repairs the two tax names, then writes MORETAX.DAT and ZAM.CNF together:
// both are written and synced before either replaces its old file, and when
// one cannot be written neither is replaced. A start after a run that was
// ended between the two renames finishes them (files::tidy_package_files).
SaveReport SAVE_SETTINGS();

// --- the pieces, usable without files (tests, fuzz targets)

// The table set to its built-in defaults.
void assign_default_settings();
// Overlays the table with the bytes of a DYN.CNF (CR LF or LF lines; the first
// line is skipped; at most 108 values; an end-of-file mark 26 ends the text)
// and makes the repairs of a DYN.CNF load.
void apply_incoming_settings(std::string_view bytes);
// The 109 lines of ZAM.CNF for the current table, each ended by CR LF.
std::string settings_file_text();

// Back to the start-of-program state: every entry empty (for test fixtures).
void reset_settings();

}  // namespace zam::config
