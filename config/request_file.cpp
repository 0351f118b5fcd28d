#include "config/request_file.hpp"

#include <array>
#include <cstdint>
#include <vector>

#include "config/settings.hpp"
#include "fileservices/file_services.hpp"

namespace zam::config {

namespace {

// A request line is a few words; anything past this is no request we know and
// is not read at all.
constexpr std::int64_t kMaxRequestBytes = 4096;
constexpr char kEndOfFileMark = 26;

constexpr char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string first_request_line(std::string_view bytes) {
  const auto end = bytes.find_first_of(std::string_view("\r\n\x1A", 3));
  return std::string(bytes.substr(0, end));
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

  int handle = 0;
  int status = 0;
  files::FILE_OPEN(kRequestFile, 0, 0, handle, status);
  if (status == files::kOk) {
    std::vector<char> bytes(static_cast<std::size_t>(kMaxRequestBytes));
    std::int64_t done = 0;
    files::FILE_READ_BLOCK(handle, bytes.data(), kMaxRequestBytes, done, status);
    files::FILE_CLOSE(handle);
    if (done > 0 && bytes[0] != kEndOfFileMark) {
      request.has_request = true;
      request.line = first_request_line(std::string_view(bytes.data(), static_cast<std::size_t>(done)));
    }
  }
  // The request is answered once: the file goes whatever it held.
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
