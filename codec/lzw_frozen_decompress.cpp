#include "codec/lzw_frozen_decompress.hpp"

#include <cstring>
#include <new>

#include "codec/lzw_strings.hpp"

namespace zam::codec::detail {
namespace {

constexpr unsigned kFrozenWidth = kLzwMaxWidth;
constexpr std::size_t kScratch = LzwDecompressWork::kStackSize + LzwDecompressWork::kSlack;
constexpr std::size_t kStep = FrozenDecompressor::kStepCodes;
// About the reset test's first 750 input bytes after the dictionary fills:
// data that does not compress is reset soon after the dictionary fills, so
// the first codes of a full dictionary go one by one.
constexpr std::size_t kSettleCodes = 1024;
// The least output a round makes to pay for itself: one that a clear or
// end code ends sooner makes the loop wait longer before the next (1 <<
// kFirstBackOff chunks of input, doubled for each such round in a row, up
// to kMostBackOffs times). Measured on text and random bytes alternating
// every 100 KB and every 300 KB.
constexpr std::uint64_t kPayingOutput = 1u << 20;
constexpr unsigned kFirstBackOff = 3;
constexpr unsigned kMostBackOffs = 3;
// The loop's pace is taken from a stretch of at least this much output; a
// round pays when it makes its output at least kPayingSpeedup times as fast
// (the margin covers the timing's noise). One that does not makes the loop
// go on alone for 1 << kFirstUnpaid chunks of input, doubled for each such
// round in a row up to kMostUnpaid times.
constexpr std::uint64_t kPaceOutput = 256u << 10;
constexpr double kPayingSpeedup = 1.15;
constexpr unsigned kFirstUnpaid = 3;
constexpr unsigned kMostUnpaid = 10;

// The 14-bit code at bit `bit` (its three bytes are in the buffer).
inline unsigned code_at(const std::uint8_t* input, std::uint64_t bit) {
  const std::uint8_t* at = input + (bit >> 3);
  const unsigned three = static_cast<unsigned>(at[0]) << 16 | static_cast<unsigned>(at[1]) << 8 | at[2];
  return (three >> (24 - kFrozenWidth - (bit & 7))) & ((1u << kFrozenWidth) - 1);
}

void measure(void* context, unsigned part) {
  FrozenPiece& piece = static_cast<FrozenPiece*>(context)[part];
  const LzwString* const strings = piece.strings;
  std::uint64_t length = 0;
  std::uint64_t bit = piece.first_bit;
  std::size_t i = 0;
  for (; i < piece.codes; ++i, bit += kFrozenWidth) {
    if (i % kStep == 0) piece.lengths[i / kStep] = length;
    const unsigned code = code_at(piece.input, bit);
    if (code == kLzwClearCode || code == kLzwEndCode) break;
    length += strings[code].length;
  }
  if (i % kStep == 0) piece.lengths[i / kStep] = length;
  piece.special = i;
  piece.length = length;
}

void write(void* context, unsigned part) {
  FrozenPart& job = static_cast<FrozenPart*>(context)[part];
  const LzwString* const strings = job.strings;
  std::uint8_t* at = job.out;
  std::uint8_t* const end = job.out + job.length;
  std::uint64_t bit = job.first_bit;
  unsigned code = 0;
  for (std::size_t i = 0; i < job.take; ++i, bit += kFrozenWidth) {
    code = code_at(job.input, bit);
    const LzwString& string = strings[code];
    const std::size_t length = string.length;
    // A string is written sixteen bytes at a time, up to 15 past its end:
    // those near the end of the part go through the scratch area, so that
    // nothing is written in the next part's place.
    if (static_cast<std::size_t>(end - at) >= length + LzwDecompressWork::kSlack) {
      write_string(strings, string, at);
    } else {
      write_string(strings, string, job.scratch);
      std::memcpy(at, job.scratch, length);
    }
    at += length;
  }
  job.last_code = code;
}

}  // namespace

FrozenDecompressor::FrozenDecompressor(unsigned threads, std::size_t chunk, LzwStats* stats, bool keep_rounds)
    : threads_(thread_count(threads)),
      chunk_(chunk == 0 ? kLzwChunkSize : chunk),
      most_piece_codes_(chunk_ * 8 / kFrozenWidth),
      keep_rounds_(keep_rounds),
      stats_(stats) {
  if (most_piece_codes_ < kMinPieceCodes) most_piece_codes_ = kMinPieceCodes;
  piece_codes_ = most_piece_codes_;
}

FrozenDecompressor::~FrozenDecompressor() = default;

std::size_t FrozenDecompressor::settle_codes() {
  const std::size_t wait = kSettleCodes + backoff_;
  backoff_ = 0;
  return wait;
}

bool FrozenDecompressor::prepare() {
  if (team_) return true;
  team_ = start_team(threads_);
  if (!team_) return false;
  fresh_team_ = true;
  const std::size_t steps = most_piece_codes_ / kStep + 2;
  pieces_.reset(new (std::nothrow) FrozenPiece[team_->size()]);
  parts_.reset(new (std::nothrow) FrozenPart[team_->size()]);
  lengths_.reset(new (std::nothrow) std::uint64_t[team_->size() * steps]);
  scratch_.reset(new (std::nothrow) std::uint8_t[team_->size() * kScratch]);
  area_.reset(new (std::nothrow) std::uint8_t[kOutputRoom + LzwDecompressWork::kSlack]);
  if (pieces_ && parts_ && lengths_ && scratch_ && area_) return true;
  team_.reset();  // no half-prepared state: the next call tries again
  return false;
}

std::size_t FrozenDecompressor::round(const LzwString* strings, const std::uint8_t* input, std::size_t fill,
                                      std::uint64_t first_bit, std::size_t& written, unsigned& last) {
  written = 0;
  if (!prepare()) {
    threads_ = 1;  // the sequential loop goes on alone
    return 0;
  }
  // The whole codes whose three bytes are in the buffer.
  if (fill < 3 || (fill - 2) * std::uint64_t{8} <= first_bit + kFrozenWidth) return 0;
  const std::uint64_t available = ((fill - 2) * std::uint64_t{8} - first_bit - 1) / kFrozenWidth;
  const unsigned threads = team_->size();
  std::size_t per_piece = piece_codes_;
  if (available < std::uint64_t{per_piece} * threads)
    per_piece = static_cast<std::size_t>(available / threads);
  if (per_piece < kMinPieceCodes) return 0;
  const std::size_t steps = most_piece_codes_ / kStep + 2;
  for (unsigned k = 0; k < threads; ++k) {
    FrozenPiece& piece = pieces_[k];
    piece.strings = strings;
    piece.input = input;
    piece.first_bit = first_bit + std::uint64_t{kFrozenWidth} * per_piece * k;
    piece.codes = per_piece;
    piece.lengths = lengths_.get() + k * steps;
  }
  team_->run(threads, &measure, pieces_.get());

  // The codes whose output fits in the room, up to the first clear or end
  // code: whole pieces, then whole steps of the piece that does not fit.
  unsigned pieces = 0;
  std::size_t last_take = 0;
  std::size_t codes = 0;
  std::uint64_t output = 0;
  bool at_special = false;
  bool room_full = false;
  for (; pieces < threads; ++pieces) {
    const FrozenPiece& piece = pieces_[pieces];
    if (output + piece.length <= kOutputRoom) {
      last_take = piece.special;
      output += piece.length;
      codes += piece.special;
      if (piece.special < piece.codes) {
        ++pieces;
        at_special = true;
        break;
      }
      continue;
    }
    std::size_t k = piece.special / kStep;
    while (k > 0 && output + piece.lengths[k] > kOutputRoom) --k;
    if (k > 0) {
      last_take = k * kStep;
      output += piece.lengths[k];
      codes += last_take;
      ++pieces;
    }
    room_full = true;
    break;
  }
  // Long strings: the next round measures about as many codes as fill the
  // room; short ones: back to a chunk's worth.
  if (room_full) {
    piece_codes_ = codes / threads < kMinPieceCodes ? kMinPieceCodes : codes / threads;
  } else if (!at_special && piece_codes_ < most_piece_codes_) {
    piece_codes_ = 2 * piece_codes_ < most_piece_codes_ ? 2 * piece_codes_ : most_piece_codes_;
  }
  if (at_special && output < kPayingOutput) {
    const unsigned doublings = kFirstBackOff + (failures_ < kMostBackOffs ? failures_ : kMostBackOffs);
    backoff_ = most_piece_codes_ << doublings;
    ++failures_;
  } else if (output >= kPayingOutput) {
    failures_ = 0;
  }
  if (codes == 0) return 0;

  const unsigned parts = cut_parts(strings, input, first_bit, per_piece, pieces, last_take, codes, output);
  team_->run(parts, &write, parts_.get());
  written = static_cast<std::size_t>(output);
  last = parts_[parts - 1].last_code;
  if (stats_ != nullptr) {
    ++stats_->rounds;
    stats_->round_bytes += written;
  }
  return codes;
}

void FrozenDecompressor::round_begins(std::uint64_t output) {
  const Clock::time_point now = Clock::now();
  const std::uint64_t alone = output - mark_output_;
  if (alone >= kPaceOutput) {
    loop_ns_per_byte_ =
        static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(now - mark_time_).count()) /
        static_cast<double>(alone);
  }
  round_start_ = now;
}

