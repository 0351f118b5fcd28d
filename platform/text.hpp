// Small helpers for the package's single-byte texts (code page 437), shared by
// every layer: only the ASCII letters a-z change case (a byte above 127 is a
// CP437 character, never a letter to be changed), and a blank is character 32
// alone, as the package's files and fields use it.
#pragma once

#include <string>
#include <string_view>

namespace zam::text {

constexpr char ascii_upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string upper_case(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ascii_upper(c);
  return out;
}

inline void make_upper_case(std::string& text) {
  for (char& c : text) c = ascii_upper(c);
}

constexpr bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
  }
  return true;
}

constexpr std::string_view without_trailing_blanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

constexpr std::string_view without_leading_blanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

// Leading and trailing blanks removed.
constexpr std::string_view without_blanks_around(std::string_view text) {
  return without_trailing_blanks(without_leading_blanks(text));
}

// Empty, or nothing but blanks.
constexpr bool is_blank(std::string_view text) {
  return without_leading_blanks(text).empty();
}

}  // namespace zam::text
