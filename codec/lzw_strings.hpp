// The decompressor's strings: written out sixteen bytes at a time, and
// entered one byte longer than an earlier one. Internal to the codec.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "codec/lzw_core.hpp"

namespace zam::codec::detail {

// A string's tail to memory, its first byte lowest: sixteen bytes, of which
// the tail's own come first.
inline void store_tail(std::uint8_t* at, std::uint64_t low, std::uint64_t high) {
  if constexpr (std::endian::native == std::endian::big) {
    low = __builtin_bswap64(low);
    high = __builtin_bswap64(high);
  }
  std::memcpy(at, &low, sizeof low);
  std::memcpy(at + 8, &high, sizeof high);
}

// The string (looked up already) at `at`, from its end back to its start;
// up to 15 bytes past its end are overwritten.
inline void write_string(const LzwString* strings, const LzwString& string, std::uint8_t* at) {
  const unsigned length = string.length;
  std::uint8_t* back = at + ((length - 1) & ~15u);
  store_tail(back, string.tail[0], string.tail[1]);
  unsigned ancestor = string.ancestor;
  while (back != at) {
    back -= 16;
    const LzwString& before = strings[ancestor];
    store_tail(back, before.tail[0], before.tail[1]);
    ancestor = before.ancestor;
  }
}

// Enters the string of `previous` with `byte` appended as `code`. Field by
// field, so that each is read back as it was stored.
inline void add_string(LzwString* strings, unsigned code, unsigned previous, unsigned byte) {
  const LzwString& before = strings[previous];
  const std::uint64_t low = before.tail[0];
  const std::uint64_t high = before.tail[1];
  const unsigned length = before.length;
  const unsigned at = length & 15u;  // where the byte goes in the tail; 0: a new tail
  const std::uint64_t shifted = static_cast<std::uint64_t>(byte) << (8 * (at & 7u));
  const bool fresh = at == 0;
  LzwString& next = strings[code];
  next.tail[0] = fresh ? std::uint64_t{byte} : at < 8 ? low | shifted : low;
  next.tail[1] = fresh ? 0 : at >= 8 ? high | shifted : high;
  next.ancestor = fresh ? static_cast<std::uint16_t>(previous) : before.ancestor;
  next.length = static_cast<std::uint16_t>(length + 1);
  next.first = before.first;
}

}  // namespace zam::codec::detail
