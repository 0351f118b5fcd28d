// EXPECT_BYTES_EQ(got, expected): two runs of bytes (vectors of uint8_t,
// strings, spans) compared whole. On a difference it names the first offset
// that differs and shows the bytes around it in hex, instead of "false" or a
// dump of two megabytes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <sstream>
#include <string>

namespace zam::test_support {

namespace bytes_detail {

inline constexpr std::size_t kContext = 8;  // bytes shown on each side

template <typename Bytes>
std::span<const std::uint8_t> as_bytes(const Bytes& bytes) {
  static_assert(sizeof(*std::data(bytes)) == 1, "a run of bytes");
  return {reinterpret_cast<const std::uint8_t*>(std::data(bytes)), std::size(bytes)};
}

// The bytes from `first` to `last` (not included) in hex, the one at
// `marked` in brackets; "..." where the run goes on.
inline std::string hex_window(std::span<const std::uint8_t> bytes, std::size_t first, std::size_t last,
                              std::size_t marked) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text = first > 0 ? "... " : "";
  for (std::size_t i = first; i < last && i < bytes.size(); ++i) {
    const std::uint8_t b = bytes[i];
    const std::string hex{kDigits[b >> 4], kDigits[b & 0xF]};
    text += i == marked ? "[" + hex + "] " : hex + " ";
  }
  if (marked >= bytes.size()) text += "[end] ";
  if (last < bytes.size()) text += "...";
  return text;
}

}  // namespace bytes_detail

template <typename Got, typename Expected>
testing::AssertionResult bytes_equal(const char* got_expression, const char* expected_expression,
                                     const Got& got, const Expected& expected) {
  const auto a = bytes_detail::as_bytes(got);
  const auto b = bytes_detail::as_bytes(expected);
  const auto [a_at, b_at] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  if (a_at == a.end() && b_at == b.end()) return testing::AssertionSuccess();

  const auto offset = static_cast<std::size_t>(a_at - a.begin());
  const std::size_t first = offset > bytes_detail::kContext ? offset - bytes_detail::kContext : 0;
  const std::size_t last = offset + bytes_detail::kContext + 1;
  std::ostringstream message;
  message << got_expression << " and " << expected_expression << " differ first at offset " << offset
          << " (0x" << std::hex << offset << std::dec << "); sizes " << a.size() << " and " << b.size()
          << "\n"
          << "  " << got_expression << ": " << bytes_detail::hex_window(a, first, last, offset) << "\n"
          << "  " << expected_expression << ": " << bytes_detail::hex_window(b, first, last, offset);
  return testing::AssertionFailure() << message.str();
}

}  // namespace zam::test_support

#define EXPECT_BYTES_EQ(got, expected) EXPECT_PRED_FORMAT2(::zam::test_support::bytes_equal, got, expected)
#define ASSERT_BYTES_EQ(got, expected) ASSERT_PRED_FORMAT2(::zam::test_support::bytes_equal, got, expected)
