// INVNTORY.DAT: the records 1..k of the inventory list, 44 bytes each, where k
// is the last line with a description; no header. An empty list is stored by
// deleting the file.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "fileservices/package_files.hpp"
#include "inventory/inventory_list.hpp"

namespace zam::inventory {

inline constexpr std::string_view kInventoryFileName = files::kInvntoryDat;

// Fills list from a file image: a fresh list overlaid with up to 32,340 bytes
// of bytes; a partial last record fills only the front of its record.
void decode_inventory_file(std::span<const std::uint8_t> bytes, InventoryList& list);
// The file image of list (44 x k bytes; empty when no line has a description).
std::vector<std::uint8_t> encode_inventory_file(const InventoryList& list);

// Makes a fresh program-wide list and fills it from INVNTORY.DAT (read only).
// A missing or unreadable file leaves the list empty. Returns the status word
// of the open or read (0 also when the file does not exist). A file that is
// there but cannot be read (a directory, no read permission, an I/O error) is
// remembered as a failed load until the next load.
int LOAD_INVENTORY();

// The status of the last load when it failed on an existing INVNTORY.DAT, else 0.
int inventory_load_failure();
// Forgets a failed load (the list is no longer the one that failed to load).
void forget_inventory_load_failure();

// Writes the program-wide list to INVNTORY.DAT through a temporary file that
// replaces the old one only when complete (or, where the directory refuses
// new files, over the old one in place), or deletes the file when the list
// is empty. Returns 0, or the status word of the failed step (the old file is
// then left as it was). After a failed load nothing is written or deleted:
// the list does not hold the file's records, so the load's status is returned.
int SAVE_INVENTORY();

}  // namespace zam::inventory
