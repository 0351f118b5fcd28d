/*
 * Writes a manifest as lines of text and reads it back strictly. manifest_text and parse_manifest
 * mirror each other, so a change to the form of a line belongs in both. The parser first cuts the
 * text into lines, then next_word eats each line from the left while the number, time and digest
 * readers check the pieces. The first misfit ends the parse with a reason in why and no Manifest.
 */
#include "archive/manifest.hpp"

#include <charconv>

#include "archive/backup.hpp"

namespace zam::archive {
namespace {

// Compared whole by parse_manifest: once this text changes, manifests written with the former line
// are refused.
constexpr std::string_view kFirstLine = "zam-backup manifest 1";

template <typename Number>
bool read_number(std::string_view text, Number& value) {
  // "0" passes but "007" does not, so a number has one spelling. from_chars stops at the first
  // stray character, hence the test of end: "45x" fails, as does a value too large for Number.
  if (text.empty() || (text.size() > 1 && text.front() == '0')) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// Splits off the first word (up to a blank) of text.
std::string_view next_word(std::string_view& text) {
  const std::size_t blank = text.find(' ');
  const std::string_view word = text.substr(0, blank);
  // Without a blank the rest becomes empty, which is how callers see the end of a line. Two blanks
  // in a row give an empty word.
  text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
  return word;
}

bool read_time(std::string_view text, std::int64_t& seconds, std::int64_t& nanoseconds) {
  const std::size_t dot = text.find('.');
  if (dot == std::string_view::npos || text.size() - dot - 1 != 9) return false;
  const std::string_view fraction = text.substr(dot + 1);
  // The digits are checked by hand because read_number would refuse leading zeros: "000000005" is
  // 5 nanoseconds. Nine digits always fit, so the result of from_chars needs no test.
  for (const char c : fraction) {
    if (c < '0' || c > '9') return false;
  }
  nanoseconds = 0;
  std::from_chars(fraction.data(), fraction.data() + fraction.size(), nanoseconds);
  const std::string_view whole = text.substr(0, dot);
  // from_chars takes a minus for a signed type, so it is turned away here.
  if (!whole.empty() && whole.front() == '-') return false;
  return read_number(whole, seconds);
}

std::string time_text(std::int64_t seconds, std::int64_t nanoseconds) {
  std::string fraction = std::to_string(nanoseconds);
  // Pads to nine digits: 5 becomes "000000005". Needs nanoseconds from 0 to 999999999, as a longer
  // text would make the unsigned count of zeros wrap.
  fraction.insert(0, 9 - fraction.size(), '0');
  return std::to_string(seconds) + "." + fraction;
}

// The package directory's path on one line (a newline or other control
// character in it would end the line early).
std::string one_line(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  }
  return out;
}

}  // namespace

// The pointer goes into files, so it holds only until that vector changes; null when the name is
// absent.
const ManifestFile* Manifest::find(std::string_view name) const {
  for (const ManifestFile& file : files) {
    if (file.name == name) return &file;
  }
  return nullptr;
}

std::uint64_t Manifest::total_bytes() const {
  std::uint64_t total = 0;
  for (const ManifestFile& file : files) total += file.size;
  return total;
}

std::string manifest_text(const Manifest& manifest) {
  std::string text(kFirstLine);
  // created_text contains a blank itself, so it has to stay last on its line, where the parser
  // takes all that remains.
  text += "\ncreated " + std::to_string(manifest.created) + " " + one_line(manifest.created_text) + "\n";
  text += "package " + one_line(manifest.package) + "\n";
  for (const ManifestFile& file : manifest.files) {
    text += "file " + file.name + " " + std::to_string(file.size) + " " +
            time_text(file.mtime, file.mtime_nsec) + " " + files::to_hex(file.sha256) + "\n";
  }
  text += "end " + std::to_string(manifest.files.size()) + "\n";
  return text;
}

std::optional<Manifest> parse_manifest(std::string_view text, std::string& why) {
  Manifest manifest;
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) {
      why = "the manifest's last line is cut short";
      return std::nullopt;
    }
    lines.push_back(text.substr(0, end));
    text = text.substr(end + 1);
  }
  // Four lines are the least: heading, created, package and end, with no files between.
  if (lines.size() < 4 || lines.front() != kFirstLine) {
    why = "the manifest is not one of ours";
    return std::nullopt;
  }
  std::string_view created = lines[1];
  if (next_word(created) != "created" || !read_number(next_word(created), manifest.created)) {
    why = "the manifest's creation time is unreadable";
    return std::nullopt;
  }
  manifest.created_text = std::string(created);
  std::string_view package = lines[2];
  if (next_word(package) != "package") {
    why = "the manifest names no package";
    return std::nullopt;
  }
  manifest.package = std::string(package);
  for (std::size_t i = 3; i + 1 < lines.size(); ++i) {
    std::string_view line = lines[i];
    ManifestFile file;
    // The && chain runs left to right and each next_word moves line on, so the order of the tests
    // is the order of the fields.
    const bool well_formed =
        next_word(line) == "file" && !(file.name = std::string(next_word(line))).empty() &&
        read_number(next_word(line), file.size) && read_time(next_word(line), file.mtime, file.mtime_nsec) &&
        files::from_hex(next_word(line), file.sha256) && line.empty();
    if (!well_formed) {
      why = "the manifest's line " + std::to_string(i + 1) + " is unreadable";
      return std::nullopt;
    }
    if (!is_package_file(file.name)) {
      why = "the manifest names '" + one_line(file.name) + "', which is no package file";
      return std::nullopt;
    }
    // find returns the first match, so a second entry of the same name would stay hidden from it.
    if (manifest.find(file.name) != nullptr) {
      why = "the manifest names " + file.name + " twice";
      return std::nullopt;
    }
    manifest.files.push_back(std::move(file));
  }
  std::string_view last = lines.back();
  std::size_t count = 0;
  if (next_word(last) != "end" || !read_number(last, count) || count != manifest.files.size()) {
    why = "the manifest's file count does not match its lines";
    return std::nullopt;
  }
  return manifest;
}

}  // namespace zam::archive
