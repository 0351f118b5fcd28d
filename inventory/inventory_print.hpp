// The printed inventory list on LPT1: a header on every page, 55 records on the
// first page and 56 on later ones, the page-eject code after every page; Esc
// stops the printout after the current line.
#pragma once

#include <string>

#include "inventory/inventory_list.hpp"

namespace zam::inventory {

// The four header lines and the empty line after them (CR LF ends every line),
// starting with the normal-print code.
std::string inventory_page_header();
// The printed line of record number n (without its line end).
std::string inventory_print_line(int n, const INVENTORY_ITEM& item);

// Prints the program-wide list up to its last described line. Returns 0, or
// the printer's status word when the printer could not be written (printing
// then stops).
int PRINT_INVENTORY();

}  // namespace zam::inventory
