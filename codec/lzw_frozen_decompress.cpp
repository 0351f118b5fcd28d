#include "codec/lzw_frozen_decompress.hpp"

#include <cstring>
#include <new>

#include "codec/lzw_strings.hpp"

namespace zam::codec::detail {
namespace {

constexpr unsigned kFrozenWidth = kLzwMaxWidth;
constexpr std::size_t kScratch = LzwDecompressWork::kStackSize + LzwDecompressWork::kSlack;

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
    const unsigned code = code_at(piece.input, bit);
    if (code == kLzwClearCode || code == kLzwEndCode) break;
    length += strings[code].length;
  }
  piece.special = i;
  piece.length = length;
}

void write(void* context, unsigned part) {
  FrozenPiece& piece = static_cast<FrozenPiece*>(context)[part];
  const LzwString* const strings = piece.strings;
  std::uint8_t* at = piece.out;
  std::uint8_t* const end = piece.out + piece.length;
  std::uint64_t bit = piece.first_bit;
  unsigned code = 0;
  for (std::size_t i = 0; i < piece.take; ++i, bit += kFrozenWidth) {
    code = code_at(piece.input, bit);
    const LzwString& string = strings[code];
    const std::size_t length = string.length;
    // A string is written sixteen bytes at a time, up to 15 past its end:
    // those near the end of the piece go through the scratch area, so that
    // nothing is written in the next piece's place.
    if (static_cast<std::size_t>(end - at) >= length + LzwDecompressWork::kSlack) {
      write_string(strings, string, at);
    } else {
      write_string(strings, string, piece.scratch);
      std::memcpy(at, piece.scratch, length);
    }
    at += length;
  }
  piece.last_code = code;
}

}  // namespace

FrozenDecompressor::FrozenDecompressor(unsigned threads, std::size_t chunk, LzwStats* stats)
    : threads_(thread_count(threads)),
      piece_codes_((chunk == 0 ? kLzwChunkSize : chunk) * 8 / kFrozenWidth),
      stats_(stats) {
  if (piece_codes_ < kMinPieceCodes) piece_codes_ = kMinPieceCodes;
}

FrozenDecompressor::~FrozenDecompressor() = default;

bool FrozenDecompressor::prepare() {
  if (team_) return true;
  team_ = start_team(threads_);
  if (!team_) return false;
  pieces_.reset(new (std::nothrow) FrozenPiece[team_->size()]);
  scratch_.reset(new (std::nothrow) std::uint8_t[team_->size() * kScratch]);
  area_.reset(new (std::nothrow) std::uint8_t[kOutputRoom + LzwDecompressWork::kSlack]);
  if (pieces_ && scratch_ && area_) return true;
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
  for (unsigned k = 0; k < threads; ++k) {
    FrozenPiece& piece = pieces_[k];
    piece.strings = strings;
    piece.input = input;
    piece.first_bit = first_bit + std::uint64_t{kFrozenWidth} * per_piece * k;
    piece.codes = per_piece;
    piece.scratch = scratch_.get() + k * kScratch;
  }
  team_->run(threads, &measure, pieces_.get());

  // The pieces that fit in the room, up to the first clear or end code.
  unsigned parts = 0;
  std::size_t codes = 0;
  std::uint64_t offset = 0;
  for (; parts < threads; ++parts) {
    FrozenPiece& piece = pieces_[parts];
    if (offset + piece.length > kOutputRoom) break;
    piece.out = area_.get() + offset;
    piece.take = piece.special;
    offset += piece.length;
    codes += piece.special;
    if (piece.special < piece.codes) {
      ++parts;
      break;
    }
  }
  if (codes == 0) return 0;
  team_->run(parts, &write, pieces_.get());
  written = static_cast<std::size_t>(offset);
  // The last piece that wrote anything holds the last code.
  for (unsigned k = parts; k-- > 0;) {
    if (pieces_[k].take > 0) {
      last = pieces_[k].last_code;
      break;
    }
  }
  if (stats_ != nullptr) {
    ++stats_->rounds;
    stats_->round_bytes += written;
  }
  return codes;
}

}  // namespace zam::codec::detail
