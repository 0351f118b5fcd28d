// Files named by host paths rather than DOS names: the files a command-line
// tool is given on its command line (a spreadsheet's CSV, an export's
// output). The package's own files keep their DOS names and the services of
// file_services.hpp; these follow the same rules: only regular files are
// read, and a file is written through the whole-file replacement (temporary,
// sync, rename), so the fault seam and the signal clean-up hold here too.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zam::files {

// Reads a regular file whole into bytes. A directory, device, pipe or socket
// is refused with 5 before anything is read; a file of more than max_bytes
// with 8 (not enough memory), so a huge file is never read in. Returns the
// status word (2 missing, 3 a missing directory on the way, 5 refused).
int read_path_file(const std::string& host_path, std::size_t max_bytes, std::string& bytes);

// Replaces the file at a host path whole with bytes (replace_open_path,
// written, committed; abandoned on any failure, the old file then as it
// was). Returns the status word.
int replace_path_file(const std::string& host_path, std::string_view bytes);

// True when both paths name one and the same existing file (a link, another
// spelling); false when either is missing.
bool same_path_file(const std::string& first, const std::string& second);

}  // namespace zam::files
