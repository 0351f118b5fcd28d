// The greedy parse of a stretch of input against a full, frozen dictionary,
// as the compressor's loop makes it: the work of the parallel rounds.
// Internal to the codec.
//
// Each input byte costs one dictionary lookup, and each lookup waits on the
// one before (the code it finds is the prefix of the next), so one parse
// goes no faster than the table's load latency. A chunk is therefore cut
// into a few lanes that one thread steps by turns, one byte of each in turn:
// their lookups are independent, so the processor has several loads in
// flight. The lanes are joined where their parses meet, by the rule the
// rounds join chunks with, and the chunk's codes are those of one parse
// from its start, whatever the lanes did. The stepping has no branch on the
// data (where strings end at random, the end of a string is a branch the
// processor keeps missing), so it looks strings up in a table of its own,
// built once the dictionary is full: a pair sits in one of the two slots of
// its bucket, and the few that found both taken are looked up in the
// dictionary itself. Where the ends come in a pattern the processor learns,
// one parse at a time is the faster; the rounds time both (ParseChoice).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "codec/lzw_core.hpp"
#include "codec/lzw_dictionary.hpp"
#include "codec/lzw_team.hpp"

namespace zam::codec::detail {

// One chunk's parse: the job and its result, each on cache lines of its
// own (the threads write their results side by side).
struct alignas(kCacheLine) FrozenChunk {
  DictionaryTables tables;
  const std::uint8_t* window;
  std::size_t window_end;
  std::size_t begin;     // the first byte of the chunk's first string
  std::size_t stop;      // the parse ends with the first string that starts at or past this
  std::size_t head_end;  // string starts before this are marked in `head`, one bit a byte from `begin`
  std::uint16_t* codes;
  std::size_t capacity;  // at least the chunk's bytes and kFrozenCodesRoom
  std::uint64_t* head;
  std::size_t count;            // codes parsed
  std::size_t end;              // the start of the string after them
  bool lanes_asked;             // the parse was given the lanes' table
  bool in_lanes;                // parsed in lanes
  bool lanes_met;               // and they met (else the rest was parsed as one)
  std::uint64_t parse_ns;       // how long the parse took
  std::atomic<unsigned> state;  // kChunkFree, kChunkTaken (a thread parses it) or kChunkParsed
};

inline constexpr unsigned kChunkFree = 0;
inline constexpr unsigned kChunkTaken = 1;
inline constexpr unsigned kChunkParsed = 2;

// The lanes of a chunk, and how far each runs into the next one's stretch
// to meet its parse (parses from different places meet within a few dozen
// bytes on every kind of data measured).
inline constexpr unsigned kFrozenLanes = 4;
inline constexpr std::size_t kLaneOverlap = 512;
// The room a chunk's codes need beyond one a byte: the lanes park their
// codes apart before they are joined.
inline constexpr std::size_t kFrozenCodesRoom = (kFrozenLanes + 1) * (kLaneOverlap + 1);

// A full dictionary as the lanes look it up.
class FrozenTable {
 public:
  // Obtains its memory (256 KiB) at the first call; false without it, and
  // then nothing else may be called.
  bool allocate();
  bool ok() const { return buckets_ != nullptr; }

  // Takes in every pair of a full dictionary.
  void build(const Dictionary& dictionary);

  // The code of the pair, 0 when it is not there; but where `unsure` (1)
  // the bucket overflowed, and for a pair not found in it the dictionary
  // must say. No branch: the byte is taken out of both slots' tags at
  // once, and a slot left below 2^16 holds the pair (an empty slot never
  // is).
  static unsigned pick(std::uint64_t bucket, unsigned byte) {
    const std::uint64_t both = bucket ^ kByteTags.of[byte];
    const auto low = static_cast<std::uint32_t>(both);
    const auto high = static_cast<std::uint32_t>(both >> 32);
    std::uint32_t code = low < 0x10000u ? low : 0;
    code = high < 0x10000u ? high : code;
    return code & kCodeMask;
  }
  static unsigned unsure(std::uint64_t bucket) { return static_cast<unsigned>(bucket >> 15) & 1u; }

  const std::uint64_t* buckets() const { return buckets_.get(); }

  // A pair's bucket: its prefix mixed with its byte scattered, so that the
  // bucket and the byte give back the prefix, and a slot need hold no more
  // than the byte and the code.
  static std::size_t bucket_of(unsigned prefix, unsigned byte) {
    return (static_cast<std::size_t>(byte * 2654435769u) >> (32 - kBucketBits)) ^ prefix;
  }

  static constexpr unsigned kBucketBits = 15;
  static_assert((std::size_t{1} << kBucketBits) > kLzwMaxCode, "a prefix fits the bucket number");

 private:
  // A slot: the byte in bits 16-23, the code in bits 0-13; kEmpty, whose
  // tag no byte has, when empty. Bit 15 of a bucket (of its first slot): a
  // pair found both slots taken.
  static constexpr std::uint32_t kEmpty = 0xFF000000u;
  static constexpr std::uint32_t kCodeMask = 0x3FFFu;
  static constexpr std::uint64_t kOverflowed = 1u << 15;
  // Each byte as the tag of both slots.
  struct ByteTags {
    std::uint64_t of[256];
  };
  static constexpr ByteTags kByteTags = [] {
    ByteTags tags{};
    for (std::uint64_t byte = 0; byte < 256; ++byte) tags.of[byte] = byte << 16 | byte << 48;
    return tags;
  }();

  std::unique_ptr<std::uint64_t[]> buckets_;
};

// Parses the chunk: its codes, the start of the string after them, the
// marks of its head. In lanes when `table` is given and the chunk is long
// enough for them. A parse stops early, its results void, once `cancel`
// is set.
void parse_frozen(FrozenChunk& job, const FrozenTable* table, const std::atomic<bool>& cancel);

}  // namespace zam::codec::detail
