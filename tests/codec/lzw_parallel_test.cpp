// The codec on several threads: the compressed stream is the step-by-step
// compressor's, byte for byte, whatever the number of threads, the chunk size
// and the block size; where chunks start inside long strings, where the
// reset test fails just past a chunk's start, and where the parses of two
// chunks never meet. The decoder restores every one of these streams.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "codec/lzw_core.hpp"
#include "codec/lzw_frozen_decompress.hpp"
#include "tests/codec/lzw_reference.hpp"
#include "tests/codec/lzw_test_support.hpp"
#include "tests/support/bytes_equal.hpp"

namespace zam::codec {
namespace {

using testing::Bytes;
using testing::reference_compress;
using testing::ReferenceResult;

struct Outcome {
  int status = -99;
  Bytes out;
  LzwStats stats;
};

LzwOptions options_for(unsigned threads, std::size_t chunk, std::size_t block, LzwStats& stats) {
  LzwOptions options;
  options.threads = threads;
  options.chunk_size = chunk;
  options.block_size = block;
  options.stats = &stats;
  options.keep_rounds = true;  // the sharing, whatever it gains on this machine
  return options;
}

Outcome compress_with(testing::Codec& codec, const Bytes& input, unsigned threads, std::size_t chunk,
                      std::size_t block = 0) {
  Outcome run;
  LzwMemoryReader reader(input.data(), input.size());
  LzwVectorWriter writer(run.out);
  run.status = lzw_compress(*codec.compress_work, input.size(), reader, writer,
                            options_for(threads, chunk, block, run.stats));
  return run;
}

Outcome decompress_with(testing::Codec& codec, const Bytes& stream, unsigned threads, std::size_t chunk,
                        std::size_t block = 0) {
  Outcome run;
  LzwMemoryReader reader(stream.data(), stream.size());
  LzwVectorWriter writer(run.out);
  run.status = lzw_decompress(*codec.decompress_work, stream.size(), reader, writer,
                              options_for(threads, chunk, block, run.stats));
  return run;
}

struct Work {
  LzwStats packing;
  LzwStats unpacking;
};

// Every thread count from 1 to 8 gives the reference stream, and the decoder
// on as many threads gives the input back. Returns the parallel work done.
Work expect_reference_streams(const Bytes& input, const Bytes& expected, std::size_t chunk,
                              std::size_t block = 0) {
  testing::Codec codec;
  Work total;
  for (unsigned threads = 1; threads <= 8; ++threads) {
    SCOPED_TRACE("threads " + std::to_string(threads));
    const Outcome packed = compress_with(codec, input, threads, chunk, block);
    EXPECT_EQ(packed.status, kLzwOk);
    EXPECT_EQ(packed.out.size(), expected.size());
    EXPECT_BYTES_EQ(packed.out, expected);
    const Outcome unpacked = decompress_with(codec, expected, threads, chunk, block);
    EXPECT_EQ(unpacked.status, kLzwOk);
    EXPECT_BYTES_EQ(unpacked.out, input);
    if (threads == 1) {
      EXPECT_EQ(unpacked.stats.rounds, 0u);  // the decoder has no lanes: rounds need threads
    }
    total.packing.rounds += packed.stats.rounds;
    total.packing.missed_joins += packed.stats.missed_joins;
    total.unpacking.rounds += unpacked.stats.rounds;
  }
  return total;
}

TEST(LzwParallel, SameStreamForEveryThreadCountAndChunkSize) {
  struct Case {
    std::string name;
    Bytes input;
    // Rounds run with chunks up to this size: stretches with a full
    // dictionary are long enough for them (those between resets, of a few
    // dozen kilobytes, are left to one thread with larger chunks).
    std::size_t rounds_up_to_chunk;
    bool joins_rarely_missed;
  };
  const std::vector<Case> cases = {
      {"records", testing::record_file(600000, 9), 65536, true},
      {"phrases", testing::phrases(400000, 3), 65536, true},
      {"resets between stretches", testing::alternating(4, 7), 4099, false},
      {"random", testing::random_bytes(150000, 4), 0, false},
      {"short", testing::record_file(3000, 1), 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ReferenceResult expected = reference_compress(c.input);
    for (const std::size_t chunk : {std::size_t{4099}, std::size_t{65536}}) {
      SCOPED_TRACE("chunk " + std::to_string(chunk));
      const Work work = expect_reference_streams(c.input, expected.stream, chunk);
      if (chunk <= c.rounds_up_to_chunk) {
        EXPECT_GT(work.packing.rounds, 0u) << "the input should be compressed in parallel rounds";
        // The first 64 chunks of output are the loop's alone.
        if (c.input.size() > 64 * chunk) {
          EXPECT_GT(work.unpacking.rounds, 0u) << "the stream should be decompressed in parallel rounds";
        }
      }
      if (c.joins_rarely_missed) {
        // Parses from different places meet within the overlap on such data:
        // a round that misses the join ends early and the threads gain
        // nothing, so a parse cut short of the overlap shows here.
        EXPECT_LE(work.packing.missed_joins * 10, work.packing.rounds)
            << work.packing.missed_joins << " missed joins in " << work.packing.rounds << " rounds";
      }
    }
  }
}

TEST(LzwParallel, FilesOfOneBlockAndOneByteEitherSide) {
  const Bytes input = testing::record_file(300000, 12);
  const Bytes expected = reference_compress(input).stream;
  for (const std::size_t block : {input.size() - 1, input.size(), input.size() + 1}) {
    SCOPED_TRACE("block " + std::to_string(block));
    EXPECT_GT(expect_reference_streams(input, expected, 16384, block).packing.rounds, 0u);
  }
  // The default block of several threads: inputs of whole blocks and a byte
  // either side.
  const std::size_t chunk = 5000;
  const std::size_t whole = 2 * kLzwRoundChunks * chunk;
  for (const std::size_t size : {whole - 1, whole, whole + 1}) {
    SCOPED_TRACE("size " + std::to_string(size));
    const Bytes records = testing::record_file(size, 13);
    expect_reference_streams(records, reference_compress(records).stream, chunk);
  }
}

TEST(LzwParallel, ChunksStartingInsideLongStrings) {
  const Bytes input = testing::record_file(400000, 14);
  const ReferenceResult expected = reference_compress(input, true);
  for (const std::size_t chunk : {std::size_t{4099}, std::size_t{5003}}) {
    SCOPED_TRACE("chunk " + std::to_string(chunk));
    // The fixture does what it says: many chunk starts fall inside strings
    // of 16 bytes or more of the true parse.
    unsigned inside = 0;
    for (std::size_t i = 0; i + 1 < expected.starts.size(); ++i) {
      const std::size_t from = expected.starts[i];
      const std::size_t to = expected.starts[i + 1];
      const std::size_t boundary = (from / chunk + 1) * chunk;
      if (to - from >= 16 && boundary < to) ++inside;
    }
    EXPECT_GT(inside, 20u);
    EXPECT_GT(expect_reference_streams(input, expected.stream, chunk).packing.rounds, 0u);
  }
}

TEST(LzwParallel, ResetTestFailingJustPastAChunkStart) {
  // Records fill and freeze the dictionary; the random bytes after them make
  // the reset test fail. Chunks are sized so that one starts just before
  // (or exactly where) the string after the clear code starts.
  Bytes input = testing::record_file(200000, 15);
  const Bytes noise = testing::random_bytes(60000, 16);
  input.insert(input.end(), noise.begin(), noise.end());
  const ReferenceResult expected = reference_compress(input);
  ASSERT_FALSE(expected.clear_at.empty());
  const std::size_t clear_at = expected.clear_at.front();
  ASSERT_GT(clear_at, 200000u);
  for (const std::size_t before : {0u, 1u, 2u, 13u, 700u}) {
    SCOPED_TRACE("chunk start " + std::to_string(before) + " bytes before the clear");
    EXPECT_GT(expect_reference_streams(input, expected.stream, clear_at - before).packing.rounds, 0u);
  }
}

TEST(LzwParallel, ParsesThatNeverMeetEndTheRoundAndTheNextGoesOn) {
  // In a long run of blanks, parses that start at different places keep
  // their distance (the longest run of blanks the dictionary holds), so
  // chunks in the run never join the one before; the rounds go on from where
  // the earlier chunk ended.
  Bytes input = testing::record_file(400000, 17);
  input.insert(input.end(), 120000, static_cast<std::uint8_t>(' '));
  const Bytes tail = testing::record_file(50000, 18);
  input.insert(input.end(), tail.begin(), tail.end());
  const ReferenceResult expected = reference_compress(input);
  EXPECT_EQ(expected.clears, 0u);
  const Work work = expect_reference_streams(input, expected.stream, 8192);
  EXPECT_GT(work.packing.missed_joins, 0u);
  EXPECT_GT(work.packing.rounds, 0u);
}

TEST(LzwParallel, RoundsThatKeepFailingToLinkUpBackOff) {
  // A long run of blanks after records: parses from different places in it
  // never meet, so every round there fails at its first chunk. Each failure
  // is followed by a sequential stretch that doubles, so a few rounds are
  // tried, not one for every chunk of the run.
  Bytes input = testing::record_file(300000, 22);
  input.insert(input.end(), 2000000, static_cast<std::uint8_t>(' '));
  testing::Codec codec;
  const Outcome alone = compress_with(codec, input, 1, 4099);
  const Outcome shared = compress_with(codec, input, 4, 4099);
  ASSERT_EQ(shared.status, kLzwOk);
  EXPECT_TRUE(shared.out == alone.out);
  EXPECT_GT(shared.stats.missed_joins, 0u);
  EXPECT_LE(shared.stats.missed_joins, 12u) << "in a run of " << 2000000 / 4099 << " chunks";
}

TEST(LzwParallel, StreamsOfLongStringsAreDecodedOnThreads) {
  // Zeros give the dictionary runs of zeros up to some 1,500 bytes long,
  // random bytes fill it up, and the zeros after are coded in those runs:
  // the codes the threads share decode to more than a round's output room.
  // The work is shared out by output, not by codes.
  Bytes input(1200000, 0);
  const Bytes noise = testing::random_bytes(20000, 23);
  input.insert(input.end(), noise.begin(), noise.end());
  input.insert(input.end(), 30000000, 0);
  testing::Codec codec;
  const Outcome packed = compress_with(codec, input, 1, 0);
  ASSERT_EQ(packed.status, kLzwOk);
  const Outcome unpacked = decompress_with(codec, packed.out, 2, 0);
  EXPECT_EQ(unpacked.status, kLzwOk);
  EXPECT_TRUE(unpacked.out == input);
  EXPECT_GT(unpacked.stats.rounds, 0u);
  // All but the first 4 MiB (the loop's alone) and the settling after the
  // dictionary filled; in pieces of equal input, half of it.
  EXPECT_GT(unpacked.stats.round_bytes, input.size() / 4 * 3)
      << unpacked.stats.round_bytes << " of " << input.size() << " bytes in " << unpacked.stats.rounds
      << " rounds";
}

TEST(LzwParallel, NoRoundsWhereTooLittleInputIsLeftToPayForThem) {
  // Runs of zeros: 31 MB of output from some 40 KB of codes. Starting the
  // threads costs more than rounds over so little input save, so the
  // decoder keeps to its loop unless told to share the work wherever it can.
  Bytes input(1200000, 0);
  const Bytes noise = testing::random_bytes(20000, 23);
  input.insert(input.end(), noise.begin(), noise.end());
  input.insert(input.end(), 30000000, 0);
  testing::Codec codec;
  const Outcome packed = compress_with(codec, input, 1, 0);
  ASSERT_EQ(packed.status, kLzwOk);
  ASSERT_LT(packed.out.size(), kLzwChunkSize * detail::FrozenDecompressor::kLeastInputChunks);
  LzwStats stats;
  LzwOptions options = options_for(8, 0, 0, stats);
  options.keep_rounds = false;
  Bytes out;
  LzwMemoryReader reader(packed.out.data(), packed.out.size());
  LzwVectorWriter writer(out);
  ASSERT_EQ(lzw_decompress(*codec.decompress_work, packed.out.size(), reader, writer, options), kLzwOk);
  EXPECT_TRUE(out == input);
  EXPECT_EQ(stats.rounds, 0u);
}

// Records the largest block asked for.
class WatchedReader final : public LzwReader {
 public:
  explicit WatchedReader(const Bytes& data) : inner_(data.data(), data.size()) {}
  int read_block(std::uint8_t* block, std::size_t capacity, std::size_t& got) override {
    if (capacity > largest_) largest_ = capacity;
    return inner_.read_block(block, capacity, got);
  }
  std::size_t largest() const { return largest_; }

 private:
  LzwMemoryReader inner_;
  std::size_t largest_ = 0;
};

TEST(LzwParallel, WideReadsOnlyWhereRoundsRun) {
  // Filling a wide input buffer costs cache and first touches of its pages
  // that only a round wins back: where none can run (random bytes are reset
  // before the dictionary passes a test) both coders read block by block.
  struct Case {
    std::string name;
    Bytes input;
    bool rounds;
  };
  const std::vector<Case> cases = {
      {"random", testing::random_bytes(3000000, 5), false},
      {"records", testing::record_file(6000000, 8), true},
  };
  testing::Codec codec;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LzwStats packing;
    Bytes stream;
    WatchedReader in(c.input);
    LzwVectorWriter packed(stream);
    ASSERT_EQ(lzw_compress(*codec.compress_work, c.input.size(), in, packed, options_for(8, 0, 0, packing)),
              kLzwOk);
    EXPECT_EQ(packing.rounds > 0, c.rounds);
    EXPECT_EQ(in.largest() > kLzwBlockSize, c.rounds) << "largest read " << in.largest();

    LzwStats unpacking;
    Bytes back;
    WatchedReader codes(stream);
    LzwVectorWriter unpacked(back);
    ASSERT_EQ(lzw_decompress(*codec.decompress_work, stream.size(), codes, unpacked,
                             options_for(8, 0, 0, unpacking)),
              kLzwOk);
    EXPECT_TRUE(back == c.input);
    EXPECT_EQ(unpacking.rounds > 0, c.rounds);
    EXPECT_EQ(codes.largest() > kLzwBlockSize, c.rounds) << "largest read " << codes.largest();
  }
}

TEST(LzwParallel, CutStreamsFailAndPaddedStreamsDecodeOnThreads) {
  const Bytes input = testing::record_file(500000, 19);
  const Bytes stream = reference_compress(input).stream;
  testing::Codec codec;
  for (std::size_t cut = stream.size() / 10; cut + 8 < stream.size(); cut += stream.size() / 10) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    const Outcome run = decompress_with(
        codec, Bytes(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(cut)), 4, 4099);
    EXPECT_EQ(run.status, kLzwDamaged);
  }
  Bytes padded = stream;
  const Bytes noise = testing::random_bytes(70000, 20);
  padded.insert(padded.end(), noise.begin(), noise.end());
  const Outcome run = decompress_with(codec, padded, 4, 4099);
  EXPECT_EQ(run.status, kLzwOk);
  EXPECT_BYTES_EQ(run.out, input);
  EXPECT_GT(run.stats.rounds, 0u);
}

// A writer that fails by throwing on its nth write (0: never), as a caller's
// own writer may.
struct WriterFailure {};

class ThrowingWriter final : public LzwWriter {
 public:
  explicit ThrowingWriter(std::size_t throw_at) : throw_at_(throw_at) {}
  int write_block(const std::uint8_t*, std::size_t) override {
    if (++writes_ == throw_at_) throw WriterFailure();
    return kLzwOk;
  }
  std::size_t writes() const { return writes_; }

