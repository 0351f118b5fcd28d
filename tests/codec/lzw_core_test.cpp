// The DATA.LZW code stream, byte for byte, and the decompressor's handling of
// damaged, cut and padded streams.
#include "codec/lzw_core.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "tests/codec/lzw_test_support.hpp"
#include "tests/support/bytes_equal.hpp"

namespace zam::codec {
namespace {

using testing::BitReader;
using testing::BitWriter;
using testing::Bytes;
using testing::Codec;

// Checks the compressor's output bit by bit and by size, then feeds the decompressor whole,
// damaged, cut and padded streams. Codec bundles the two work areas with calls on whole buffers.
// BitWriter and BitReader build and take apart streams one code at a time, so code widths can be
// checked apart from the codec itself. The stream tests call lzw_compress and lzw_decompress
// directly, with readers and writers that deliver little at a time, fail at a chosen point or only
// count.
struct ExampleCase {
  const char* name;
  Bytes input;
  Bytes stream;
};

TEST(LzwFormat, ShortInputsGiveTheDocumentedStreams) {
  // Codes are packed from the high bit down and start 9 bits wide. "abc" is 97, 98, 99 and four
  // end codes of 257: 63 bits in 8 bytes, the first code 001100001 giving 0x30 and the top bit of
  // 0x98. "aaaa" is 97, 258, 97, where 258 is the "aa" just defined.
  const ExampleCase cases[] = {
      {"abc", {0x61, 0x62, 0x63}, {0x30, 0x98, 0x8C, 0x70, 0x18, 0x0C, 0x06, 0x02}},
      {"aaaa", {0x61, 0x61, 0x61, 0x61}, {0x30, 0xC0, 0x8C, 0x30, 0x18, 0x0C, 0x06, 0x02}},
      {"empty", {}, {0x80, 0xC0, 0x60, 0x30, 0x10}},
  };
  Codec codec;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes stream;
    ASSERT_EQ(codec.compress(c.input, stream), kLzwOk);
    EXPECT_EQ(stream, c.stream);
    // Starts with a stray byte, so the comparison also shows that decompress drops what the buffer
    // held; the empty case would fail otherwise.
    Bytes back{0xEE};
    ASSERT_EQ(codec.decompress(c.stream, back), kLzwOk);
    EXPECT_EQ(back, c.input);
  }
}

TEST(LzwFormat, LongRunsOfZerosCompressToTheDocumentedSizes) {
  Codec codec;
  // In a run of zeros each string is one byte longer than the last, so the number of codes grows
  // with the square root of the size. About 447 codes cover 100000 zeros, as 447 * 448 / 2 =
  // 100128.
  for (const auto& [size, expected] : {std::pair<std::size_t, std::size_t>{100000, 533}, {300000, 944}}) {
    const Bytes zeros(size, 0);
    Bytes stream;
    ASSERT_EQ(codec.compress(zeros, stream), kLzwOk);
    EXPECT_EQ(stream.size(), expected) << size << " zeros";
    Bytes back;
    ASSERT_EQ(codec.decompress(stream, back), kLzwOk);
    EXPECT_EQ(back, zeros);
  }
}

TEST(LzwFormat, RandomBytesGrowByAboutHalfAndRoundTrip) {
  Codec codec;
  const Bytes input = testing::random_bytes(200000, 7);
  Bytes stream;
  ASSERT_EQ(codec.compress(input, stream), kLzwOk);
  // Random data offers only short matches, while codes widen to 14 bits, so a code often costs
  // more than the bytes it replaces.
  EXPECT_GT(stream.size(), 290000u);
  EXPECT_LT(stream.size(), 298000u);
  Bytes back;
  ASSERT_EQ(codec.decompress(stream, back), kLzwOk);
  EXPECT_EQ(back, input);
}

// The code widths the compressor uses for an input of unique pairs of `size`
// bytes (one code per byte), and the width of its end codes.
struct WidthPlan {
  std::vector<unsigned> widths;
  // May be one more than the last entry of widths, because the end codes can widen after the last
  // data code.
  unsigned end_width = kLzwMinWidth;
};

WidthPlan plan_unique_pairs(std::size_t size) {
  WidthPlan plan;
  unsigned width = kLzwMinWidth;
  unsigned largest = 511;
  unsigned next_free = kLzwFirstFreeCode;
  // Each byte after the first ends a pair not seen before: the code of the byte before it is
  // written and one new entry is defined.
  for (std::size_t i = 1; i < size; ++i) {
    // Stops at one past the largest code. At 14 bits the width no longer grows, so next_free stays
    // at 16384.
    if (next_free <= largest) ++next_free;
    // Recorded before the width can grow: the code written in this step still has the old width,
    // and the wider one starts with the next code.
    plan.widths.push_back(width);
    if (next_free > largest && width < kLzwMaxWidth) {
      ++width;
      largest = (1u << width) - 1;
    }
  }
  plan.widths.push_back(width);
  // The last byte's code defines no entry here, so next_free now equals the decompressor's count,
  // which runs one behind. The decompressor widens on reaching the largest code, not on passing
  // it, and the end codes have to follow that.
  if (next_free == largest && width < kLzwMaxWidth) ++width;
  plan.end_width = width;
  return plan;
}

TEST(LzwFormat, EndCodesWidenWhenTheInputEndsAtTheLargestCode) {
  // An input of n unique pairs ends with the next free code at 258 + n - 1.
  Codec codec;
  struct Edge {
    unsigned largest;     // the largest code of the width in use
    unsigned code_width;  // that width
  };
  const Edge edges[] = {{511, 9}, {1023, 10}, {2047, 11}, {4095, 12}, {8191, 13}, {16383, 14}};
  for (const Edge& edge : edges) {
    for (const int offset : {-1, 0, 1}) {
      if (edge.largest == 16383u && offset == 1) continue;  // a full dictionary: see the clear-code case
      const long next_free_at_end = static_cast<long>(edge.largest) + offset;
      // Turns the formula above around: for a next free code of 511 the input is 511 - 258 + 1 =
      // 254 bytes.
      const auto size = static_cast<std::size_t>(next_free_at_end - static_cast<long>(kLzwFirstFreeCode) + 1);
      SCOPED_TRACE(::testing::Message() << "next free " << next_free_at_end << " at the end");
      const Bytes input = testing::unique_pairs(size);
      const WidthPlan plan = plan_unique_pairs(size);
      // One bit wider once the next free code reaches the largest, except at 14 bits.
      const unsigned expected_end =
          edge.code_width == kLzwMaxWidth ? kLzwMaxWidth : edge.code_width + (offset >= 0 ? 1u : 0u);
      // Checks the plan against a width worked out separately, so a slip in plan_unique_pairs
      // shows up here and not as a wrong stream.
      ASSERT_EQ(plan.end_width, expected_end);

      Bytes stream;
      ASSERT_EQ(codec.compress(input, stream), kLzwOk);
      BitReader reader(stream);
      for (std::size_t i = 0; i < input.size(); ++i) {
        // No pair occurs twice, so no code stands for more than one byte and each code is the
        // byte's own value.
        ASSERT_EQ(reader.get(plan.widths[i]), input[i]) << "code " << i;
      }
      for (int i = 0; i < 4; ++i) EXPECT_EQ(reader.get(plan.end_width), kLzwEndCode);
      std::size_t bits = 4 * plan.end_width;
      for (const unsigned w : plan.widths) bits += w;
      // One byte is added even when the bits fill whole bytes. With 255 input bytes there are 254
      // codes of 9 bits, one of 10 and four end codes of 10: 2336 bits, exactly 292 bytes, and the
      // stream has 293.
      EXPECT_EQ(stream.size(), bits / 8 + 1);

      Bytes back;
      ASSERT_EQ(codec.decompress(stream, back), kLzwOk);
      EXPECT_EQ(back, input);
    }
  }
}

TEST(LzwFormat, ClearCodesKeepTheStreamDecodable) {
  // Past a full dictionary the compressor clears on a worse ratio; mixed data
  // makes it fill and clear many times, at every kind of boundary.
  Codec codec;
  // 16127 bytes make 16126 pairs, one for each code from 258 to 16383.
  Bytes input = testing::unique_pairs(16127);  // fills the dictionary, then clears
  const Bytes text = testing::record_file(300000, 3);
  const Bytes noise = testing::random_bytes(150000, 4);
  input.insert(input.end(), text.begin(), text.end());
  input.insert(input.end(), noise.begin(), noise.end());
  input.insert(input.end(), text.begin(), text.begin() + 100000);
  Bytes stream;
  ASSERT_EQ(codec.compress(input, stream), kLzwOk);
  Bytes back;
  ASSERT_EQ(codec.decompress(stream, back), kLzwOk);
  EXPECT_BYTES_EQ(back, input);
}

TEST(LzwRoundTrip, VariedInputs) {
  struct Case {
    const char* name;
    Bytes input;
  };
  Bytes all_values;
  for (int r = 0; r < 40; ++r)
    for (int v = 0; v < 256; ++v) all_values.push_back(static_cast<std::uint8_t>(r % 2 ? 255 - v : v));
  Bytes sparse(70000, 0);
  for (std::size_t i = 0; i < sparse.size(); i += 997) sparse[i] = static_cast<std::uint8_t>(i);
  const Case cases[] = {
      {"one byte", {0x41}},
      {"two bytes", {0xFF, 0x00}},
      {"CR LF text", testing::bytes_of("ZAM II\r\nDATA FILE\r\n\r\n")},
      {"records", testing::record_file(500000, 1)},
      {"all byte values", all_values},
      {"sparse", sparse},
      {"blanks", Bytes(50000, ' ')},
      {"random small", testing::random_bytes(5000, 9)},
  };
  Codec codec;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes stream;
    ASSERT_EQ(codec.compress(c.input, stream), kLzwOk);
    Bytes back;
    ASSERT_EQ(codec.decompress(stream, back), kLzwOk);
    EXPECT_BYTES_EQ(back, c.input);
  }
}

