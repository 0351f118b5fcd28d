// A directory's files with their sizes and times, for showing the user what a
// drive holds (the retrieval of an insurance backup lists the drive's files).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zam::files {

struct ListedFile {
  std::string name;
  std::int64_t size = 0;
  // Last modification, local time.
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
};

// The regular files of the directory a DOS name gives ("A:", "A:*.*",
// "SUB\*.LZW") whose names match its pattern, as FIND_FIRST would find them
// with normal attributes (no hidden files, no directories), sorted by name.
// Status as FIND_FIRST's, but 0 with an empty list when nothing matches.
void list_files(std::string_view pattern, std::vector<ListedFile>& files, int& status);

}  // namespace zam::files
