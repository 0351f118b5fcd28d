// The sort of the inventory list by description, over a general in-place sort
// of fixed-length records by a range of key bytes.
#pragma once

#include <cstdint>

namespace zam::inventory {

// Sorts count records of record_size bytes from first, ascending by the bytes
// first_key..last_key (counted from 1) compared as unsigned numbers. A
// quicksort with a median of three; records with equal keys end in the order
// its steps give. Arguments out of range leave the records as they are.
void SORT_RECORDS(std::uint8_t* first, int record_size, int first_key, int last_key, int count);

// Puts the 735 lines of the program-wide list in order of descriptions, the
// blank lines after every description that begins with a byte below 127.
void SORT_INVENTORY();

}  // namespace zam::inventory
