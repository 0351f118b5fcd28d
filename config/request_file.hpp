// RUNWHAT.DAT, the request file through which the programs of the package tell
// the next program what to do. Line 1 is the request, further lines are values
// for it; every line ends with CR LF.
#pragma once

#include <string>
#include <string_view>

namespace zam::config {

inline constexpr std::string_view kRequestFile = "RUNWHAT.DAT";
inline constexpr std::string_view kCompressRequest = "COMPRESS FILE";
inline constexpr std::string_view kInventoryRequest = "INVENTORY";

// Reads the first line of RUNWHAT.DAT and deletes the file. has_request is
// false when there is no file or it holds no line at all (an empty file).
struct Request {
  bool has_request = false;
  std::string line;
};
Request TAKE_REQUEST();

// The first line of a request file's bytes: up to the first CR, LF or
// end-of-file mark (26), or the end of the bytes.
std::string first_request_line(std::string_view bytes);

// A line names the compress request when, upper-cased and with trailing blanks
// removed, it equals "COMPRESS FILE" (leading blanks are not forgiven).
bool is_compress_request(std::string_view line);

// Writes RUNWHAT.DAT for the inventory manager: "INVENTORY", then settings 62
// (date format), 63 (clock format), 64 (currency symbol) and 65 (decimal
// separator), each line ended by CR LF. Returns the status word.
int WRITE_INVENTORY_REQUEST();

}  // namespace zam::config