TEST(LzwMend, RunLongerThanFourThousandStepsRoundTrips) {
  // 9,000,000 zero bytes hold strings of more than 4,001 bytes.
  Codec codec;
  // String lengths rise by one at a time, and 4242 * 4243 / 2 is just under 9,000,000, so the
  // longest strings have over 4,200 bytes.
  const Bytes zeros(9000000, 0);
  Bytes stream;
  ASSERT_EQ(codec.compress(zeros, stream), kLzwOk);
  EXPECT_LT(stream.size(), 10000u);
  Bytes back;
  ASSERT_EQ(codec.decompress(stream, back), kLzwOk);
  // Size and content are checked separately, so a failure does not print millions of bytes.
  ASSERT_EQ(back.size(), zeros.size());
  EXPECT_TRUE(std::all_of(back.begin(), back.end(), [](std::uint8_t b) { return b == 0; }));
}

// Counts and checks bytes without keeping them.
class ZeroCounter final : public LzwWriter {
 public:
  int write_block(const std::uint8_t* block, std::size_t count) override {
    static const std::uint8_t kZeros[kLzwBlockSize] = {};
    // The count is tested first, so memcmp cannot read past the end of kZeros.
    if (count > kLzwBlockSize || std::memcmp(block, kZeros, count) != 0) ++nonzero_blocks;
    total += count;
    return kLzwOk;
  }
  std::uint64_t total = 0;
  std::uint64_t nonzero_blocks = 0;
};

