// HOST.CNF: the reader of the host side's configuration file and the one
// configuration of the run.
//
// Format: KEY = VALUE lines; blank lines and lines whose first non-blank
// character is '#' are ignored, and a '#' after a blank ends the value (so
// "SOUND = OFF  # quiet" works, while a path such as /srv/disk#2 stays whole).
// Lines may end in CR LF or LF. Keys and the words of the values are
// case-insensitive; values are trimmed. An unknown key, a line without '=' or
// a bad value leaves the default in place and adds one warning.
//
// The file is opened without blocking and read only when it is a regular file,
// so a named pipe or a device named HOST.CNF can never hold the program up at
// start; such a file is reported and the defaults are used.
#include "platform/host/host_config.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <string>

#include "platform/text.hpp"

namespace zam::platform {
namespace {

constexpr std::size_t kMaxHostConfigBytes = 1 << 20;  // a sane limit for a settings file

std::string_view trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::string upper(std::string_view text) {
  return text::upper_case(text);
}

bool iequals(std::string_view a, std::string_view b) {
  return text::equals_ignoring_case(a, b);
}

// Takes a prefix such as "FILE:" off value (any case); true when it was there.
bool take_prefix(std::string_view& value, std::string_view prefix) {
  if (value.size() < prefix.size() || !iequals(value.substr(0, prefix.size()), prefix)) return false;
  value.remove_prefix(prefix.size());
  value = trim(value);
  return true;
}

// A relative host path is taken relative to the package directory.
std::string under_package(std::string_view path, const std::string& package_dir) {
  if (path.front() == '/' || package_dir.empty()) return std::string(path);
  std::string out = package_dir;
  if (out.back() != '/') out += '/';
  out += path;
  return out;
}

// Cuts a comment that starts with '#' after a blank.
std::string_view strip_comment(std::string_view value) {
  for (std::size_t i = 1; i < value.size(); ++i) {
    if (value[i] == '#' && (value[i - 1] == ' ' || value[i - 1] == '\t')) return trim(value.substr(0, i));
  }
  return value;
}

// A piece of HOST.CNF as it may be shown in a warning: control characters
// (and C1 controls, raw or UTF-8 encoded) become \xNN so that the report can
// never move the cursor, clear or recolour the terminal it is written to; an
// overlong piece is cut.
constexpr char kHexDigits[] = "0123456789ABCDEF";

std::string printable(std::string_view text) {
  constexpr std::size_t kMaxShown = 80;
  std::string out;
  const auto escape = [&out](unsigned char byte) {
    out += "\\x";
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0x0F];
  };
  for (std::size_t i = 0; i < text.size() && i < kMaxShown; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const unsigned char next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    const unsigned char previous = i > 0 ? static_cast<unsigned char>(text[i - 1]) : 0;
    if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
      escape(byte);
      escape(next);
      ++i;
    } else if (byte < 0x20 || byte == 0x7F || (byte >= 0x80 && byte <= 0x9F && previous < 0x80)) {
      escape(byte);
    } else {
      out += static_cast<char>(byte);
    }
  }
  if (text.size() > kMaxShown) out += "...";
  return out;
}

// A delay in milliseconds, 0..kMaxEscDelayMs, written as plain digits.
std::optional<int> esc_delay_value(std::string_view text) {
  if (text.empty() || text.size() > 5) return std::nullopt;
  int ms = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    ms = ms * 10 + (c - '0');
  }
  if (ms > kMaxEscDelayMs) return std::nullopt;
  return ms;
}

struct Parser {
  HostConfig& config;
  const std::string& package_dir;
  int line_number = 0;
  std::set<std::string> unknown_keys{};  // each reported once

  void warn(const std::string& text) {
    std::string line = "HOST.CNF line " + std::to_string(line_number) + ": " + text;
    config.warnings.push_back(std::move(line));
  }
  void bad_value(const std::string& key, std::string_view value) {
    warn("bad value for " + printable(key) + ": \"" + printable(value) + "\"");
  }

