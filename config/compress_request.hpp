// The main program's quick backup: RUNWHAT.DAT asks for "COMPRESS FILE", and
// CNFZAM10 compresses DATA.FIL into DATA.LZW, reports the sizes and the bytes
// saved over whatever the screen shows, waits for a key and ends.
#pragma once

#include <cstdint>
#include <string>

namespace zam::config {

void COMPRESS_ON_REQUEST();

// Row 21 of the report: the two sizes and the savings, each number with one
// leading blank (a minus sign in its place when negative).
std::string compress_report_line(std::int64_t data_size, std::int64_t lzw_size);

}  // namespace zam::config
