// The inventory list as a spreadsheet's CSV, both ways and exact: a header
// row LINE,DESCRIPTION,WHOLESALE,MARKUP,RETAIL,CATEGORY and one row a line
// of INVNTORY.DAT (blank lines too, so line numbers keep). Descriptions are
// UTF-8 in the CSV and code page 437 in the list; amounts are plain
// ("1234.50", "0.50"), with decimal commas where the separator is a
// semicolon. A description a spreadsheet would take for a formula is
// written behind a "'", which the import takes off again.
//
// The import checks every row with the editor's own rules (item_rules.hpp,
// read_number) before anything is stored, and names each faulty row and
// column; the retail price is always computed, as the editor computes it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "inventory/inventory_list.hpp"

namespace zam::inventory {

inline constexpr std::string_view kCsvColumns[] = {"LINE",   "DESCRIPTION", "WHOLESALE",
                                                   "MARKUP", "RETAIL",      "CATEGORY"};
// The most a CSV to import may hold (735 rows need a small part of it).
inline constexpr std::size_t kCsvMaxBytes = 4u << 20;

// The whole CSV text of the list (byte-order mark, CR LF line ends), rows
// 1 to the last line with a description. separator ',' or ';'.
std::string inventory_csv(const InventoryList& list, char separator);

// One thing said about the file: a row (1 is the header, as a spreadsheet
// counts) and column, or row 0 for the file as a whole.
struct CsvNote {
  int row = 0;
  std::string column;  // "" when it is about the row or the file
  std::string text;
};

struct CsvImport {
  InventoryList list;             // the lines as the file gives them (fresh where it gives none)
  std::vector<CsvNote> errors;    // nothing may be stored while there is one
  std::vector<CsvNote> warnings;  // stored all the same (a retail price that was recomputed)
  int rows = 0;                   // the rows read, the header aside
  int items = 0;                  // rows with a description
  char separator = ',';
};

// Reads and checks a CSV text; every row is checked, whatever came before.
CsvImport read_inventory_csv(std::string_view bytes);

// "row 5, MARKUP: 10 is more than 9.99" (or "row 5: ..." or the text alone).
std::string csv_note_text(const CsvNote& note);

// A line's amount in cents as plain text: "1234.50", "-0.05"; decimal is
// the character written for the point.
std::string plain_amount(long long cents, char decimal = '.');

}  // namespace zam::inventory
