#include "config/request_file.hpp"

#include <array>
#include <cstdint>
#include <vector>

#include "config/settings.hpp"
#include "fileservices/file_services.hpp"
#include "fileservices/package_files.hpp"
#include "fileservices/text_file.hpp"
#include "platform/text.hpp"

namespace zam::config {

namespace {

// A request line is a few words; anything past this is no request we know and
// is not read at all.
constexpr std::int64_t kMaxRequestBytes = 4096;

}  // namespace

std::string first_request_line(std::string_view bytes) {
  const std::vector<std::string> lines = files::text_lines(bytes, 1);
  return lines.empty() ? std::string() : lines.front();
}

bool is_compress_request(std::string_view line) {
  return text::equals_ignoring_case(text::without_trailing_blanks(line), kCompressRequest);
}

Request TAKE_REQUEST() {
  Request request;
  const files::TakenRequest taken = files::take_request_file(kRequestFile, 1, kMaxRequestBytes);
  // An empty file, or one whose first byte is the end-of-file mark, holds no line.
  if (!taken.lines.empty()) {
    request.has_request = true;
    request.line = taken.lines.front();
  }
  request.removed = !taken.present || taken.removed;
  return request;
}

int WRITE_INVENTORY_REQUEST() {
  std::string text;
  for (const std::string_view line :
       {kInventoryRequest, std::string_view(SETTING(DATE_FORMAT)), std::string_view(SETTING(CLOCK_FORMAT)),
        std::string_view(SETTING(CURRENCY_SYMBOL)), std::string_view(SETTING(FRACTION_SYMBOL))}) {
    text.append(line);
    text.append("\r\n");
  }
  return files::replace_whole_file(files::WholeFile{kRequestFile, text});
}

}  // namespace zam::config
