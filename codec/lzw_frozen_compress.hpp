// Compression of the stretches where the dictionary is frozen, in rounds:
// on several threads, or on one thread a window at a time, each chunk
// parsed in lanes (lzw_frozen_parse.hpp). Internal to the codec.
//
// Once the dictionary is full at 14 bits it changes only at a reset, and the
// greedy parse of the input from any place depends on nothing but that place.
// A round cuts the input buffer into chunks at fixed places of the input
// (multiples of the chunk size), the first from where the sequential loop
// stands; the threads take the chunks in order and parse each from its first
// byte. Parses from different places fall onto the same string boundaries
// within a few bytes, so each parse runs a little way into the next chunk
// (the overlap) and the two are joined at the first boundary they share.
// The calling thread joins the parses in order, parsing itself the chunk it
// needs next when no helper has taken it yet (so it never waits on work it
// could do), and the helpers parse at most a few chunks ahead of it, so a
// round that ends early has spent little on chunks it drops; those the
// helpers are parsing then are cancelled. The join:
// every code there is 14 bits, so it writes the codes and replays the reset
// test from the string lengths exactly as the loop would; a failing test
// writes the clear code and the round ends there, and the work past it is
// dropped. Where two parses do not meet within the overlap (input that
// repeats with a long period), the round ends after the earlier chunk and the
// next starts from there.
//
// Threads must never cost time. A round costs its start and end, and the
// loop is slower for a while after one; so rounds begin only a few chunks
// after a reset, and a round that a reset or a missed join ends within a
// few chunks of its start is followed by a sequential stretch, doubled while
// rounds keep ending so. With two threads, the helper and the join take the
// chunks by turns (a lone helper would take each one the join is about to
// need).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "codec/lzw_core.hpp"
#include "codec/lzw_dictionary.hpp"
#include "codec/lzw_frozen_parse.hpp"
#include "codec/lzw_io.hpp"
#include "codec/lzw_team.hpp"

namespace zam::codec::detail {

// The reset test's counters, as the compressor keeps them.
struct RatioState {
  std::uint32_t in_since_reset;  // counts the first byte of the string about to start
  std::uint32_t checkpoint;
  std::uint32_t best_ratio;
};

// Which way of parsing a chunk is the faster on the data at hand, in lanes
// or alone: lanes win where the ends of strings come at random (a branch
// the processor keeps missing, when alone), one parse at a time where they
// come in a pattern it learns (near-identical records: 2.9 ns a byte alone,
// 3.5 in lanes). Each chunk's parse is timed, and every so often a chunk is
// parsed the other way, in case that has changed.
class ParseChoice {
 public:
  // A chunk of `bytes` parsed in `ns`.
  void record(bool in_lanes, std::uint64_t ns, std::size_t bytes);
  // Whether the next chunk goes in lanes.
  bool next();
  // Whether lanes are the faster, as far as is known.
  bool prefers_lanes() const { return lanes_ == 0 || alone_ == 0 || lanes_ <= kLanesMargin * alone_; }

 private:
  static constexpr unsigned kTryOtherEvery = 32;
  // Lanes are kept unless one parse at a time is clearly the faster: a
  // timing can be thrown off (a cold cache, another process).
  static constexpr double kLanesMargin = 1.1;
  double lanes_ = 0;  // nanoseconds a byte, smoothed; 0: not timed yet
  double alone_ = 0;
  unsigned since_other_ = 0;
};

class FrozenCompressor {
 public:
  // After a reset, the sequential loop alone codes this many chunks' worth
  // of input: a frozen stretch shorter than that (text between stretches of
  // random bytes) would cost a round more than it saves. Eight: text
  // between random bytes every 300 KB still had rounds with four, each cut
  // short by the next reset.
  static constexpr std::size_t kProbationChunks = 8;

  // `window`: the input buffer's size (a round on one thread is one chunk
  // of it).
  FrozenCompressor(unsigned threads, std::size_t chunk, std::size_t window, LzwStats* stats);
  ~FrozenCompressor();
  FrozenCompressor(const FrozenCompressor&) = delete;
  FrozenCompressor& operator=(const FrozenCompressor&) = delete;

