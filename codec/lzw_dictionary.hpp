// The compressor's dictionary over its work area. Internal to the codec.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "codec/lzw_core.hpp"

namespace zam::codec::detail {

// The dictionary's tables, for lookups only. A parse on another thread
// takes them by value: looked up through the Dictionary, which lives in the
// compressor's stack frame, every string would read a cache line that the
// compressor keeps writing (its code writer lies beside it), and the
// threads would take turns at that line (rounds ran three times slower in
// one process in three, as the stack happened to lie).
struct DictionaryTables {
  const std::uint16_t* children;
  const std::uint16_t* slots;
  const std::uint32_t* keys;
  const std::uint16_t* lengths;

  // The code of the pair (single-byte prefix), 0 when it is not there.
  unsigned child(unsigned prefix, unsigned byte) const { return children[prefix << 8 | byte]; }

  // The code of the pair (prefix of two bytes or more), 0 when it is not
  // there; `slot` is then the empty slot where it would go. The table is
  // never more than a quarter full and the probe step is odd, so the probe
  // visits every slot and an empty one ends it. An empty slot holds code 0,
  // whose key no pair has, so a lookup that hits (the usual case, and the
  // one the processor guesses) takes one test.
  unsigned find(unsigned prefix, unsigned byte, std::size_t& slot) const {
    const std::uint32_t key = byte << 14 | prefix;
    std::size_t at = hash(prefix, byte);
    unsigned code = slots[at];
    if (keys[code] == key) [[likely]]
      return code;
    const std::size_t step = ((std::size_t{key} * 0x9E3779B97F4A7C15ull) >> (64 - kLzwDictionaryBits)) | 1;
    for (;;) {
      if (code == 0) {
        slot = at;
        return 0;
      }
      at = (at + step) & kMask;
      code = slots[at];
      if (keys[code] == key) return code;
    }
  }

  static constexpr std::uint32_t kNoKey = 0xFFFFFFFFu;  // above every byte << 14 | prefix
  static constexpr std::size_t kMask = kLzwDictionarySlots - 1;

  // The home slot: the byte scattered by Fibonacci hashing, the prefix in the
  // low bits, so the strings of one byte after neighbouring codes (a run of
  // one byte value) share cache lines. The probe step, odd and drawn from
  // the whole key, breaks up the clusters this leaves.
  static std::size_t hash(unsigned prefix, unsigned byte) {
    return ((static_cast<std::size_t>(byte * 2654435769u) >> (32 - kLzwDictionaryBits)) ^ prefix) & kMask;
  }
};

// The compressor's dictionary (see LzwCompressWork): (prefix, byte) -> code.
//
// Strings whose prefix is a single byte are looked up directly in the table
// of children; longer ones in the hash table.
class Dictionary {
 public:
  explicit Dictionary(LzwCompressWork& work) : work_(work) {
    std::memset(static_cast<void*>(work_.children), 0, sizeof work_.children);
    std::memset(static_cast<void*>(work_.slots), 0, sizeof work_.slots);
    for (unsigned code = 0; code < kLzwFirstFreeCode; ++code) work_.keys[code] = kNoKey;
    for (unsigned byte = 0; byte < 256; ++byte) work_.lengths[byte] = 1;
  }

  DictionaryTables tables() const { return {work_.children, work_.slots, work_.keys, work_.lengths}; }

  unsigned child(unsigned prefix, unsigned byte) const { return work_.children[prefix << 8 | byte]; }
  void prefetch_child(unsigned prefix, unsigned byte) const {
    __builtin_prefetch(&work_.children[prefix << 8 | byte]);
  }
  void store_child(unsigned prefix, unsigned byte, unsigned code) {
    const unsigned index = prefix << 8 | byte;
    work_.children[index] = static_cast<std::uint16_t>(code);
    work_.children_used[children_count_++] = static_cast<std::uint16_t>(index);
    work_.lengths[code] = 2;
  }

  // See DictionaryTables::find.
  unsigned find(unsigned prefix, unsigned byte, std::size_t& slot) const {
    return tables().find(prefix, byte, slot);
  }

  void store(std::size_t slot, unsigned prefix, unsigned byte, unsigned code) {
    work_.slots[slot] = static_cast<std::uint16_t>(code);
    work_.keys[code] = byte << 14 | prefix;
    work_.lengths[code] = static_cast<std::uint16_t>(work_.lengths[prefix] + 1);
  }

  // The length in bytes of the string of a code.
  const std::uint16_t* lengths() const { return work_.lengths; }

  // Calls visit(prefix, byte, code) for every pair the dictionary holds
  // (once it is full: then every code from 258 up is a pair of this one).
  template <typename Visit>
  void for_each_full(Visit&& visit) const {
    for (std::size_t i = 0; i < children_count_; ++i) {
      const unsigned index = work_.children_used[i];
      visit(index >> 8, index & 0xFFu, unsigned{work_.children[index]});
    }
    for (unsigned code = kLzwFirstFreeCode; code <= kLzwMaxCode; ++code) {
      if (work_.lengths[code] < 3) continue;  // a child, visited above
      const std::uint32_t key = work_.keys[code];
      visit(key & 0x3FFFu, key >> 14, code);
    }
  }

  // Empties the dictionary: the children stored are taken out one by one,
  // and the hash table is wiped (128 KB, a few microseconds: a reset follows
  // at least 16,126 codes).
  void reset() {
    for (std::size_t i = 0; i < children_count_; ++i) work_.children[work_.children_used[i]] = 0;
    children_count_ = 0;
    std::memset(static_cast<void*>(work_.slots), 0, sizeof work_.slots);
  }

 private:
  static constexpr std::uint32_t kNoKey = DictionaryTables::kNoKey;
  static_assert(kLzwDictionarySlots >= 4 * kLzwMaxStrings, "the dictionary stays at most a quarter full");

  LzwCompressWork& work_;
  std::size_t children_count_ = 0;
};

}  // namespace zam::codec::detail
