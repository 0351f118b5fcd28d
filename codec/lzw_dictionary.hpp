// The compressor's dictionary over its work area. Internal to the codec.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "codec/lzw_core.hpp"

namespace zam::codec::detail {

// The compressor's dictionary (see LzwCompressWork): (prefix, byte) -> code.
//
// Strings whose prefix is a single byte are looked up directly in the table
// of children; longer ones in the hash table.
class Dictionary {
 public:
  explicit Dictionary(LzwCompressWork& work) : work_(work) {
    std::memset(static_cast<void*>(work_.children), 0, sizeof work_.children);
    std::memset(static_cast<void*>(work_.slots), 0, sizeof work_.slots);
    for (unsigned byte = 0; byte < 256; ++byte) work_.lengths[byte] = 1;
  }

  // The code of the pair (single-byte prefix), 0 when it is not there.
  unsigned child(unsigned prefix, unsigned byte) const { return work_.children[prefix << 8 | byte]; }
  void store_child(unsigned prefix, unsigned byte, unsigned code) {
    const unsigned index = prefix << 8 | byte;
    work_.children[index] = static_cast<std::uint16_t>(code);
    work_.children_used[children_count_++] = static_cast<std::uint16_t>(index);
    work_.lengths[code] = 2;
  }

  // The slot of the pair (prefix of two bytes or more): where it is, or the
  // empty slot where it would go. `found` tells which. The table is never
  // more than a quarter full and the probe step is odd, so the probe visits every
  // slot and an empty one ends it.
  std::size_t find(unsigned prefix, unsigned byte, bool& found) const {
    const std::uint64_t key = tag(prefix, byte);
    std::size_t slot = hash(prefix, byte);
    std::uint64_t held = work_.slots[slot] >> kCodeBits;
    if (held == key) {
      found = true;
      return slot;
    }
    const std::size_t step =
        ((static_cast<std::size_t>(key) * 0x9E3779B97F4A7C15ull) >> (64 - kLzwDictionaryBits)) | 1;
    for (;;) {
      if ((held >> kKeyBits) != generation_) {
        found = false;
        return slot;
      }
      slot = (slot + step) & kMask;
      held = work_.slots[slot] >> kCodeBits;
      if (held == key) {
        found = true;
        return slot;
      }
    }
  }

  unsigned code_at(std::size_t slot) const { return static_cast<unsigned>(work_.slots[slot] & kCodeMask); }

  void store(std::size_t slot, unsigned prefix, unsigned byte, unsigned code) {
    work_.slots[slot] = tag(prefix, byte) << kCodeBits | code;
    work_.lengths[code] = static_cast<std::uint16_t>(work_.lengths[prefix] + 1);
  }

  // The length in bytes of the string of a code.
  const std::uint16_t* lengths() const { return work_.lengths; }

  // Empties the dictionary: the children stored are taken out one by one, and
  // a new generation makes every hash slot an empty one.
  void reset() {
    for (std::size_t i = 0; i < children_count_; ++i) work_.children[work_.children_used[i]] = 0;
    children_count_ = 0;
    if (++generation_ > kLastGeneration) {
      std::memset(static_cast<void*>(work_.slots), 0, sizeof work_.slots);
      generation_ = 1;
    }
  }

 private:
  static constexpr unsigned kCodeBits = 16;
  static constexpr std::uint64_t kCodeMask = (std::uint64_t{1} << kCodeBits) - 1;
  static constexpr unsigned kKeyBits = 22;  // byte << 14 | prefix
  static constexpr std::uint64_t kLastGeneration = (std::uint64_t{1} << (64 - kCodeBits - kKeyBits)) - 1;
  static constexpr std::size_t kMask = kLzwDictionarySlots - 1;
  static_assert(kLzwDictionarySlots >= 4 * kLzwMaxStrings, "the dictionary stays at most a quarter full");

  std::uint64_t tag(unsigned prefix, unsigned byte) const {
    return generation_ << kKeyBits | static_cast<std::uint64_t>(byte) << 14 | prefix;
  }

  // The home slot: the byte scattered by Fibonacci hashing, the prefix in the
  // low bits, so the strings of one byte after neighbouring codes (a run of
  // one byte value) share cache lines. The probe step, odd and drawn from
  // the whole key, breaks up the clusters this leaves.
  static std::size_t hash(unsigned prefix, unsigned byte) {
    return ((static_cast<std::size_t>(byte * 2654435769u) >> (32 - kLzwDictionaryBits)) ^ prefix) & kMask;
  }

  LzwCompressWork& work_;
  std::uint64_t generation_ = 1;
  std::size_t children_count_ = 0;
};

}  // namespace zam::codec::detail
