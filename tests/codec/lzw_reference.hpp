// A plain step-by-step compressor that follows the DATA.LZW rules literally:
// a 19,001-slot table probed with step 19001 - slot, one byte read at a time,
// codes packed through a 32-bit accumulator one byte at a time. The real
// compressor keeps its dictionary and counters differently for speed and
// codes on several threads; its output must be these bytes on every input.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/codec/lzw_test_support.hpp"

namespace zam::codec::testing {

struct ReferenceResult {
  Bytes stream;
  unsigned clears = 0;
  std::vector<std::size_t> clear_at;  // where the string after each clear code starts
  std::vector<std::size_t> starts;    // where each string starts (with `record_strings`)
  std::size_t frozen_bytes = 0;       // bytes coded with the dictionary full at 14 bits
};

inline ReferenceResult reference_compress(const Bytes& in, bool record_strings = false) {
  constexpr int kSlots = 19001;
  constexpr std::uint16_t kEmpty = 65535;
  std::vector<std::uint16_t> slot_code(kSlots, kEmpty);
  std::vector<std::uint16_t> slot_prefix(kSlots, 0);
  std::vector<std::uint8_t> slot_byte(kSlots, 0);
  ReferenceResult result;
  Bytes& out = result.stream;

  std::uint32_t accumulator = 0;
  unsigned pending = 0;
  unsigned width = 9;
  unsigned largest = 511;
  unsigned next_free = 258;
  std::uint32_t out_since_reset = 0;
  std::uint32_t in_since_reset = 0;
  std::uint32_t checkpoint = 750;
  std::uint32_t best_ratio = 100;

  const auto emit = [&](unsigned code) {
    accumulator |= static_cast<std::uint32_t>(code) << (32 - width - pending);
    pending += width;
    while (pending >= 8) {
      out.push_back(static_cast<std::uint8_t>(accumulator >> 24));
      accumulator <<= 8;
      pending -= 8;
      ++out_since_reset;
    }
  };
  const auto lookup = [&](unsigned w, unsigned c, bool& found) {
    int slot = static_cast<int>((c << 6) ^ w);
    const int step = slot == 0 ? 1 : kSlots - slot;
    for (;;) {
      if (slot_code[slot] == kEmpty) {
        found = false;
        return slot;
      }
      if (slot_prefix[slot] == w && slot_byte[slot] == c) {
        found = true;
        return slot;
      }
      slot -= step;
      if (slot < 0) slot += kSlots;
    }
  };

  std::size_t at = 0;
  if (!in.empty()) {
    if (record_strings) result.starts.push_back(0);
    unsigned w = in[at++];
    while (at < in.size()) {
      if (width == 14 && next_free > largest) ++result.frozen_bytes;
      const unsigned c = in[at++];
      ++in_since_reset;
      bool found = false;
      const int slot = lookup(w, c, found);
      if (found) {
        w = slot_code[slot];
        continue;
      }
      if (next_free <= largest) {
        slot_code[slot] = static_cast<std::uint16_t>(next_free++);
        slot_prefix[slot] = static_cast<std::uint16_t>(w);
        slot_byte[slot] = static_cast<std::uint8_t>(c);
      }
      emit(w);
      w = c;
      if (record_strings) result.starts.push_back(at - 1);
      if (next_free <= largest) continue;
      if (width < 14) {
        ++width;
        largest = (1u << width) - 1;
        continue;
      }
      if (in_since_reset <= checkpoint) continue;
      const std::uint32_t ratio = out_since_reset * 100 / in_since_reset;
      if (ratio <= best_ratio) {
        best_ratio = ratio;
      } else {
        emit(256);
        ++result.clears;
        result.clear_at.push_back(at - 1);
        width = 9;
        largest = 511;
        next_free = 258;
        out_since_reset = 0;
        in_since_reset = 0;
        best_ratio = 100;
        std::fill(slot_code.begin(), slot_code.end(), kEmpty);
      }
      checkpoint = in_since_reset + 750;
    }
    emit(w);
    if (next_free == largest && width < 14) ++width;
  }
  for (int i = 0; i < 4; ++i) emit(257);
  out.push_back(static_cast<std::uint8_t>(accumulator >> 24));
  return result;
}

// Stretches of random bytes between repetitive ones: the ratio test resets
// the dictionary in the random stretches, and the repetitive ones build long
// strings in the fresh dictionary.
inline Bytes alternating(std::size_t stretches, std::uint32_t seed) {
  Bytes out;
  for (std::size_t i = 0; i < stretches; ++i) {
    const Bytes noise = random_bytes(30000 + 7000 * (i % 3), seed + static_cast<std::uint32_t>(i));
    out.insert(out.end(), noise.begin(), noise.end());
    const Bytes records = record_file(20000 + 9000 * (i % 2), seed + 100 + static_cast<std::uint32_t>(i));
    out.insert(out.end(), records.begin(), records.end());
    out.insert(out.end(), 3000 + 1000 * i, static_cast<std::uint8_t>(' '));
  }
  return out;
}

// A phrase repeated with a changing byte now and then: strings of every
// length, each an extension of strings met before.
inline Bytes phrases(std::size_t size, std::uint32_t seed) {
  const std::string phrase = "SMITH HARDWARE  142 MAIN STREET   0001234.50\r\n";
  const Bytes noise = random_bytes(size, seed);
  Bytes out;
  out.reserve(size);
  for (std::size_t i = 0; out.size() < size; ++i) {
    const char byte = phrase[i % phrase.size()];
    out.push_back(noise[out.size()] < 8 ? noise[out.size()] : static_cast<std::uint8_t>(byte));
  }
  return out;
}

}  // namespace zam::codec::testing
