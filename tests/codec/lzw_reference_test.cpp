// The compressor against the step-by-step one (lzw_reference.hpp), on one
// thread: the same bytes on every input, through every width change,
// dictionary reset and block boundary.
#include "tests/codec/lzw_reference.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "codec/lzw_core.hpp"
#include "tests/codec/lzw_test_support.hpp"
#include "tests/support/bytes_equal.hpp"

namespace zam::codec {
namespace {

using testing::Bytes;
using testing::Codec;
using testing::reference_compress;
using testing::ReferenceResult;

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

TEST(LzwReference, SameStreamAsTheStepByStepCompressor) {
  struct Case {
    std::string name;
    Bytes input;
    bool resets;  // the input makes the ratio test clear the dictionary
  };
  std::vector<Case> cases;
  constexpr std::size_t kBlock = kLzwBlockSize;
  for (const std::size_t size :
       {std::size_t{1}, std::size_t{2}, std::size_t{15}, std::size_t{16}, std::size_t{17}, kBlock - 1, kBlock,
        kBlock + 1, 2 * kBlock - 1, 2 * kBlock, 2 * kBlock + 1}) {
    cases.push_back({"records " + std::to_string(size), testing::record_file(size, 3), false});
    cases.push_back({"blanks " + std::to_string(size), Bytes(size, ' '), false});
  }
  Bytes all_values;
  for (int round = 0; round < 64; ++round) {
    for (int v = 0; v < 256; ++v)
      all_values.push_back(static_cast<std::uint8_t>((v * (2 * round + 1)) & 255));
  }
  cases.push_back({"all byte values", all_values, false});
  // Inputs that end at each width edge (next free code 511 ... 8191).
  for (const std::size_t codes : {511u, 1023u, 2047u, 4095u, 8191u, 16383u}) {
    cases.push_back({"unique pairs " + std::to_string(codes), testing::unique_pairs(codes - 258 + 1), false});
  }
  cases.push_back({"long zero run", Bytes(300000, 0), false});
  cases.push_back({"phrases", testing::phrases(400000, 5), false});
  cases.push_back({"records", testing::record_file(700000, 4), false});
  cases.push_back({"random", testing::random_bytes(120000, 6), true});
  cases.push_back({"alternating", testing::alternating(6, 20), true});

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
    EXPECT_BYTES_EQ(stream, expected.stream);
    Bytes back;
    ASSERT_EQ(codec.decompress(stream, back), kLzwOk);
    EXPECT_BYTES_EQ(back, c.input);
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
  const Bytes input = testing::alternating(2, 60);
  const Bytes expected = reference_compress(input).stream;
  Codec codec;
  for (const std::size_t block :
       {input.size() - 1, input.size(), input.size() + 1, std::size_t{1}, std::size_t{7}}) {
    SCOPED_TRACE(block);
    Bytes stream;
    ASSERT_EQ(compress_in_blocks(*codec.compress_work, input, block, stream), kLzwOk);
    EXPECT_BYTES_EQ(stream, expected);
  }
  for (const std::size_t block :
       {expected.size() - 1, expected.size(), expected.size() + 1, std::size_t{1}, std::size_t{7}}) {
    SCOPED_TRACE(block);
    Bytes back;
    ASSERT_EQ(decompress_in_blocks(*codec.decompress_work, expected, block, back), kLzwOk);
    EXPECT_BYTES_EQ(back, input);
  }
}

TEST(LzwReference, BlockBoundariesAnywhereGiveTheSameStream) {
  const Bytes input = testing::alternating(3, 40);
  const Bytes expected = reference_compress(input).stream;
  Codec codec;
  const std::vector<std::vector<std::size_t>> schedules = {
      {1}, {3, 4096, 17}, {4095, 1, 4096}, {5, 6, 7, 4000}};
  for (std::size_t i = 0; i < schedules.size(); ++i) {
    SCOPED_TRACE(i);
    ChunkReader reader(input, schedules[i]);
    Bytes stream;
    LzwVectorWriter writer(stream);
    ASSERT_EQ(lzw_compress(*codec.compress_work, input.size(), reader, writer), kLzwOk);
    EXPECT_BYTES_EQ(stream, expected);
  }
}

}  // namespace
}  // namespace zam::codec
