// Text files read as lines, with the rules every reader of the package's text
// files keeps: a line ends at CR LF, LF or a CR alone; a last line without an
// end still counts, while nothing after the last line end is no line; an
// end-of-file mark (26) ends the text wherever it stands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zam::files {

inline constexpr char kEndOfFileMark = 26;
// For max_bytes: read as far as the lines go.
inline constexpr std::int64_t kNoByteLimit = -1;

// The first max_lines lines of a text's bytes, without their line ends.
std::vector<std::string> text_lines(std::string_view bytes, std::size_t max_lines);

struct TextFileLines {
  bool opened = false;             // false: the file could not be opened, status says why
  int status = 0;                  // 0, or the status word of the failed open or read
  std::vector<std::string> lines;  // as far as the file could be read
};

// Reads the first max_lines lines of a text file (a DOS name). Reading stops
// as soon as they are all there or a mark ends the text, so a huge file is
// not read to its end; max_bytes, unless kNoByteLimit, is the most that is
// read. A read that fails keeps the lines before it and gives its status.
TextFileLines read_text_lines(std::string_view name, std::size_t max_lines, std::int64_t max_bytes);

}  // namespace zam::files