TEST(LzwMend, LongestPossibleStringDecodes) {
  // Every code from 258 to 16383 defined by itself (0, 258, 259, ...): the
  // last one is a string of 16,127 zero bytes, 16,125 prefix steps deep.
  BitWriter writer;
  unsigned width = kLzwMinWidth;
  unsigned largest = 511;
  writer.put(0, width);
  // code and next_free are equal at each write, so every code is used at the moment it is being
  // defined. Its string is the previous one plus that string's first byte, here one more zero.
  for (unsigned code = kLzwFirstFreeCode, next_free = kLzwFirstFreeCode; code <= kLzwMaxCode; ++code) {
    writer.put(code, width);
    ++next_free;
    // Follows the decompressor's count: after code 510 the next free code is 511, so 511 is
    // already written with 10 bits.
    if (next_free == largest && width < kLzwMaxWidth) {
      ++width;
      largest = (1u << width) - 1;
    }
  }
  const Bytes stream = writer.finish(width);
  auto work = std::make_unique<LzwDecompressWork>();
  LzwMemoryReader reader(stream.data(), stream.size());
  // The output is 16127 * 16128 / 2 = 130,048,128 bytes, so it is counted and not stored.
  ZeroCounter counter;
  ASSERT_EQ(lzw_decompress(*work, stream.size(), reader, counter), kLzwOk);
  const std::uint64_t longest = kLzwMaxCode - kLzwFirstFreeCode + 2;  // 16,127
  EXPECT_EQ(counter.total, longest * (longest + 1) / 2);
  EXPECT_EQ(counter.nonzero_blocks, 0u);
}

