/*
 * Builds, reads, replaces and removes the small text file that records a backup's sizes and
 * digests. Writing goes from the record to text to a whole-file replacement; reading goes back
 * through a bounded line read and a strict parser, which accepts exactly the header and two tagged
 * lines in order. The file's name is derived from the backup's, so callers pass only the latter.
 */
#include "config/backup_check.hpp"

#include <charconv>
#include <cstring>
#include <vector>

#include "fileservices/file_services.hpp"
#include "fileservices/text_file.hpp"

namespace zam::config {
namespace {

constexpr std::string_view kHeader = "ZAM-LZW-CHECK 1";
constexpr std::string_view kCheckSuffix = ".~check";
constexpr std::int64_t kMaxCheckBytes = 1024;
// One more than the three lines the parser accepts, so that a surplus line can show in the count.
constexpr std::size_t kCheckLines = 4;

// "<tag> <size> <hex>" into size and digest.
bool parse_line(std::string_view line, std::string_view tag, std::uint64_t& size, Sha256Digest& digest) {
  if (line.size() < tag.size() + 1 || line.substr(0, tag.size()) != tag || line[tag.size()] != ' ')
    return false;
  line.remove_prefix(tag.size() + 1);
  const std::size_t blank = line.find(' ');
  if (blank == std::string_view::npos || blank == 0) return false;
  // The number must fill the whole field: "12x" stops before the blank and is refused, as is a
  // value too large for 64 bits.
  const auto [end, error] = std::from_chars(line.data(), line.data() + blank, size);
  if (error != std::errc() || end != line.data() + blank) return false;
  return files::from_hex(line.substr(blank + 1), digest);
}

}  // namespace

std::string check_file_name(std::string_view lzw_name) {
  // The dot goes after the last separator, so "A:DIR\DATA.LZW" gives "A:DIR\.DATA.LZW.~check";
  // without a separator it leads the name.
  const std::size_t split = lzw_name.find_last_of(":\\/");
  const std::size_t base = split == std::string_view::npos ? 0 : split + 1;
  std::string name(lzw_name.substr(0, base));
  name += '.';
  name += lzw_name.substr(base);
  name += kCheckSuffix;
  return name;
}

std::string check_file_text(const BackupCheck& check) {
  std::string text(kHeader);
  text += "\r\nLZW " + std::to_string(check.lzw_size) + " " + files::to_hex(check.lzw);
  text += "\r\nDATA " + std::to_string(check.data_size) + " " + files::to_hex(check.data) + "\r\n";
  return text;
}

// On false, check may already hold some parsed fields, so its contents count only after true.
bool parse_check_file(std::string_view text, BackupCheck& check) {
  const std::vector<std::string> lines = files::text_lines(text, kCheckLines);
  return lines.size() == 3 && lines[0] == kHeader && parse_line(lines[1], "LZW", check.lzw_size, check.lzw) &&
         parse_line(lines[2], "DATA", check.data_size, check.data);
}

// The two failures must stay distinct: on kDamaged a restore is refused, on kNone it may go ahead
// once DATA.FIL has been kept.
CheckFound read_check_file(std::string_view lzw_name, BackupCheck& check) {
  const std::string name = check_file_name(lzw_name);
  int exists = 0;
  files::FILE_EXISTS(name, exists);
  if (exists == 0) {
    // Something of that name that cannot be read is no missing check file.
    int status = files::kOk;
    files::FIND_FIRST(name, files::kAttrHidden, status);
    return status == files::kOk ? CheckFound::kDamaged : CheckFound::kNone;
  }
  const files::TextFileLines text = files::read_text_lines(name, kCheckLines, kMaxCheckBytes);
  if (text.status != files::kOk) return CheckFound::kDamaged;
  std::string joined;
  for (const std::string& line : text.lines) joined += line + "\r\n";
  return parse_check_file(joined, check) ? CheckFound::kFound : CheckFound::kDamaged;
}

int write_check_file(std::string_view lzw_name, const BackupCheck& check) {
  const std::string name = check_file_name(lzw_name);
  const std::string text = check_file_text(check);
  return files::replace_whole_file(files::WholeFile{name, text});
}

int remove_check_file(std::string_view lzw_name) {
  int status = files::kOk;
  files::FILE_DELETE(check_file_name(lzw_name), status);
  // A drive's first backup has no check file to remove, and that must not stop the job.
  return status == files::kFileNotFound ? files::kOk : status;
}

}  // namespace zam::config