  // Whether rounds may run from this place of the whole input on (no
  // probation or back-off running).
  bool due(std::uint64_t at) const { return enabled_ && at >= sequential_until_; }
  // Whether a round from window[start] would share out any work (on one
  // thread: leave the lanes enough to work on).
  bool worthwhile(std::uint64_t window_offset, std::size_t start, std::size_t window_end) const {
    if (!due(window_offset + start)) return false;
    if (threads_ == 1) return window_end - start >= kLeastAloneRound;
    return window_end - start >= 2 * overlap_ && second_chunk(window_offset, start) < window_end;
  }

  // The dictionary was emptied with the byte at `offset` of the whole input
  // next: rounds wait until its frozen stretch has shown itself long.
  void dictionary_reset(std::uint64_t offset) {
    table_built_ = false;
    const std::uint64_t until = offset + kProbationChunks * chunk_;
    if (until > sequential_until_) sequential_until_ = until;
  }

  // Codes the strings from window[start], the first byte of the next string,
  // with the frozen dictionary, on up to `threads` threads (on one, in
  // lanes: see lzw_frozen_parse.hpp). `window_offset`
  // is the place of window[0] in the whole input. On return window[resume]
  // is the first byte of the string the loop goes on with, and `cleared`
  // tells whether the reset test failed there (the clear code is written; the
  // caller empties the dictionary). A round that cannot get its threads or
  // buffers codes nothing (resume == start) and turns the rounds off.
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
  // A helper: parses the next chunk in its turn once the join is near
  // enough; false when the round has no more for it.
  bool parse_one();
  void parse_chunk(unsigned part);
  // The join's wait for chunk k: parsed at once by the calling thread when
  // no helper has taken it.
  void await_chunk(unsigned k);
  // Ends the round for the helpers: those waiting wake, those parsing stop.
  void stop();
  // The join, on the calling thread; sets the round's results below.
  void join();

  // The round in progress.
  CodeWriter* codes_out_ = nullptr;
  unsigned parts_ = 0;
  // What the helpers read while they parse, on a cache line of its own:
  // the compressor lies in the caller's stack frame, beside what the join
  // writes for every code.
  alignas(kCacheLine) std::atomic<unsigned> next_part_{0};  // the next chunk for a helper
  std::atomic<unsigned> joined_{0};                         // the chunk the join is at
  std::atomic<bool> stopped_{false};
  // Whether chunks are parsed in lanes now (see ParseChoice, which the
  // join keeps).
  std::atomic<bool> lanes_pay_{true};
  alignas(kCacheLine) int status_ = kLzwOk;
  RatioState ratio_{};
  std::size_t resume_ = 0;
  bool cleared_ = false;
  unsigned joins_ = 0;   // chunks the join went on to
  bool missed_ = false;  // the round ended where two parses did not meet

  // A round on one thread codes at least this much (its lanes would gain
  // less than they cost on less).
  static constexpr std::size_t kLeastAloneRound = 16 * 1024;

  bool enabled_ = true;
  unsigned threads_;
  std::size_t chunk_;
  std::size_t overlap_;
  std::size_t capacity_;        // codes a chunk's parse may hold
  unsigned ahead_ = 0;          // how many chunks past the join's a helper may parse
  unsigned helper_stride_ = 1;  // the helpers take every chunk from the second, or every other one
  // After rounds that failed to link up: the input before this place of the
  // whole input is left to the sequential loop.
  std::uint64_t sequential_until_ = 0;
  unsigned failures_ = 0;  // such rounds in a row
  // The helpers of a round that may end soon (the first after a reset or a
  // failed round) start one chunk ahead of the join, and are let further
  // ahead with each join: a short round then involves few of them.
  bool ramp_ = true;
  LzwStats* stats_;
  // The buffers before the team, so the team (its threads joined) goes first.
  FrozenTable table_;
  ParseChoice choice_;
  bool table_built_ = false;  // for the dictionary as it is now
  bool table_cold_ = false;   // and no chunk has been parsed with it yet
  std::unique_ptr<FrozenChunk[]> chunks_;
  std::unique_ptr<std::uint16_t[]> codes_;
  std::unique_ptr<std::uint64_t[]> heads_;
  std::unique_ptr<Team> team_;
};

}  // namespace zam::codec::detail
