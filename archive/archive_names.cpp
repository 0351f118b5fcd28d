/*
 * Builds archive names from a stamp, a sequence and a suffix, and takes them apart again.
 * parse_archive_name accepts what text() writes for sequences 1 to 9999 and refuses other
 * spellings, so a parsed name gives back the same text. The stamp has a fixed width, on which the
 * ordering and time_text rely.
 */
#include "archive/archive_names.hpp"

#include <charconv>

namespace zam::archive {
namespace {

constexpr std::string_view kPrefix = "zam-";
constexpr std::string_view kSuffixes[] = {".tar.zst", ".tar.gz"};
constexpr int kMaxSequence = 9999;

bool all_digits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::string formatted(std::time_t when, const char* format) {
  std::tm local{};
  if (::localtime_r(&when, &local) == nullptr) return "00000000-000000";
  char text[32];
  const std::size_t length = std::strftime(text, sizeof text, format, &local);
  return std::string(text, length);
}

}  // namespace

std::string ArchiveName::text() const {
  std::string name = std::string(kPrefix) + stamp;
  if (sequence > 1) name += "-" + std::to_string(sequence);
  return name + suffix;
}

std::string ArchiveName::time_text() const {
  // The offsets step over the dash at index 8, so the stamp must have its full 15 characters;
  // substr throws when a start lies past the end.
  return stamp.substr(0, 4) + "-" + stamp.substr(4, 2) + "-" + stamp.substr(6, 2) + " " + stamp.substr(9, 2) +
         ":" + stamp.substr(11, 2) + ":" + stamp.substr(13, 2);
}

bool ArchiveName::operator<(const ArchiveName& other) const {
  // Digits of fixed width sort as text in time order; the sequence is compared as a number, so -10
  // comes after -9.
  if (stamp != other.stamp) return stamp < other.stamp;
  if (sequence != other.sequence) return sequence < other.sequence;
  return suffix < other.suffix;
}

std::optional<ArchiveName> parse_archive_name(std::string_view name) {
  if (name.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
  name.remove_prefix(kPrefix.size());
  ArchiveName parsed;
  for (const std::string_view suffix : kSuffixes) {
    if (name.size() > suffix.size() && name.substr(name.size() - suffix.size()) == suffix) {
      parsed.suffix = std::string(suffix);
      name.remove_suffix(suffix.size());
      break;
    }
  }
  if (parsed.suffix.empty() || name.size() < 15) return std::nullopt;
  const std::string_view stamp = name.substr(0, 15);
  if (!all_digits(stamp.substr(0, 8)) || stamp[8] != '-' || !all_digits(stamp.substr(9, 6)))
    return std::nullopt;
  parsed.stamp = std::string(stamp);
  name.remove_prefix(15);
  if (name.empty()) return parsed;
  // A dash and at most four digits make five characters, which also keeps the number well inside
  // an int.
  if (name.front() != '-' || name.size() > 5) return std::nullopt;
  const std::string_view number = name.substr(1);
  // "zam-20261231-140000-2.tar.gz" gives sequence 2, while -02 here and -1 below are refused, as
  // text() writes neither.
  if (!all_digits(number) || number.front() == '0') return std::nullopt;
  std::from_chars(number.data(), number.data() + number.size(), parsed.sequence);
  if (parsed.sequence < 2 || parsed.sequence > kMaxSequence) return std::nullopt;
  return parsed;
}

std::string stamp_of(std::time_t when) {
  return formatted(when, "%Y%m%d-%H%M%S");
}

std::string local_time_text(std::time_t when) {
  return formatted(when, "%Y-%m-%d %H:%M:%S");
}

}  // namespace zam::archive
