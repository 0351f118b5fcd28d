// Fuzz target for the readers of RUNWHAT.DAT: the configuration program's
// TAKE_REQUEST and compress-request test, and ZAMTWO's READ_REQUEST. Any bytes
// give the first line of the file as the request (nothing past a line end or
// an end-of-file mark), the file is gone afterwards, and the compress request
// is recognised exactly when the line, upper-cased and without trailing
// blanks, is "COMPRESS FILE". Without the file, ZAMTWO's typed request is
// read from the same bytes as keys.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "config/request_file.hpp"
#include "fileservices/file_services.hpp"
#include "fileservices/text_file.hpp"
#include "fuzz/scratch_package.hpp"
#include "inventory/startup.hpp"
#include "platform/headless/headless.hpp"
#include "platform/host/host_config.hpp"
#include "platform/pc.hpp"

namespace {

namespace fs = std::filesystem;

using zam::fuzz_support::check;

void enter_scratch_once() {
  zam::fuzz_support::enter_scratch_package_once("zam-fuzz-runwhat");
}

void write_request(std::string_view bytes) {
  std::ofstream out(std::string(zam::config::kRequestFile), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  check(out.good());
}

bool request_file_exists() {
  std::error_code ec;
  return fs::exists(std::string(zam::config::kRequestFile), ec);
}

// The first line by the rules of the package's text files, written out here
// on its own: up to CR, LF or 26; no line at all in an empty text or one that
// starts with 26.
bool reference_first_line(std::string_view bytes, std::string& line) {
  if (bytes.empty() || bytes.front() == 26) return false;
  const std::size_t end = bytes.find_first_of(std::string_view("\r\n\x1A", 3));
  line = std::string(bytes.substr(0, end));
  return true;
}

bool reference_is_compress(std::string_view line) {
  std::string text(line);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text == "COMPRESS FILE";
}

bool has_line_end(const std::string& text) {
  return text.find_first_of(std::string_view("\r\n\x1A", 3)) != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zam;
  enter_scratch_once();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // The buffer readers.
  std::string want;
  const bool has_line = reference_first_line(bytes, want);
  const std::string first = config::first_request_line(bytes);
  check(first == (has_line ? want : std::string()));
  check(config::is_compress_request(first) == reference_is_compress(first));
  check(config::is_compress_request(bytes) == reference_is_compress(bytes));

  const std::vector<std::string> lines = files::text_lines(bytes, 5);
  check(lines.size() <= 5);
  check(lines.empty() != has_line);
  for (const std::string& line : lines) check(!has_line_end(line));
  if (has_line) check(lines.front() == want);

  headless::HeadlessSession session;

  // CNFZAM10 takes the request and the file goes. Only the start of a file is
  // read, so a line beyond that is cut there.
  write_request(bytes);
  const config::Request request = config::TAKE_REQUEST();
  check(!request_file_exists());
  check(request.has_request == has_line);
  if (has_line) check(want.compare(0, request.line.size(), request.line) == 0);
  check(request.line.size() <= 4096);
  check(!has_line_end(request.line));
  if (want.size() <= 4096) check(request.line == (has_line ? want : std::string()));
  check(config::is_compress_request(request.line) == reference_is_compress(request.line));

  // ZAMTWO reads the same file the same way and asks for nothing while the
  // file is there.
  write_request(bytes);
  inventory::reset_zamtwo();
  inventory::READ_REQUEST();
  check(!request_file_exists());
  check(inventory::zamtwo().request == (has_line ? want : std::string()));
  check(session.backend().keys_left() == 0);

  // Without the file ZAMTWO asks for the request, and the same bytes are what
  // the user types: printable characters are kept (at most 255), Backspace
  // takes one back, Enter ends the line; a script without Enter runs out.
  {
    headless::HeadlessSession typing;
    typing.backend().push_text(bytes);
    std::string typed;
    bool ended = false;
    for (const char c : bytes) {
      const auto ch = static_cast<unsigned char>(c);
      if (ch == 13) {
        ended = true;
        break;
      }
      if (ch == 8) {
        if (!typed.empty()) typed.pop_back();
      } else if (ch >= 32 && typed.size() < 255) {
        typed.push_back(c);
      }
    }
    inventory::reset_zamtwo();
    bool finished = false;
    try {
      inventory::READ_REQUEST();
      finished = true;
    } catch (const headless::ScriptExhausted&) {
    }
    check(finished == ended);
    if (finished) check(inventory::zamtwo().request == typed);
    const platform::Cursor& cursor = platform::screen().cursor;
    check(cursor.row >= 1 && cursor.row <= platform::kScreenRows);
    check(cursor.col >= 1 && cursor.col <= platform::kScreenCols);
  }

  int status = 0;
  files::close_all_files(status);
  return 0;
}