struct DamageCase {
  const char* name;
  std::vector<unsigned> codes;  // all at 9 bits, followed by a proper ending
  int status;
  Bytes output;  // when the status is 0
};

TEST(LzwMend, CodesThatCannotOccurEndWithDamagedStatus) {
  // After the first code, or the first after a clear, no entry exists yet and 258 is the one about
  // to be defined. So {97, 258} decodes to "a" and "aa", three bytes, while 259 has nothing to
  // refer to. A clear empties the table, which is why 258 means "bb" after {97, 256, 98}.
  const DamageCase cases[] = {
      {"clear as the first code", {256, 97}, kLzwDamaged, {}},
      {"string code as the first code", {258}, kLzwDamaged, {}},
      {"code above the next free", {97, 259}, kLzwDamaged, {}},
      {"far above the next free", {97, 98, 400}, kLzwDamaged, {}},
      {"clear right after a clear", {97, 256, 256, 98}, kLzwDamaged, {}},
      {"string code right after a clear", {97, 98, 256, 258}, kLzwDamaged, {}},
      {"code defined by itself", {97, 258}, kLzwOk, {0x61, 0x61, 0x61}},
      {"byte after a clear", {97, 256, 98, 258}, kLzwOk, {0x61, 0x62, 0x62, 0x62}},
      {"end code first", {}, kLzwOk, {}},
  };
  Codec codec;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BitWriter writer;
    for (const unsigned code : c.codes) writer.put(code, 9);
    Bytes back;
    EXPECT_EQ(codec.decompress(writer.finish(9), back), c.status);
    // The output is compared only on success; what a damaged stream leaves in back is not laid
    // down here.
    if (c.status == kLzwOk) {
      EXPECT_EQ(back, c.output);
    }
  }
}

TEST(LzwDamage, CutStreamsFailAndPaddedStreamsDecode) {
  Codec codec;
  const Bytes input = testing::record_file(20000, 5);
  Bytes stream;
  ASSERT_EQ(codec.compress(input, stream), kLzwOk);
  ASSERT_GT(stream.size(), 100u);
  Bytes back;
  for (std::size_t cut = 0; cut < stream.size(); ++cut) {
    const Bytes part(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(cut));
    const int status = codec.decompress(part, back);
    // The end code and what follows it take at most eight bytes.
    if (cut + 8 <= stream.size()) {
      // Four end codes of at most 14 bits take seven bytes, and the stream may end in one byte
      // more. A cut this early cannot contain a whole end code, so it has to be noticed.
      ASSERT_EQ(status, kLzwDamaged) << "cut at " << cut;
    } else {
      // A later cut may still hold the first end code. Success is then allowed, but only with the
      // complete output.
      ASSERT_TRUE(status == kLzwDamaged || (status == kLzwOk && back == input)) << "cut at " << cut;
    }
  }
  for (const std::size_t extra : {1u, 7u, 4096u}) {
    Bytes padded = stream;
    const Bytes tail = testing::random_bytes(extra, static_cast<std::uint32_t>(extra));
    padded.insert(padded.end(), tail.begin(), tail.end());
    // Decoding stops at the end code, so the random bytes after it must not change the result.
    ASSERT_EQ(codec.decompress(padded, back), kLzwOk);
    EXPECT_BYTES_EQ(back, input);
  }
}

