// The inventory list to and from outside files, for the command-line tool:
// INVNTORY.DAT read as ZAMTWO reads it, written as ZAMTWO saves it (one
// whole-file replacement, or the file deleted for an empty list), a CSV or
// an export named by a host path read and written through the file
// services. Nothing here draws or prints; results come back as values.
#pragma once

#include <string>

#include "inventory/inventory_csv.hpp"
#include "inventory/inventory_list.hpp"

namespace zam::inventory {

struct ImportRun {
  int read_status = 0;   // the CSV file's (0: read)
  CsvImport checked;     // what the rows gave
  bool written = false;  // INVNTORY.DAT replaced (or removed, for a list with no description)
  int write_status = 0;  // the save's (0: saved, or nothing was to be saved)
};

// Reads the CSV file at csv_path and checks every row; unless dry_run or a
// row is refused, the list it gives replaces INVNTORY.DAT in the current
// directory (the program-wide list is then that list). The caller holds
// the package lock.
ImportRun import_inventory_csv(const std::string& csv_path, bool dry_run);

// INVNTORY.DAT as CSV text (load status in status: 0, or why it could not
// be read; a missing file is an empty list).
std::string export_inventory_csv(char separator, int& status);

// Whether a host path names INVNTORY.DAT of the current directory: the
// file itself (through a link or another spelling too), or, while there is
// none, the name it would have. An export must never be written there.
bool is_inventory_file_path(const std::string& path);
// The DOS name of the package file that path names (any of the package's
// data files, its set-up or its programs), "" for any other file: an export
// is never written over one of them.
std::string_view package_file_at(const std::string& path);

// The list as an aligned table for a person: a heading, the lines that hold
// anything (a description, a price, a category), and a count. UTF-8.
std::string inventory_table(const InventoryList& list);

}  // namespace zam::inventory
