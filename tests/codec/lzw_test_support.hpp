// Helpers for the codec tests: inputs of known shape and hand-made code streams.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "codec/lzw_core.hpp"

namespace zam::codec::testing {

using Bytes = std::vector<std::uint8_t>;

inline Bytes bytes_of(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

inline Bytes random_bytes(std::size_t size, std::uint32_t seed) {
  std::mt19937 generator(seed);
  Bytes out(size);
  for (auto& b : out) b = static_cast<std::uint8_t>(generator());
  return out;
}

// Records like DATA.FIL's: fixed-width fields of names, addresses and amounts,
// padded with blanks, ended by CR LF.
inline Bytes record_file(std::size_t size, std::uint32_t seed) {
  static const char* const kNames[] = {"SMITH HARDWARE", "JONES & SONS",   "ACME SUPPLY CO",  "BAKER FLORIST",
                                       "CITY GARAGE",    "NORTHSIDE DELI", "PARK AUTO PARTS", "RIVER CAFE"};
  static const char* const kStreets[] = {"MAIN STREET", "HIGH ROAD", "ELM AVENUE", "STATION LANE",
                                         "MARKET SQUARE"};
  std::mt19937 generator(seed);
  Bytes out;
  out.reserve(size + 256);
  std::string record;
  while (out.size() < size) {
    record.assign(128, ' ');
    const std::string number = std::to_string(10000 + generator() % 90000);
    const std::string name = kNames[generator() % 8];
    const std::string street = std::to_string(1 + generator() % 999) + " " + kStreets[generator() % 5];
    const std::string amount =
        std::to_string(generator() % 100000) + "." + std::to_string(10 + generator() % 90);
    record.replace(0, number.size(), number);
    record.replace(8, name.size(), name);
    record.replace(40, street.size(), street);
    record.replace(100, amount.size(), amount);
    record[126] = '\r';
    record[127] = '\n';
    out.insert(out.end(), record.begin(), record.end());
  }
  out.resize(size);
  return out;
}

// Bytes whose neighbouring pairs never repeat (pairs (x, x + d) for odd d),
// so the compressor emits one code per byte and stores one string per byte:
// after n bytes the next free code is 258 + n - 1.
inline Bytes unique_pairs(std::size_t size) {
  Bytes out;
  out.reserve(size);
  unsigned x = 0;
  out.push_back(0);
  for (unsigned d = 1; out.size() < size; d += 2) {
    for (int i = 0; i < 256 && out.size() < size; ++i) {
      x = (x + d) & 255u;
      out.push_back(static_cast<std::uint8_t>(x));
    }
  }
  return out;
}

// Codes packed most significant bit first, as the format packs them.
class BitWriter {
 public:
  void put(unsigned code, unsigned width) {
    for (unsigned bit = width; bit-- > 0;) {
      if (count_ % 8 == 0) bytes_.push_back(0);
      if ((code >> bit) & 1u) bytes_.back() |= static_cast<std::uint8_t>(0x80u >> (count_ % 8));
      ++count_;
    }
  }
  // Four end codes and the closing byte, as the compressor ends a stream.
  Bytes finish(unsigned width) {
    for (int i = 0; i < 4; ++i) put(kLzwEndCode, width);
    if (count_ % 8 == 0) bytes_.push_back(0);
    return bytes_;
  }

 private:
  Bytes bytes_;
  std::size_t count_ = 0;
};

class BitReader {
 public:
  explicit BitReader(const Bytes& bytes) : bytes_(bytes) {}
  unsigned get(unsigned width) {
    unsigned code = 0;
    for (unsigned i = 0; i < width; ++i, ++position_) {
      const std::size_t byte = position_ / 8;
      const unsigned bit = byte < bytes_.size() ? (bytes_[byte] >> (7 - position_ % 8)) & 1u : 0u;
      code = (code << 1) | bit;
    }
    return code;
  }

 private:
  const Bytes& bytes_;
  std::size_t position_ = 0;
};

struct Codec {
  std::unique_ptr<LzwCompressWork> compress_work = std::make_unique<LzwCompressWork>();
  std::unique_ptr<LzwDecompressWork> decompress_work = std::make_unique<LzwDecompressWork>();

  int compress(const Bytes& in, Bytes& out) {
    return lzw_compress_buffer(*compress_work, in.data(), in.size(), out);
  }
  int decompress(const Bytes& in, Bytes& out) {
    return lzw_decompress_buffer(*decompress_work, in.data(), in.size(), out);
  }
};

}  // namespace zam::codec::testing
