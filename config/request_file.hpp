// RUNWHAT.DAT, the request file through which the programs of the package tell
// the next program what to do. Line 1 is the request, further lines are values
// for it; every line ends with CR LF.
#pragma once

#include <string>
#include <string_view>

#include "fileservices/package_files.hpp"

namespace zam::config {

inline constexpr std::string_view kRequestFile = files::kRunwhatDat;
inline constexpr std::string_view kCompressRequest = "COMPRESS FILE";
inline constexpr std::string_view kInventoryRequest = files::kInventoryRequest;

// Reads the first line of RUNWHAT.DAT and deletes the file. has_request is
// false when there is no file or it holds no line at all (an empty file).
// removed is false when the file is still there with its request (it could
// neither be deleted nor emptied): acting on it would act on it again at
// every start.
struct Request {
  bool has_request = false;
  bool removed = true;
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
// separator), each line ended by CR LF; the file is replaced whole (or
// rewritten in place where the directory refuses new files), so no run ever
// finds a part of a request. Returns the status word.
int WRITE_INVENTORY_REQUEST();

}  // namespace zam::config
