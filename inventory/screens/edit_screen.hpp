// The inventory edit screen: the list shown a page of 15 lines at a time (rows
// 8 to 22) on a template of hyphens, one line edited field by field
// (description, wholesale, markup, category; the retail price is computed),
// with Alt+I and Alt+D to insert and delete lines and the arrows and
// PgUp/PgDn to move.
#pragma once

namespace zam::inventory {

inline constexpr int kLinesPerPage = 15;
inline constexpr int kFirstListRow = 8;  // row of the first line of a page
inline constexpr int kLastListRow = 22;  // row of the last line of a page
inline constexpr int kLastPage = 49;

// Page of line n (1..735), the first line of page p, and the row of line n.
constexpr int page_of_line(int n) {
  return (n + kLinesPerPage - 1) / kLinesPerPage;
}
constexpr int first_line_of_page(int p) {
  return kLinesPerPage * p - (kLinesPerPage - 1);
}
constexpr int row_of_line(int n) {
  return kFirstListRow + (n - first_line_of_page(page_of_line(n)));
}

// Draws the 15 lines of the page that holds line n: the template in colour 7,
// then the values that are set in colour 14.
void DRAW_INVENTORY_PAGE(int n);

// The edit screen. Starts at line 1 each time; returns to the menu on Esc, F1
// or F10 with every change kept in memory. The ending key is in EXIT_KEY.
void EDIT_INVENTORY();

}  // namespace zam::inventory
