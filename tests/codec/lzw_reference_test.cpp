// The compressor against a plain step-by-step one that follows the DATA.LZW
// rules literally: a 19,001-slot table probed with step 19001 - slot, one
// byte read at a time, codes packed through a 32-bit accumulator one byte at
// a time. The real compressor keeps its dictionary and counters differently
// for speed; its output must be the same bytes on every input, through every
// width change, dictionary reset and block boundary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "codec/lzw_core.hpp"
#include "tests/codec/lzw_test_support.hpp"

namespace zam::codec {
namespace {

using testing::Bytes;
using testing::Codec;

struct ReferenceResult {
  Bytes stream;
  unsigned clears = 0;
};

ReferenceResult reference_compress(const Bytes& in) {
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
    unsigned w = in[at++];
    while (at < in.size()) {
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

// Hands the input over in blocks of varying size, so that the compressor's
// buffer ends fall at other places than every 4,096 bytes.
class ChunkReader final : public LzwReader {
 public:
  ChunkReader(const Bytes& data, std::vector<std::size_t> sizes) : data_(data), sizes_(std::move(sizes)) {}
  int read_block(std::uint8_t* block, std::size_t capacity, std::size_t& got) override {
    const std::size_t want = sizes_[turn_++ % sizes_.size()];
    got = std::min({want, capacity, data_.size() - position_});
    std::copy_n(data_.begin() + static_cast<std::ptrdiff_t>(position_), got, block);
    position_ += got;
    return kLzwOk;
  }

 private:
  const Bytes& data_;
  std::vector<std::size_t> sizes_;
  std::size_t turn_ = 0;
  std::size_t position_ = 0;
};

// Stretches of random bytes between repetitive ones: the ratio test resets
// the dictionary in the random stretches, and the repetitive ones build long
// strings in the fresh dictionary.
Bytes alternating(std::size_t stretches, std::uint32_t seed) {
  Bytes out;
  for (std::size_t i = 0; i < stretches; ++i) {
    const Bytes noise = testing::random_bytes(30000 + 7000 * (i % 3), seed + static_cast<std::uint32_t>(i));
    out.insert(out.end(), noise.begin(), noise.end());
    const Bytes records = testing::record_file(20000 + 9000 * (i % 2), seed + 100 + static_cast<std::uint32_t>(i));
    out.insert(out.end(), records.begin(), records.end());
    out.insert(out.end(), 3000 + 1000 * i, static_cast<std::uint8_t>(' '));
  }
  return out;
}

// A phrase repeated with a changing byte now and then: strings of every
// length, each an extension of strings met before.
Bytes phrases(std::size_t size, std::uint32_t seed) {
  const std::string phrase = "SMITH HARDWARE  142 MAIN STREET   0001234.50\r\n";
  const Bytes noise = testing::random_bytes(size, seed);
  Bytes out;
  out.reserve(size);
  for (std::size_t i = 0; out.size() < size; ++i) {
    const char byte = phrase[i % phrase.size()];
    out.push_back(noise[out.size()] < 8 ? noise[out.size()] : static_cast<std::uint8_t>(byte));
  }
  return out;
}

TEST(LzwReference, SameStreamAsTheStepByStepCompressor) {
  struct Case {
    std::string name;
    Bytes input;
    bool resets;  // the input makes the ratio test clear the dictionary
  };
  std::vector<Case> cases;
  constexpr std::size_t kBlock = kLzwBlockSize;
  for (const std::size_t size : {std::size_t{1}, std::size_t{2}, std::size_t{15}, std::size_t{16}, std::size_t{17},
                                 kBlock - 1, kBlock, kBlock + 1, 2 * kBlock - 1, 2 * kBlock, 2 * kBlock + 1}) {
    cases.push_back({"records " + std::to_string(size), testing::record_file(size, 3), false});
    cases.push_back({"blanks " + std::to_string(size), Bytes(size, ' '), false});
  }
  Bytes all_values;
  for (int round = 0; round < 64; ++round) {
    for (int v = 0; v < 256; ++v) all_values.push_back(static_cast<std::uint8_t>((v * (2 * round + 1)) & 255));
  }
  cases.push_back({"all byte values", all_values, false});
  // Inputs that end at each width edge (next free code 511 ... 8191).
  for (const std::size_t codes : {511u, 1023u, 2047u, 4095u, 8191u, 16383u}) {
    cases.push_back({"unique pairs " + std::to_string(codes), testing::unique_pairs(codes - 258 + 1), false});
  }
  cases.push_back({"long zero run", Bytes(300000, 0), false});
  cases.push_back({"phrases", phrases(400000, 5), false});
  cases.push_back({"records", testing::record_file(700000, 4), false});
  cases.push_back({"random", testing::random_bytes(120000, 6), true});
  cases.push_back({"alternating", alternating(6, 20), true});

  Codec codec;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ReferenceResult expected = reference_compress(c.input);
    if (c.resets) {
      EXPECT_GT(expected.clears, 0u) << "the input should make the dictionary reset";
    }
    Bytes stream;
    ASSERT_EQ(codec.compress(c.input, stream), kLzwOk);
    ASSERT_EQ(stream.size(), expected.stream.size());
    EXPECT_TRUE(stream == expected.stream);
    Bytes back;
    ASSERT_EQ(codec.decompress(stream, back), kLzwOk);
    EXPECT_TRUE(back == c.input);
  }
}

// Reads in blocks of one size; the source hands over all that is asked.
int compress_in_blocks(LzwCompressWork& work, const Bytes& input, std::size_t block, Bytes& stream) {
  stream.clear();
  LzwMemoryReader reader(input.data(), input.size());
  LzwVectorWriter writer(stream);
  LzwOptions options;
  options.block_size = block;
  return lzw_compress(work, input.size(), reader, writer, options);
}

int decompress_in_blocks(LzwDecompressWork& work, const Bytes& stream, std::size_t block, Bytes& back) {
  back.clear();
  LzwMemoryReader reader(stream.data(), stream.size());
  LzwVectorWriter writer(back);
  LzwOptions options;
  options.block_size = block;
  return lzw_decompress(work, stream.size(), reader, writer, options);
}

TEST(LzwReference, FilesOfOneBlockAndOneByteEitherSide) {
  // The block size set to the file's size, one less and one more: the file
  // is exactly one block, one byte past it, or one byte short of it; and
  // blocks of one byte and of a few.
  const Bytes input = alternating(2, 60);
  const Bytes expected = reference_compress(input).stream;
  Codec codec;
  for (const std::size_t block : {input.size() - 1, input.size(), input.size() + 1, std::size_t{1}, std::size_t{7}}) {
    SCOPED_TRACE(block);
    Bytes stream;
    ASSERT_EQ(compress_in_blocks(*codec.compress_work, input, block, stream), kLzwOk);
    EXPECT_TRUE(stream == expected);
  }
  for (const std::size_t block :
       {expected.size() - 1, expected.size(), expected.size() + 1, std::size_t{1}, std::size_t{7}}) {
    SCOPED_TRACE(block);
    Bytes back;
    ASSERT_EQ(decompress_in_blocks(*codec.decompress_work, expected, block, back), kLzwOk);
    EXPECT_TRUE(back == input);
  }
}

TEST(LzwReference, BlockBoundariesAnywhereGiveTheSameStream) {
  const Bytes input = alternating(3, 40);
  const Bytes expected = reference_compress(input).stream;
  Codec codec;
  const std::vector<std::vector<std::size_t>> schedules = {{1}, {3, 4096, 17}, {4095, 1, 4096}, {5, 6, 7, 4000}};
  for (std::size_t i = 0; i < schedules.size(); ++i) {
    SCOPED_TRACE(i);
    ChunkReader reader(input, schedules[i]);
    Bytes stream;
    LzwVectorWriter writer(stream);
    ASSERT_EQ(lzw_compress(*codec.compress_work, input.size(), reader, writer), kLzwOk);
    EXPECT_TRUE(stream == expected);
  }
}

}  // namespace
}  // namespace zam::codec