TEST(LzwDamage, FlippedBitsNeverCrashOrRunAway) {
  Codec codec;
  const Bytes input = testing::record_file(8000, 6);
  Bytes stream;
  ASSERT_EQ(codec.compress(input, stream), kLzwOk);
  Bytes back;
  // 13 has no factor in common with 8, so the flips pass through all eight bit positions in turn.
  for (std::size_t bit = 0; bit < stream.size() * 8; bit += 13) {
    Bytes damaged = stream;
    damaged[bit / 8] ^= static_cast<std::uint8_t>(0x80u >> (bit % 8));
    const int status = lzw_decompress_buffer(*codec.decompress_work, damaged.data(), damaged.size(), back,
                                             input.size() * 64);
    // Either status is allowed, since a flipped bit can leave a stream that still decodes, though
    // to other bytes. The output is therefore not compared.
    ASSERT_TRUE(status == kLzwOk || status == kLzwDamaged) << "bit " << bit << " status " << status;
  }
}

// A reader that hands out a few bytes at a time, or fails after a while.
class TrickleReader final : public LzwReader {
 public:
  TrickleReader(const Bytes& data, std::size_t fail_after, int failure)
      : data_(data), fail_after_(fail_after), failure_(failure) {}
  int read_block(std::uint8_t* block, std::size_t capacity, std::size_t& got) override {
    // Checked before any byte is handed out: a fail_after of 0 fails the first read, and SIZE_MAX
    // means no failure.
    if (position_ >= fail_after_) return failure_;
    // Gives one to seven bytes, limited by the space and by what is left. From position 0 the
    // sizes go 1, 2, 4 and then 1 again. At the end got is 0 with kLzwOk, which is how the end of
    // the input is reported.
    got = std::min({capacity, data_.size() - position_, 1 + position_ % 7});
    std::memcpy(block, data_.data() + position_, got);
    position_ += got;
    return kLzwOk;
  }

 private:
  // Held by reference, so the data has to outlive the reader.
  const Bytes& data_;
  std::size_t position_ = 0;
  std::size_t fail_after_;
  int failure_;
};

class FailingWriter final : public LzwWriter {
 public:
  FailingWriter(std::size_t fail_after, int failure) : fail_after_(fail_after), failure_(failure) {}
  int write_block(const std::uint8_t*, std::size_t count) override {
    // A block that would pass the limit is refused whole, so written cannot go above fail_after.
    if (written + count > fail_after_) return failure_;
    written += count;
    return kLzwOk;
  }
  std::size_t written = 0;

 private:
  std::size_t fail_after_;
  int failure_;
};

TEST(LzwStreams, ShortReadsGiveTheSameStream) {
  Codec codec;
  const Bytes input = testing::record_file(30000, 8);
  Bytes expected;
  ASSERT_EQ(codec.compress(input, expected), kLzwOk);

  Bytes stream;
  LzwVectorWriter writer(stream);
  TrickleReader reader(input, SIZE_MAX, 0);
  ASSERT_EQ(lzw_compress(*codec.compress_work, input.size(), reader, writer), kLzwOk);
  EXPECT_EQ(stream, expected);

  Bytes back;
  LzwVectorWriter back_writer(back);
  TrickleReader stream_reader(stream, SIZE_MAX, 0);
  ASSERT_EQ(lzw_decompress(*codec.decompress_work, stream.size(), stream_reader, back_writer), kLzwOk);
  EXPECT_BYTES_EQ(back, input);
}

