// Decompression of the stretches where the dictionary is frozen, on several
// threads. Internal to the codec.
//
// Once the decompressor's dictionary is full at 14 bits, every code is 14
// bits wide and every string is known until a clear or end code, so the
// codes in the input buffer can be cut anywhere. A round shares them out in
// pieces: each thread first adds up the lengths of its piece's strings and
// finds any clear or end code in it, then, once each piece's place in the
// output is known, writes its strings there. The round stops before the
// first clear or end code, which the sequential loop takes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "codec/lzw_core.hpp"
#include "codec/lzw_team.hpp"

namespace zam::codec::detail {

struct FrozenPiece {
  const LzwString* strings;
  const std::uint8_t* input;
  std::uint64_t first_bit;  // where the piece's first code starts in `input`
  std::size_t codes;
  std::size_t special;    // the first clear or end code of the piece (`codes`: none)
  std::uint64_t length;   // the output of the codes before it
  std::size_t take;       // codes to write
  std::uint8_t* out;      // where they go: `length` bytes, nothing past them
  std::uint8_t* scratch;  // room for one string and the slack, for the last strings
  unsigned last_code;
};

class FrozenDecompressor {
 public:
  FrozenDecompressor(unsigned threads, std::size_t chunk, LzwStats* stats);
  ~FrozenDecompressor();
  FrozenDecompressor(const FrozenDecompressor&) = delete;
  FrozenDecompressor& operator=(const FrozenDecompressor&) = delete;

  bool enabled() const { return threads_ > 1; }
  // The codes a round wants at least, and the output room it works in.
  std::size_t min_codes() const { return 2 * kMinPieceCodes; }
  static constexpr std::size_t kOutputRoom = 8u << 20;

  // Decodes 14-bit codes from bit `first_bit` of input[0, fill) into its
  // own output area until the first clear or end code, the end of the whole
  // codes in the buffer or the end of the area. Returns the codes decoded (0:
  // none, the loop goes on by itself); `written` and `last` are the bytes
  // written at output() and the last code.
  std::size_t round(const LzwString* strings, const std::uint8_t* input, std::size_t fill,
                    std::uint64_t first_bit, std::size_t& written, unsigned& last);
  const std::uint8_t* output() const { return area_.get(); }

 private:
  static constexpr std::size_t kMinPieceCodes = 512;
  bool prepare();

  unsigned threads_;
  std::size_t piece_codes_;
  LzwStats* stats_;
  std::unique_ptr<Team> team_;
  std::unique_ptr<FrozenPiece[]> pieces_;
  std::unique_ptr<std::uint8_t[]> scratch_;
  std::unique_ptr<std::uint8_t[]> area_;
};

}  // namespace zam::codec::detail
