// Decompression of the stretches where the dictionary is frozen, on several
// threads. Internal to the codec.
//
// Once the decompressor's dictionary is full at 14 bits, every code is 14
// bits wide and every string is known until a clear or end code, so the
// codes in the input buffer can be cut anywhere. A round first shares the
// codes out in pieces of equal input: each thread adds up the lengths of
// its piece's strings (noting the total every few hundred codes) and finds
// any clear or end code in it. The codes whose output fits the round's
// output area are then cut again, into parts of about equal output, and
// each thread writes its part's strings at its place there. The round
// stops before the first clear or end code, which the sequential loop
// takes.
//
// Threads must never cost time: rounds begin only a while after the
// dictionary fills, and a round that a clear or end code ends soon after
// its start makes the next wait longer. Each round is also timed against
// the loop's own pace, measured over the stretch it ran alone before: where
// the loop is as fast (long strings, when writing the output is all the
// work) the threads stay idle for a stretch that doubles while rounds keep
// not paying.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "codec/lzw_core.hpp"
#include "codec/lzw_team.hpp"

namespace zam::codec::detail {

// A piece of the first pass: codes in, their output's length out. The
// pieces and parts of a round lie side by side, each thread writing its
// own: each on cache lines of its own.
struct alignas(kCacheLine) FrozenPiece {
  const LzwString* strings;
  const std::uint8_t* input;
  std::uint64_t first_bit;  // where the piece's first code starts in `input`
  std::size_t codes;
  std::size_t special;     // the first clear or end code of the piece (`codes`: none)
  std::uint64_t length;    // the output of the codes before it
  std::uint64_t* lengths;  // the output of the piece's first k * kStepCodes codes, k = 0, 1, ...
};

// A part of the second pass: codes in, their strings written.
struct alignas(kCacheLine) FrozenPart {
  const LzwString* strings;
  const std::uint8_t* input;
  std::uint64_t first_bit;
  std::size_t take;       // codes to write
  std::uint8_t* out;      // where they go
  std::uint64_t length;   // their output: nothing is written past it
  std::uint8_t* scratch;  // room for one string and the slack, for the last strings
  unsigned last_code;
};

class FrozenDecompressor {
 public:
  FrozenDecompressor(unsigned threads, std::size_t chunk, LzwStats* stats, bool keep_rounds);
  ~FrozenDecompressor();
  FrozenDecompressor(const FrozenDecompressor&) = delete;
  FrozenDecompressor& operator=(const FrozenDecompressor&) = delete;

  bool enabled() const { return threads_ > 1; }
  // The output room a round works in.
  static constexpr std::size_t kOutputRoom = 2u << 20;

  // The codes the loop takes one by one once the dictionary has filled,
  // before a round is tried.
  std::size_t settle_codes();
  // The output the loop makes alone before the first round (64 chunks, 4 MiB
  // by default): on a small file the threads would cost more to start than
  // they save.
  std::uint64_t start_output() const { return std::uint64_t{kStartChunks} * chunk_; }
  static constexpr unsigned kStartChunks = 64;
  // The output the loop makes alone after the dictionary fills (8 chunks,
  // 512 KiB by default): a frozen stretch shorter than that (text between
  // random bytes every 100 KB or 300 KB) costs a round more than it saves.
  std::uint64_t settle_output() const { return std::uint64_t{kSettleChunks} * chunk_; }
  static constexpr unsigned kSettleChunks = 8;
  // The input still to read below which no round is started (16 chunks,
  // 1 MiB by default): measured on near-identical records, 670 KB of codes
  // for 16 MiB, the threads' start and first touch of their areas cost more
  // than their rounds saved.
  std::uint64_t least_input() const { return keep_rounds_ ? 0 : std::uint64_t{kLeastInputChunks} * chunk_; }
  static constexpr unsigned kLeastInputChunks = 16;
  // The codes the loop takes one by one after a round that took none.
  std::size_t retry_codes() const { return 2 * kMinPieceCodes; }

  // Decodes 14-bit codes from bit `first_bit` of input[0, fill) into its
  // own output area until the first clear or end code, the end of the whole
  // codes in the buffer or the end of the area. Returns the codes decoded (0:
  // none, the loop goes on by itself); `written` and `last` are the bytes
  // written at output() and the last code.
  std::size_t round(const LzwString* strings, const std::uint8_t* input, std::size_t fill,
                    std::uint64_t first_bit, std::size_t& written, unsigned& last);
  const std::uint8_t* output() const { return area_.get(); }

  // Around a round and the writing of its output: `output` is all the
  // output made before it (after it, for round_done). round_done gives the
  // codes the loop takes alone before the next round is tried (0: at once).
  void round_begins(std::uint64_t output);
  std::size_t round_done(std::uint64_t written, std::uint64_t output);

  static constexpr std::size_t kStepCodes = 256;

 private:
  static constexpr std::size_t kMinPieceCodes = 512;
  bool prepare();
  // Cuts the codes taken into parts of about equal output; returns their number.
  unsigned cut_parts(const LzwString* strings, const std::uint8_t* input, std::uint64_t first_bit,
                     std::size_t per_piece, unsigned pieces, std::size_t last_take, std::size_t codes,
                     std::uint64_t output);

  unsigned threads_;
  std::size_t chunk_;
  std::size_t most_piece_codes_;  // a chunk's worth of input
  std::size_t piece_codes_;       // the pieces of the next round, fewer when strings are long
  std::size_t backoff_ = 0;       // codes to wait after the next fill, for rounds that ended soon
  unsigned failures_ = 0;         // such rounds in a row
  // The loop's pace, from the end of the last round (or the start) to the
  // next one, when that stretch was long enough to tell.
  using Clock = std::chrono::steady_clock;
  Clock::time_point mark_time_ = Clock::now();
  std::uint64_t mark_output_ = 0;
  Clock::time_point round_start_{};
  double loop_ns_per_byte_ = 0;  // 0: not measured yet
  unsigned unpaid_ = 0;          // rounds in a row that did not pay
  bool fresh_team_ = false;      // the next round is the team's first
  bool keep_rounds_;
  LzwStats* stats_;
  // The buffers before the team, so the team (its threads joined) goes first.
  std::unique_ptr<FrozenPiece[]> pieces_;
  std::unique_ptr<FrozenPart[]> parts_;
  std::unique_ptr<std::uint64_t[]> lengths_;
  std::unique_ptr<std::uint8_t[]> scratch_;
  std::unique_ptr<std::uint8_t[]> area_;
  std::unique_ptr<Team> team_;
};

}  // namespace zam::codec::detail
