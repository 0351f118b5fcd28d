// Compression of the stretches where the dictionary is frozen, on several
// threads. Internal to the codec.
//
// Once the dictionary is full at 14 bits it changes only at a reset, and the
// greedy parse of the input from any place depends on nothing but that place.
// A round cuts the input buffer into chunks at fixed places of the input
// (multiples of the chunk size), the first from where the sequential loop
// stands; the threads take the chunks in order and parse each from its first
// byte. Parses from different places fall onto the same string boundaries
// within a few bytes, so each parse runs a little way into the next chunk
// (the overlap) and the two are joined at the first boundary they share.
// Meanwhile the calling thread joins the parses that are done, in order:
// every code there is 14 bits, so it writes the codes and replays the reset
// test from the string lengths exactly as the loop would; a failing test
// writes the clear code and the round ends there, and the work past it is
// dropped. Where two parses do not meet within the overlap (input that
// repeats with a long period), the round ends after the earlier chunk and the
// next starts from there.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "codec/lzw_core.hpp"
#include "codec/lzw_dictionary.hpp"
#include "codec/lzw_io.hpp"
#include "codec/lzw_team.hpp"

namespace zam::codec::detail {

// The reset test's counters, as the compressor keeps them.
struct RatioState {
  std::uint32_t in_since_reset;  // counts the first byte of the string about to start
  std::uint32_t checkpoint;
  std::uint32_t best_ratio;
};

// One chunk's parse: the job and its result.
struct FrozenChunk {
  const Dictionary* dictionary;
  const std::uint8_t* window;
  std::size_t window_end;
  std::size_t begin;     // the first byte of the chunk's first string
  std::size_t stop;      // the parse ends with the first string that starts at or past this
  std::size_t head_end;  // string starts before this are marked in `head`, one bit a byte from `begin`
  std::uint16_t* codes;
  std::size_t capacity;
  std::uint64_t* head;
  std::size_t count;  // codes parsed
  std::size_t end;    // the start of the string after them
  std::atomic<bool> done;
};

class FrozenCompressor {
 public:
  FrozenCompressor(unsigned threads, std::size_t chunk, LzwStats* stats);
  ~FrozenCompressor();
  FrozenCompressor(const FrozenCompressor&) = delete;
  FrozenCompressor& operator=(const FrozenCompressor&) = delete;

  // Whether a round from window[start] would share out any work.
  bool worthwhile(std::uint64_t window_offset, std::size_t start, std::size_t window_end) const {
    return threads_ > 1 && window_end - start >= 2 * overlap_ &&
           second_chunk(window_offset, start) < window_end;
  }

  // Codes the strings from window[start], the first byte of the next string,
  // with the frozen dictionary, on up to `threads` threads. `window_offset`
  // is the place of window[0] in the whole input. On return window[resume]
  // is the first byte of the string the loop goes on with, and `cleared`
  // tells whether the reset test failed there (the clear code is written; the
  // caller empties the dictionary). A round that cannot get its threads or
  // buffers codes nothing (resume == start) and turns the parallel path off.
  int round(const Dictionary& dictionary, const std::uint8_t* window, std::uint64_t window_offset,
            std::size_t start, std::size_t window_end, CodeWriter& codes, RatioState& ratio,
            std::size_t& resume, bool& cleared);

 private:
  std::size_t second_chunk(std::uint64_t window_offset, std::size_t start) const {
    const std::uint64_t at = window_offset + start;
    return static_cast<std::size_t>((at / chunk_ + 1) * chunk_ - window_offset);
  }
  bool prepare();
  static void work(void* context, unsigned part);
  // Parses the next chunk no one has taken; false when none is left.
  bool parse_one();
  // The join, on the calling thread; sets the round's results below.
  void join();

  // The round in progress.
  const Dictionary* dictionary_ = nullptr;
  CodeWriter* codes_out_ = nullptr;
  unsigned parts_ = 0;
  std::atomic<unsigned> next_part_{0};
  std::atomic<bool> stopped_{false};
  int status_ = kLzwOk;
  RatioState ratio_{};
  std::size_t resume_ = 0;
  bool cleared_ = false;

  unsigned threads_;
  std::size_t chunk_;
  std::size_t overlap_;
  std::size_t capacity_;  // codes a chunk's parse may hold
  LzwStats* stats_;
  std::unique_ptr<Team> team_;
  std::unique_ptr<FrozenChunk[]> chunks_;
  std::unique_ptr<std::uint16_t[]> codes_;
  std::unique_ptr<std::uint64_t[]> heads_;
};

}  // namespace zam::codec::detail