  void drive(int index, const std::string& key, std::string_view value) {
    bool removable = false;
    const std::size_t comma = value.rfind(',');
    if (comma != std::string_view::npos && iequals(trim(value.substr(comma + 1)), "REMOVABLE")) {
      removable = true;
      value = trim(value.substr(0, comma));
    }
    if (value.empty()) return bad_value(key, value);
    DriveMapping& drive = config.drives[static_cast<std::size_t>(index)];
    drive.configured = true;
    drive.directory = under_package(value, package_dir);
    while (drive.directory.size() > 1 && drive.directory.back() == '/') drive.directory.pop_back();
    drive.removable = removable;
  }

  // ",A4" or ",LETTER" after a PDF: or PRINT: mapping chooses the paper.
  static bool take_paper(std::string_view& value, bool& a4) {
    const std::size_t comma = value.rfind(',');
    if (comma == std::string_view::npos) return true;
    const std::string_view paper = trim(value.substr(comma + 1));
    if (!iequals(paper, "A4") && !iequals(paper, "LETTER")) return true;
    a4 = iequals(paper, "A4");
    value = trim(value.substr(0, comma));
    return !value.empty();
  }

  void printer(int index, const std::string& key, std::string_view value) {
    PrinterMapping mapping;
    std::string_view rest = value;
    if (iequals(value, "NONE")) {
      mapping.kind = PrinterKind::kNone;
    } else if (take_prefix(rest, "FILE:") && !rest.empty()) {
      mapping.kind = PrinterKind::kFile;
      mapping.target = under_package(rest, package_dir);
    } else if (rest = value; take_prefix(rest, "DEVICE:") && !rest.empty()) {
      mapping.kind = PrinterKind::kDevice;
      mapping.target = std::string(rest);
    } else if (rest = value; take_prefix(rest, "CUPS:") && !rest.empty()) {
      mapping.kind = PrinterKind::kCups;
      mapping.target = std::string(rest);
    } else if (rest = value; take_prefix(rest, "PDF:") && take_paper(rest, mapping.a4) && !rest.empty()) {
      mapping.kind = PrinterKind::kPdfDir;
      mapping.target = under_package(rest, package_dir);
      while (mapping.target.size() > 1 && mapping.target.back() == '/') mapping.target.pop_back();
    } else if (rest = value; take_prefix(rest, "PRINT:") && take_paper(rest, mapping.a4) && !rest.empty()) {
      mapping.kind = PrinterKind::kPrint;
      mapping.target = std::string(rest);
    } else {
      return bad_value(key, value);
    }
    config.printers[static_cast<std::size_t>(index)] = mapping;
  }

  void line(std::string_view text) {
    text = trim(text);
    if (text.empty() || text.front() == '#') return;
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
      warn("not a KEY = VALUE line: \"" + printable(text) + "\"");
      return;
    }
    const std::string key = upper(trim(text.substr(0, equals)));
    const std::string_view value = strip_comment(trim(text.substr(equals + 1)));
    const std::string word = upper(value);

    if (key.size() == 7 && key.compare(0, 6, "DRIVE_") == 0 && key[6] >= 'A' && key[6] < 'A' + kDriveCount) {
      drive(key[6] - 'A', key, value);
    } else if (key.size() == 4 && key.compare(0, 3, "LPT") == 0 && key[3] >= '1' &&
               key[3] < '1' + kPrinterCount) {
      printer(key[3] - '1', key, value);
    } else if (key == "SOUND") {
      if (word == "AUTO")
        config.sound = SoundMode::kAuto;
      else if (word == "PCM")
        config.sound = SoundMode::kPcm;
      else if (word == "CONSOLE")
        config.sound = SoundMode::kConsole;
      else if (word == "BELL")
        config.sound = SoundMode::kBell;
      else if (word == "OFF")
        config.sound = SoundMode::kOff;
      else
        bad_value(key, value);
    } else if (key == "SET_CLOCK") {
      if (word == "YES")
        config.set_clock = true;
      else if (word == "NO")
        config.set_clock = false;
      else
        bad_value(key, value);
    } else if (key == "ESC_DELAY") {
      if (const auto ms = esc_delay_value(value))
        config.esc_delay_ms = *ms;
      else
        bad_value(key, value);
    } else if (key == "BLINK") {
      if (word == "BLINK")
        config.blink = BlinkMode::kBlink;
      else if (word == "BRIGHT")
        config.blink = BlinkMode::kBright;
      else if (word == "IGNORE")
        config.blink = BlinkMode::kIgnore;
      else
        bad_value(key, value);
    } else if (unknown_keys.insert(key).second) {
      warn("unknown key \"" + printable(trim(text.substr(0, equals))) + "\"");
    }
  }
};

