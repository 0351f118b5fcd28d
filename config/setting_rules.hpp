// The rules by which the screens change settings: the corrections a field
// makes when it is left, the ranges a typed number must fall in, the values a
// choice stores. The screens call them, and so does zam-cnf (through the
// settings catalogue), so a value set from the shell is held to the same
// rule as one typed on the screen.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "taxes/tax_table.hpp"
#include "ui/date_input.hpp"

namespace zam::config {

// --- numeric settings (choice 10)

// The starting customer and invoice numbers: blanks trimmed, a value below 3
// raised to "3", one above 9000000 lowered to "9000000".
void correct_starting_number(std::string& value);
// Copies per invoice: blanks trimmed, a value below 1 becomes "1".
void correct_invoice_copies(std::string& value);
// The currency symbol: blanks trimmed, empty becomes "$".
void correct_currency_symbol(std::string& value);
// The decimal separator: blanks trimmed, anything but "," becomes ".".
void correct_fraction_symbol(std::string& value);

// --- printed output (choice 9)

// The digits of a number field (blanks skipped); -1 for an empty field or
// anything that is not digits.
int field_number(std::string_view text);

inline constexpr int kShortestPage = 60;
inline constexpr int kLongestPage = 66;
inline constexpr int kLastStartLine = 15;
inline constexpr int kLastAddressTab = 45;
// Whether a typed page length (60 to 66), first printed line on printed
// stationery (1 to 15) or envelope address tab (1 to 45) is taken.
bool page_length_allowed(std::string_view typed);
bool start_line_allowed(std::string_view typed);
bool address_tab_allowed(std::string_view typed);

// Letterhead choice A (plain paper: the letterhead is printed from the first
// line) and B (printed stationery, first printed line 1 to 15).
void choose_plain_paper();
void choose_printed_stationery(std::string_view start_line);

// Turns "NO" into "YES" and back; an empty value counts as empty_as. False
// (nothing changed) for any other value.
bool toggled(std::string& value, std::string_view empty_as);

// Where printed output is sent, in the order the print redirect cycles.
inline constexpr std::array<std::string_view, 3> kOutputDevices = {"PRINTER LPT1", "PRINTER LPT2",
                                                                   "DISK FILES"};
// The next device after value: empty or the last one gives the first; a value
// not in the list stays.
void cycle_output_device(std::string& value);

// The graphics choices: the rule character and the two fillers each stores
// (code page 437: 196 the single line, 177 shade, 219 block, 240 triple bar).
struct GraphicsChoice {
  char key;
  char rule;
  char left;
  char right;
};
inline constexpr std::array<GraphicsChoice, 7> kGraphicsChoices = {{
    {'A', '\xC4', '\xB1', '\xB1'},
    {'B', '\xC4', '\xDB', '\xDB'},
    {'C', '\xC4', '\xF0', '\xF0'},
    {'D', '-', ':', ':'},
    {'E', '-', '<', '>'},
    {'F', '-', '|', '|'},
    {'X', '=', ' ', ' '},
}};
// Settings 14, 15 and 16 from one choice.
void choose_graphics(const GraphicsChoice& choice);

// --- printer setup

// The printer types setting 86 (port 1) or 87 (port 2) stores for the keys
// L, D and N: "LPT1: = LASER", "LPT1: = DOT MATRIX", "LPT1: = NONE".
std::string printer_type_value(int port, char key);

// --- time and date formats (choice 19)

inline constexpr std::array<std::string_view, 3> kDateFormats = {ui::kFormatMonthFirst, ui::kFormatDayFirst,
                                                                 ui::kFormatYearFirst};
inline constexpr std::array<std::string_view, 2> kClockFormats = {"12", "24"};

// --- text settings

// A sale category name once the screen is completed: cut or blank-filled to 11.
inline constexpr int kCategoryWidth = 11;
void fill_category_name(std::string& name);
// A term once the screen is completed: upper case, cut or blank-filled to 25.
inline constexpr int kTermWidth = 25;
void fill_term(std::string& term);
// Trailing blanks removed, upper case: how a tax name and a primary rate are kept.
void clean_tax_text(std::string& text);

// --- erase requests (choice 16): the values that keep the records and those
// that ask the main program to erase them

inline constexpr std::string_view kKeepCustomers = "CUSTOMER FILE";
inline constexpr std::string_view kKeepInvoices = "INVOICE FILE";
inline constexpr std::string_view kEraseCustomers = "KILL CUSTOMERS";
inline constexpr std::string_view kEraseInvoices = "KILL INVOICES";

// --- sales taxes (choice 12)

// The count of taxes chosen on the count screen ('0', '1' or '2') stored in
// setting 44, with the resets that go with it: for none and one tax the
// secondary rates and name go back to their originals; for none the primary
// rates become ".00" and the primary name empty.
void choose_tax_count(char count);

// The editor's texts of one tax set: item 0 its name without trailing blanks,
// items 1..12 the texts of its rates, a zero rate as ".".
using TaxColumnTexts = std::array<std::string, taxes::kRateCount + 1>;
TaxColumnTexts tax_column_texts(int code);
// A rate typed as a plain decimal number: an optional sign, digits, at most
// one point, blanks only around it; also nothing or a point alone (a zero
// rate, as the field offers it). Anything else ("..015" typed after the
// offered point, "1-", "5%") would read as another number or as zero, and
// zero rates all round wipe the set's name, so it is refused.
bool plain_rate_text(std::string_view text);

// The end of a column's edit: the rates from their texts, a set whose rates
// add up to zero loses its name; set 1 is also kept in settings 61 and 45-56,
// as the texts stand.
void store_tax_column(int code, const TaxColumnTexts& texts);

}  // namespace zam::config
