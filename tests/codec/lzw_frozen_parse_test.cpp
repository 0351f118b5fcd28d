// The parse of a chunk in lanes gives the codes, the end and the head marks
// of the parse one string at a time, exactly: on the kinds of data the codec
// meets, for chunks that start and stop anywhere, that end inside a string
// running to the end of the buffer, whose lanes never meet, and with the
// pairs the lanes' table had no room for. A cancelled parse stops.
#include "codec/lzw_frozen_parse.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "codec/lzw_core.hpp"
#include "codec/lzw_dictionary.hpp"
#include "codec/lzw_frozen_compress.hpp"
#include "tests/codec/lzw_reference.hpp"
#include "tests/codec/lzw_test_support.hpp"

namespace zam::codec::detail {
namespace {

using testing::Bytes;

// A full dictionary, grown on `training` as the compressor grows it.
struct FullDictionary {
  std::unique_ptr<LzwCompressWork> work = std::make_unique<LzwCompressWork>();
  Dictionary dictionary{*work};
  FrozenTable table;

  explicit FullDictionary(const Bytes& training) {
    unsigned w = training[0];
    unsigned next = kLzwFirstFreeCode;
    for (std::size_t i = 1; next <= kLzwMaxCode; ++i) {
      const unsigned c = training[i % training.size()];
      std::size_t slot = 0;
      const unsigned code = w < 256 ? dictionary.child(w, c) : dictionary.find(w, c, slot);
      if (code != 0) {
        w = code;
        continue;
      }
      if (w < 256) {
        dictionary.store_child(w, c, next++);
      } else {
        dictionary.store(slot, w, c, next++);
      }
      w = c;
    }
    EXPECT_TRUE(table.allocate());
    table.build(dictionary);
  }
};

struct Parsed {
  std::vector<std::uint16_t> codes;
  std::size_t end = 0;
  std::vector<bool> starts;  // the head marks, byte by byte
  bool in_lanes = false;
  bool lanes_met = false;
};

Parsed parse(const FullDictionary& full, const Bytes& window, std::size_t window_end, std::size_t begin,
             std::size_t stop, std::size_t head, bool lanes, const std::atomic<bool>& cancel) {
  const std::size_t capacity = window_end - begin + kFrozenCodesRoom;
  std::vector<std::uint16_t> codes(capacity + 1, 0xBEEF);
  std::vector<std::uint64_t> marks(head / 64 + 1, ~std::uint64_t{0});
  FrozenChunk job{};
  job.tables = full.dictionary.tables();
  job.window = window.data();
  job.window_end = window_end;
  job.begin = begin;
  job.stop = stop;
  job.head_end = begin + head;
  job.codes = codes.data();
  job.capacity = capacity;
  job.head = marks.data();
  parse_frozen(job, lanes ? &full.table : nullptr, cancel);
  EXPECT_EQ(codes[capacity], 0xBEEF) << "written past the codes' room";
  Parsed result;
  result.codes.assign(codes.begin(), codes.begin() + static_cast<std::ptrdiff_t>(job.count));
  result.end = job.end;
  for (std::size_t k = 0; k < head; ++k) result.starts.push_back(((marks[k >> 6] >> (k & 63)) & 1u) != 0);
  result.in_lanes = job.in_lanes;
  result.lanes_met = job.lanes_met;
  return result;
}

struct Counts {
  int in_lanes = 0;
  int missed = 0;
};

// Chunks of `input` cut every which way: the lanes agree with the plain
// parse on every one.
Counts expect_lanes_agree(const FullDictionary& full, const Bytes& input) {
  const std::atomic<bool> never{false};
  Counts counts;
  const std::size_t size = input.size();
  struct Cut {
    std::size_t begin, stop, window_end, head;
  };
  const std::vector<Cut> cuts = {
      {0, size, size, 0},                         // the whole buffer, ending at its end
      {1, size - 5000, size, 2048},               // a head, a stop inside the buffer
      {777, 777 + 65536 + 2048, size, 2048},      // a chunk of a round of several threads
      {12345, size - 1, size - 1, 0},             // the window's last byte left out
      {size / 3, size / 3 + 40000, size, 1000},   // a short one
      {size / 2, size / 2 + 16 * 4096, size, 0},  // just long enough for lanes
  };
  for (const Cut& cut : cuts) {
    SCOPED_TRACE("chunk " + std::to_string(cut.begin) + " to " + std::to_string(cut.stop));
    const Parsed alone = parse(full, input, cut.window_end, cut.begin, cut.stop, cut.head, false, never);
    const Parsed lanes = parse(full, input, cut.window_end, cut.begin, cut.stop, cut.head, true, never);
    EXPECT_FALSE(alone.in_lanes);
    EXPECT_EQ(lanes.end, alone.end);
    EXPECT_EQ(lanes.codes.size(), alone.codes.size());
    EXPECT_TRUE(lanes.codes == alone.codes);
    EXPECT_TRUE(lanes.starts == alone.starts);
    counts.in_lanes += lanes.in_lanes ? 1 : 0;
    counts.missed += lanes.in_lanes && !lanes.lanes_met ? 1 : 0;
  }
  return counts;
}

TEST(LzwFrozenParse, LanesGiveThePlainParseOnEveryKindOfData) {
  struct Case {
    std::string name;
    Bytes training;
    Bytes input;
  };
  // Parses of a random block said over and over meet, but some way past
  // the lanes' overlap.
  Bytes block = testing::random_bytes(5003, 32);
  Bytes repeated;
  for (int i = 0; i < 100; ++i) repeated.insert(repeated.end(), block.begin(), block.end());
  Bytes blanks = testing::record_file(200000, 31);
  blanks.insert(blanks.begin() + 100000, 150000, static_cast<std::uint8_t>(' '));
  const std::vector<Case> cases = {
      {"records", testing::record_file(300000, 1), testing::record_file(400000, 2)},
      {"records against another dictionary", testing::phrases(300000, 3), testing::record_file(400000, 4)},
      {"phrases", testing::phrases(300000, 5), testing::phrases(400000, 6)},
      {"random bytes", testing::random_bytes(300000, 7), testing::random_bytes(300000, 8)},
      {"zeros", Bytes(3000000, 0), Bytes(400000, 0)},
      {"a random block over and over", repeated, repeated},
      // Parses in a long run of blanks keep their distance: lanes that
      // start in it do not meet.
      {"a run of blanks in records", testing::record_file(300000, 9), blanks},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FullDictionary full(c.training);
    const Counts counts = expect_lanes_agree(full, c.input);
    EXPECT_GE(counts.in_lanes, 5) << "chunks long enough are parsed in lanes";
    if (c.name == "records" || c.name == "phrases" || c.name == "a random block over and over") {
      EXPECT_EQ(counts.missed, 0) << "lanes meet on such data";
    }
    if (c.name.rfind("a run of blanks", 0) == 0) {
      EXPECT_GT(counts.missed, 0) << "lanes in the run of blanks should not meet";
    }
  }
}

TEST(LzwFrozenParse, PairsTheTableHadNoRoomForAreFoundInTheDictionary) {
  // A dictionary grown on random bytes has pairs of every prefix with
  // every byte: some of its buckets overflow, and parsing the very bytes it
  // was grown on goes through those pairs.
  const Bytes training = testing::random_bytes(400000, 11);
  const FullDictionary full(training);
  std::size_t overflowed = 0;
  for (std::size_t b = 0; b < (std::size_t{1} << FrozenTable::kBucketBits); ++b)
    overflowed += FrozenTable::unsure(full.table.buckets()[b]);
  EXPECT_GT(overflowed, 0u);
  const Bytes input(training.begin(), training.begin() + 300000);
  expect_lanes_agree(full, input);
}

TEST(LzwFrozenParse, ACancelledParseStops) {
  const FullDictionary full(testing::record_file(300000, 12));
  const Bytes input = testing::record_file(600000, 13);
  const std::atomic<bool> cancelled{true};
  for (const bool lanes : {false, true}) {
    const Parsed parsed = parse(full, input, input.size(), 0, input.size(), 0, lanes, cancelled);
    EXPECT_LT(parsed.codes.size(), 10000u) << (lanes ? "in lanes" : "alone");
  }
}

TEST(LzwFrozenParse, TheFasterWayIsChosenAndTheOtherTriedNowAndThen) {
  // Lanes first, then one chunk alone to time it; then the faster, with
  // the other tried every so often; lanes are kept when about as fast.
  struct Case {
    const char* name;
    double lanes_ns, alone_ns;  // a byte
    bool lanes_kept;
  };
  for (const Case& c : {Case{"lanes faster", 4.6, 6.6, true}, Case{"alone faster", 3.5, 2.9, false},
                        Case{"about the same", 3.1, 3.0, true}}) {
    SCOPED_TRACE(c.name);
    ParseChoice choice;
    EXPECT_TRUE(choice.next());
    choice.record(true, static_cast<std::uint64_t>(c.lanes_ns * 65536), 65536);
    EXPECT_FALSE(choice.next()) << "one chunk alone, to time it";
    choice.record(false, static_cast<std::uint64_t>(c.alone_ns * 65536), 65536);
    EXPECT_EQ(choice.prefers_lanes(), c.lanes_kept);
    int other = 0;
    for (int i = 0; i < 320; ++i) other += choice.next() != c.lanes_kept ? 1 : 0;
    EXPECT_GE(other, 5);
    EXPECT_LE(other, 20);
  }
}

}  // namespace
}  // namespace zam::codec::detail