TEST(LzwStreams, SizeBoundsTheInput) {
  Codec codec;
  const Bytes input = testing::bytes_of("abcdef");
  Bytes stream;
  LzwVectorWriter writer(stream);
  LzwMemoryReader longer(input.data(), input.size());
  // Only three of the six bytes may be read, so the stream is the one for "abc" above.
  ASSERT_EQ(lzw_compress(*codec.compress_work, 3, longer, writer), kLzwOk);
  EXPECT_EQ(stream, (Bytes{0x30, 0x98, 0x8C, 0x70, 0x18, 0x0C, 0x06, 0x02}));

  // A source that ends before its size was cut short.
  LzwMemoryReader shorter(input.data(), input.size());
  EXPECT_EQ(lzw_compress(*codec.compress_work, 10, shorter, writer), kLzwDamaged);
  LzwMemoryReader unknown(input.data(), input.size());
  // The writer still appends to this buffer, so whatever the failed run wrote has to go before the
  // next stream.
  stream.clear();
  // With no size given, the reader's end is the end of the input and nothing counts as cut short.
  EXPECT_EQ(lzw_compress(*codec.compress_work, kLzwSizeUnknown, unknown, writer), kLzwOk);
  Bytes back;
  ASSERT_EQ(codec.decompress(stream, back), kLzwOk);
  EXPECT_EQ(back, input);
}

TEST(LzwStreams, ReaderAndWriterFailuresEndTheRunWithTheirStatus) {
  Codec codec;
  const Bytes input = testing::random_bytes(50000, 2);
  Bytes stream;
  ASSERT_EQ(codec.compress(input, stream), kLzwOk);
  constexpr int kReadFault = 30;
  constexpr int kAccessDenied = 5;
  // 0 fails on the first call, and the others lie below the length of both the input and its
  // stream, so the failure is reached in both directions.
  for (const std::size_t fail_after : {0u, 100u, 20000u}) {
    SCOPED_TRACE(fail_after);
    // Accepts everything, so the status that comes back can only be the reader's.
    FailingWriter sink(SIZE_MAX, 0);
    TrickleReader failing_input(input, fail_after, kReadFault);
    EXPECT_EQ(lzw_compress(*codec.compress_work, input.size(), failing_input, sink), kReadFault);
    TrickleReader failing_stream(stream, fail_after, kReadFault);
    EXPECT_EQ(lzw_decompress(*codec.decompress_work, stream.size(), failing_stream, sink), kReadFault);

    LzwMemoryReader whole_input(input.data(), input.size());
    FailingWriter full(fail_after, kAccessDenied);
    EXPECT_EQ(lzw_compress(*codec.compress_work, input.size(), whole_input, full), kAccessDenied);
    EXPECT_LE(full.written, fail_after);
    LzwMemoryReader whole_stream(stream.data(), stream.size());
    FailingWriter full_again(fail_after, kAccessDenied);
    EXPECT_EQ(lzw_decompress(*codec.decompress_work, stream.size(), whole_stream, full_again), kAccessDenied);
  }
  // The compressor writes its output in whole blocks and a remainder.
  LzwMemoryReader whole_input(input.data(), input.size());
  FailingWriter counter(SIZE_MAX, 0);
  ASSERT_EQ(lzw_compress(*codec.compress_work, input.size(), whole_input, counter), kLzwOk);
  EXPECT_EQ(counter.written, stream.size());
}

TEST(LzwStreams, WorkAreaNeedNotStartClean) {
  // A work area left dirty by an earlier run (or filled with anything) gives
  // the same results: every table the run reads is set up by the run.
  Codec codec;
  std::memset(static_cast<void*>(codec.compress_work.get()), 0xA5, sizeof(LzwCompressWork));
  std::memset(static_cast<void*>(codec.decompress_work.get()), 0x5A, sizeof(LzwDecompressWork));
  const Bytes input = testing::record_file(60000, 11);
  Bytes first;
  Bytes second;
  ASSERT_EQ(codec.compress(input, first), kLzwOk);
  // Runs on the tables the first call left behind, whereas the first ran on the fill pattern; both
  // have to match a new work area's stream below.
  ASSERT_EQ(codec.compress(input, second), kLzwOk);
  EXPECT_EQ(first, second);
  Codec fresh;
  Bytes clean;
  ASSERT_EQ(fresh.compress(input, clean), kLzwOk);
  EXPECT_EQ(first, clean);
  Bytes back;
  ASSERT_EQ(codec.decompress(first, back), kLzwOk);
  EXPECT_BYTES_EQ(back, input);
}

}  // namespace
}  // namespace zam::codec
