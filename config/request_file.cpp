#include "config/request_file.hpp"

#include <array>
#include <cstdint>
#include <vector>

#include "config/settings.hpp"
#include "fileservices/file_services.hpp"
#include "fileservices/text_file.hpp"

namespace zam::config {

namespace {

// A request line is a few words; anything past this is no request we know and
// is not read at all.
constexpr std::int64_t kMaxRequestBytes = 4096;

constexpr char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string first_request_line(std::string_view bytes) {
  const std::vector<std::string> lines = files::text_lines(bytes, 1);
  return lines.empty() ? std::string() : lines.front();
}

bool is_compress_request(std::string_view line) {
  while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
  if (line.size() != kCompressRequest.size()) return false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (upper(line[i]) != kCompressRequest[i]) return false;
  }
  return true;
}

Request TAKE_REQUEST() {
  Request request;
  int exists = 0;
  files::FILE_EXISTS(kRequestFile, exists);
  if (exists == 0) return request;

  // An empty file, or one whose first byte is the end-of-file mark, holds no line.
  const files::TextFileLines text = files::read_text_lines(kRequestFile, 1, kMaxRequestBytes);
  if (!text.lines.empty()) {
    request.has_request = true;
    request.line = text.lines.front();
  }
  // The request is answered once: the file goes whatever it held.
  int status = 0;
  files::FILE_DELETE(kRequestFile, status);
  return request;
}

int WRITE_INVENTORY_REQUEST() {
  const std::array<std::string, 5> lines = {std::string(kInventoryRequest), SETTING(DATE_FORMAT),
                                            SETTING(CLOCK_FORMAT), SETTING(CURRENCY_SYMBOL),
                                            SETTING(FRACTION_SYMBOL)};
  int handle = 0;
  int status = 0;
  files::FILE_CREATE(kRequestFile, 0, handle, status);
  if (status != files::kOk) return status;
  int result = files::kOk;
  for (const std::string& line : lines) {
    int count = 0;
    files::FILE_WRITE_TEXT(handle, line + "\r\n", count, status);
    if (status != files::kOk && result == files::kOk) result = status;
  }
  files::FILE_CLOSE(handle);
  return result;
}

}  // namespace zam::config