 private:
  std::size_t throw_at_;
  std::size_t writes_ = 0;
};

TEST(LzwParallel, AWriterThatThrowsLeavesNoThreadAtWork) {
  // The exception leaves the codec only once every helper has stopped: one
  // still parsing would read buffers freed on the way out (AddressSanitizer
  // and ThreadSanitizer see it). Small blocks put many writes inside rounds.
  testing::Codec codec;
  struct Shape {
    std::size_t size;
    std::size_t chunk;
    std::size_t block;
  };
  for (const Shape shape : {Shape{700000, 4099, 16384}, Shape{3000000, 0, 0}}) {
    SCOPED_TRACE("chunk " + std::to_string(shape.chunk) + ", block " + std::to_string(shape.block));
    const Bytes input = testing::record_file(shape.size, 21);
    LzwStats stats;
    ThrowingWriter counting(0);
    {
      LzwMemoryReader reader(input.data(), input.size());
      ASSERT_EQ(lzw_compress(*codec.compress_work, input.size(), reader, counting,
                             options_for(8, shape.chunk, shape.block, stats)),
                kLzwOk);
    }
    ASSERT_GT(stats.rounds, 0u);
    ASSERT_GT(counting.writes(), 3u);
    for (std::size_t n = 1; n <= counting.writes(); ++n) {
      SCOPED_TRACE("throwing at write " + std::to_string(n));
      ThrowingWriter writer(n);
      LzwMemoryReader reader(input.data(), input.size());
      EXPECT_THROW(lzw_compress(*codec.compress_work, input.size(), reader, writer,
                                options_for(8, shape.chunk, shape.block, stats)),
                   WriterFailure);
    }
  }
  // The decompressor on threads, likewise.
  const Bytes input = testing::record_file(700000, 21);
  const Bytes stream = reference_compress(input).stream;
  ThrowingWriter counting(0);
  LzwStats stats;
  {
    LzwMemoryReader reader(stream.data(), stream.size());
    ASSERT_EQ(lzw_decompress(*codec.decompress_work, stream.size(), reader, counting,
                             options_for(8, 4099, 0, stats)),
              kLzwOk);
  }
  ASSERT_GT(stats.rounds, 0u);
  for (std::size_t n = 1; n <= counting.writes(); ++n) {
    SCOPED_TRACE("decompressing, throwing at write " + std::to_string(n));
    ThrowingWriter writer(n);
    LzwMemoryReader reader(stream.data(), stream.size());
    EXPECT_THROW(
        lzw_decompress(*codec.decompress_work, stream.size(), reader, writer, options_for(8, 4099, 0, stats)),
        WriterFailure);
  }
}

}  // namespace
}  // namespace zam::codec