std::string current_directory() {
  std::string buffer(256, '\0');
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
      buffer.resize(std::strlen(buffer.c_str()));
      return buffer;
    }
    if (errno != ERANGE || buffer.size() > (1u << 16)) return ".";
    buffer.resize(buffer.size() * 2);
  }
}

// The text of ./HOST.CNF; nullopt when there is none or it is refused. A
// file that exists but cannot be read, or is not a regular file, is reported
// through warning.
std::optional<std::string> read_host_file(std::string& warning) {
  const int fd = ::open("HOST.CNF", O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    if (errno != ENOENT) warning = std::string("HOST.CNF cannot be read: ") + std::strerror(errno);
    return std::nullopt;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    warning = "HOST.CNF is not a regular file; the built-in settings are used";
    ::close(fd);
    return std::nullopt;
  }
  std::string text;
  char chunk[4096];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      warning = std::string("HOST.CNF cannot be read: ") + std::strerror(errno);
      break;
    }
    if (got == 0) break;
    text.append(chunk, static_cast<std::size_t>(got));
    if (text.size() > kMaxHostConfigBytes) {
      text.resize(kMaxHostConfigBytes);
      warning = "HOST.CNF is larger than 1 MiB; the rest is ignored";
      break;
    }
  }
  ::close(fd);
  return text;
}

// ESCDELAY, the variable terminal programs commonly read for the same delay.
void apply_environment(HostConfig& config) {
  const char* value = std::getenv("ESCDELAY");
  if (value == nullptr) return;
  if (const auto ms = esc_delay_value(trim(value))) {
    config.esc_delay_ms = *ms;
  } else {
    config.warnings.push_back("ESCDELAY is not a number of milliseconds from 0 to 10000: \"" +
                              printable(value) + "\"; it is ignored");
  }
}

std::optional<HostConfig>& current() {
  static std::optional<HostConfig> config;
  return config;
}

// Warnings of the files read in this run: those already told and those still to tell.
struct WarningReport {
  std::set<std::string> told;
  std::vector<std::string> pending;
};

void report_at_exit() {
  report_host_config_warnings(stderr);
}

WarningReport& warning_report() {
  static WarningReport report;
  static const bool registered = [] {
    // Registered after report is constructed, so it runs before report is destroyed.
    std::atexit(report_at_exit);
    return true;
  }();
  static_cast<void>(registered);
  return report;
}

void note_warnings(const std::vector<std::string>& warnings) {
  if (warnings.empty()) return;
  WarningReport& report = warning_report();
  for (const std::string& warning : warnings) {
    if (report.told.insert(warning).second) report.pending.push_back(warning);
  }
}

}  // namespace

HostConfig parse_host_config(std::string_view text, const std::string& package_dir) {
  HostConfig config;
  config.package_dir = package_dir;
  config.drives[2] = DriveMapping{true, package_dir.empty() ? std::string(".") : package_dir, false};
  config.printers[0] = PrinterMapping{PrinterKind::kFile, under_package("LPT1.PRN", package_dir)};

  Parser parser{config, package_dir};
  while (!text.empty()) {
    ++parser.line_number;
    const std::size_t end = text.find('\n');
    parser.line(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return config;
}

const HostConfig& host_config() {
  std::optional<HostConfig>& config = current();
  if (!config) {
    std::string warning;
    const std::optional<std::string> text = read_host_file(warning);
    const std::string package_dir = current_directory();
    config = parse_host_config(text ? *text : std::string(), package_dir);
    if (text) config->source = package_dir + (package_dir.back() == '/' ? "" : "/") + "HOST.CNF";
    if (!warning.empty()) config->warnings.insert(config->warnings.begin(), warning);
    apply_environment(*config);
    note_warnings(config->warnings);
  }
  return *config;
}

void report_host_config_warnings(std::FILE* to) {
  WarningReport& report = warning_report();
  for (const std::string& warning : report.pending) {
    std::fputs(warning.c_str(), to);
    std::fputc('\n', to);
  }
  report.pending.clear();
  std::fflush(to);
}

void set_host_config(const HostConfig& config) {
  current() = config;
}

void reload_host_config() {
  current().reset();
}

}  // namespace zam::platform