std::size_t FrozenDecompressor::round_done(std::uint64_t written, std::uint64_t output) {
  const Clock::time_point now = Clock::now();
  mark_time_ = now;
  mark_output_ = output;
  // The first round also starts the threads and first touches their areas:
  // it tells nothing of what the next ones gain.
  const bool first = fresh_team_;
  fresh_team_ = false;
  if (keep_rounds_ || first || written == 0 || loop_ns_per_byte_ <= 0) return 0;
  const auto spent =
      static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(now - round_start_).count());
  if (spent * kPayingSpeedup <= loop_ns_per_byte_ * static_cast<double>(written)) {
    unpaid_ = 0;
    return 0;
  }
  const unsigned doublings = kFirstUnpaid + (unpaid_ < kMostUnpaid ? unpaid_ : kMostUnpaid);
  ++unpaid_;
  if (stats_ != nullptr) ++stats_->unpaid_rounds;
  return most_piece_codes_ << doublings;
}

unsigned FrozenDecompressor::cut_parts(const LzwString* strings, const std::uint8_t* input,
                                       std::uint64_t first_bit, std::size_t per_piece, unsigned pieces,
                                       std::size_t last_take, std::size_t codes, std::uint64_t output) {
  // Cuts fall on step boundaries (where the first pass noted the output so
  // far), at the first one past each thread's share of the output.
  const unsigned threads = team_->size();
  unsigned parts = 0;
  std::size_t from_code = 0;
  std::uint64_t from_out = 0;
  const auto close = [&](std::size_t to_code, std::uint64_t to_out) {
    if (to_code == from_code) return;
    FrozenPart& part = parts_[parts];
    part.strings = strings;
    part.input = input;
    part.first_bit = first_bit + std::uint64_t{kFrozenWidth} * from_code;
    part.take = to_code - from_code;
    part.out = area_.get() + from_out;
    part.length = to_out - from_out;
    part.scratch = scratch_.get() + parts * kScratch;
    ++parts;
    from_code = to_code;
    from_out = to_out;
  };
  const auto due = [&](std::uint64_t at) {
    return parts + 1 < threads && at * threads >= output * (parts + 1);
  };
  std::uint64_t base = 0;
  for (unsigned p = 0; p < pieces; ++p) {
    const FrozenPiece& piece = pieces_[p];
    const std::size_t take = p + 1 < pieces ? piece.special : last_take;
    for (std::size_t k = 1; k * kStep < take; ++k) {
      const std::uint64_t at = base + piece.lengths[k];
      if (due(at)) close(p * per_piece + k * kStep, at);
    }
    base += take == piece.special ? piece.length : piece.lengths[take / kStep];
    if (p + 1 < pieces && due(base)) close(p * per_piece + take, base);
  }
  close(codes, output);
  return parts;
}

}  // namespace zam::codec::detail
