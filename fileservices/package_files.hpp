// The files of the package, in one place: their names, the reading and
// deleting of a request left for the next program, and the tidying a start
// does before any of them is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zam::files {

inline constexpr std::string_view kZamCnf = "ZAM.CNF";  // settings, out to the main program and ZAMTWO
inline constexpr std::string_view kDynCnf = "DYN.CNF";  // settings, in from the main program
inline constexpr std::string_view kRunwhatDat = "RUNWHAT.DAT";    // the request for the next program
inline constexpr std::string_view kMoretaxDat = "MORETAX.DAT";    // the secondary tax sets
inline constexpr std::string_view kInvntoryDat = "INVNTORY.DAT";  // the inventory list
inline constexpr std::string_view kDataFil = "DATA.FIL";          // the main program's records
inline constexpr std::string_view kDataLzw = "DATA.LZW";          // their compressed backup
inline constexpr std::string_view kDataTmp = "DATA.TMP";          // the backup jobs' work file

// The programs of the package, started by name in the package directory.
inline constexpr std::string_view kCnfzam10Exe = "CNFZAM10.EXE";  // the configuration program
inline constexpr std::string_view kZamtwoExe = "ZAMTWO.EXE";      // the inventory manager
inline constexpr std::string_view kZamExe = "ZAM.EXE";            // the main program

// The requests that RUNWHAT.DAT carries to ZAMTWO (its first line).
inline constexpr std::string_view kInventoryRequest = "INVENTORY";
inline constexpr std::string_view kPacklistRequest = "PACKLIST";

// A request file read and taken away. present: the file was there and could
// be read; lines: its first lines as asked for (none for an empty file).
// removed: it is gone, or, where it could not be deleted (a directory that
// refuses it), it was emptied so that it holds no request any more; when not
// removed the same request would be found again at the next start, so the
// caller must not act on it.
struct TakenRequest {
  bool present = false;
  bool removed = false;
  std::vector<std::string> lines;
};
TakenRequest take_request_file(std::string_view name, std::size_t max_lines, std::int64_t max_bytes);

// What every start does first: a set of files that belong together whose
// renames a run did not finish (it was killed between them) is finished,
// and the temporary files of the package files that no run holds (left by
// a run that was killed) are removed. A temporary file another run is
// writing is left alone.
void tidy_package_files();

}  // namespace zam::files
