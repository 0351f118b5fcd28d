// The package's text files as lines (ZAM.CNF, DYN.CNF, RUNWHAT.DAT).
#include "fileservices/text_file.hpp"

#include <algorithm>

#include "fileservices/file_services.hpp"

namespace zam::files {
namespace {

constexpr std::int64_t kReadChunk = 65536;

// Counts the line ends of a text as its bytes come in, so that reading can
// stop once enough lines are there. Each byte is looked at once, however long
// the lines are.
class LineEndCounter {
 public:
  explicit LineEndCounter(std::size_t wanted) : wanted_(wanted) {}

  // Takes the bytes appended since the last call; true when enough is held.
  bool complete(std::string_view bytes) {
    for (; scanned_ < bytes.size() && !done_; ++scanned_) {
      const char c = bytes[scanned_];
      if (c == kEndOfFileMark) {
        done_ = true;
      } else if (c == '\n') {
        // The LF of a CR LF pair ends the line the CR already counted.
        if (!after_cr_) count_line();
        after_cr_ = false;
      } else {
        after_cr_ = c == '\r';
        if (after_cr_) count_line();
      }
    }
    return done_;
  }

 private:
  void count_line() {
    if (++ends_ >= wanted_) done_ = true;
  }
  std::size_t wanted_;
  std::size_t scanned_ = 0;
  std::size_t ends_ = 0;
  bool after_cr_ = false;
  bool done_ = false;
};

}  // namespace

std::vector<std::string> text_lines(std::string_view bytes, std::size_t max_lines) {
  std::vector<std::string> lines;
  std::size_t i = 0;
  while (i < bytes.size() && lines.size() < max_lines) {
    if (bytes[i] == kEndOfFileMark) break;
    std::size_t end = i;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n' && bytes[end] != kEndOfFileMark)
      ++end;
    lines.emplace_back(bytes.substr(i, end - i));
    i = end;
    if (i < bytes.size() && bytes[i] == '\r') ++i;
    if (i < bytes.size() && bytes[i] == '\n') ++i;
  }
  return lines;
}

TextFileLines read_text_lines(std::string_view name, std::size_t max_lines, std::int64_t max_bytes) {
  TextFileLines result;
  int handle = -1;
  FILE_OPEN(name, 0, 0, handle, result.status);
  if (result.status != kOk) return result;
  result.opened = true;

  std::string bytes;
  std::vector<char> chunk(static_cast<std::size_t>(kReadChunk));
  LineEndCounter counter(max_lines);
  bool enough = max_lines == 0;
  while (!enough) {
    std::int64_t wanted = kReadChunk;
    if (max_bytes != kNoByteLimit)
      wanted = std::min(wanted, max_bytes - static_cast<std::int64_t>(bytes.size()));
    if (wanted <= 0) break;
    std::int64_t done = 0;
    int status = kOk;
    FILE_READ_BLOCK(handle, chunk.data(), wanted, done, status);
    if (done > 0) bytes.append(chunk.data(), static_cast<std::size_t>(done));
    if (status != kOk && status != kIncomplete) {
      result.status = status;
      break;
    }
    enough = done < wanted || counter.complete(bytes);
  }
  FILE_CLOSE(handle);
  result.lines = text_lines(bytes, max_lines);
  return result;
}

}  // namespace zam::files
