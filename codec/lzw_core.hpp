// The DATA.LZW code stream: variable-width LZW (9 to 14 bits a code) with a
// clear code and an end code, packed most significant bit first, no header.
//
// This is the codec's core. It knows nothing of files: bytes come from an
// LzwReader and go to an LzwWriter in large blocks. The dictionary tables live
// in a fixed work area that the caller supplies; the block buffers are
// obtained once at the start of a run, of a bounded size, and nothing else is
// allocated while it runs. The result is a status word: 0 success, -1
// damaged compressed data, 8 no memory for the buffers, or whatever non-zero
// status the reader or writer returned.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace zam::codec {

inline constexpr int kLzwOk = 0;
inline constexpr int kLzwDamaged = -1;
// Only from the in-memory writer below: the output grew past its limit.
inline constexpr int kLzwOutputTooLarge = -2;
inline constexpr int kLzwNoMemory = 8;  // the DOS status for "insufficient memory"

inline constexpr unsigned kLzwClearCode = 256;
inline constexpr unsigned kLzwEndCode = 257;
inline constexpr unsigned kLzwFirstFreeCode = 258;
inline constexpr unsigned kLzwMinWidth = 9;
inline constexpr unsigned kLzwMaxWidth = 14;
inline constexpr unsigned kLzwMaxCode = 16383;      // (1 << 14) - 1
inline constexpr unsigned kLzwMaxStrings = 16126;   // codes 258 to 16383
inline constexpr unsigned kLzwRatioInterval = 750;  // input bytes between ratio tests
inline constexpr unsigned kLzwStartRatio = 100;
// A string never has more prefix steps than the dictionary has codes (every
// entry's prefix is an earlier code).
inline constexpr unsigned kLzwMaxPrefixSteps = 16383;
// Reads and writes go in blocks of this size: a system call costs as much as
// coding thousands of bytes, so small blocks would cost more than the coding.
inline constexpr std::size_t kLzwBlockSize = 64 * 1024;
// Read the whole source, however long: used when its size cannot be known
// beforehand (a pipe or a device).
inline constexpr std::uint64_t kLzwSizeUnknown = std::numeric_limits<std::uint64_t>::max();

class LzwReader {
 public:
  // Reads up to `capacity` bytes into `block`; `got` = 0 means end of data.
  // A non-zero return ends the run with that status.
  virtual int read_block(std::uint8_t* block, std::size_t capacity, std::size_t& got) = 0;

 protected:
  ~LzwReader() = default;
};

class LzwWriter {
 public:
  // Writes all `count` bytes; a non-zero return ends the run with that status.
  virtual int write_block(const std::uint8_t* block, std::size_t count) = 0;

 protected:
  ~LzwWriter() = default;
};

// The compressor's work area: the dictionary.
//
// Strings of two bytes are looked up directly in a table by (first byte,
// second byte). Longer ones are in an open-addressed hash table keyed by the
// pair (prefix code, appended byte) that holds only codes, 16 bits a slot;
// the key of each code is kept beside it, indexed by code, and a lookup
// checks the slot's code against it. A lookup is the work done for every
// input byte, each one waiting on the one before, so what counts is where
// its loads are served from: the two tables of 128 KB and 64 KB stay in the
// processor's second-level cache (a table of whole keys, 512 KB, spills into
// the third, at several times the latency). The check of the key is off the
// path the next lookup waits on: the processor goes on with the code it
// loaded while it checks it. With room for four times the 16,126 strings the
// code space can hold, a lookup mostly ends on its first slot.
inline constexpr unsigned kLzwDictionaryBits = 16;
inline constexpr std::size_t kLzwDictionarySlots = std::size_t{1} << kLzwDictionaryBits;

struct LzwCompressWork {
  // The children of the single-byte codes, by prefix << 8 | byte: the code,
  // 0 when there is none; and which of them the current dictionary has set.
  std::uint16_t children[256 * 256];
  std::uint16_t children_used[kLzwMaxStrings];
  // The hash table: a code, 0 for an empty slot.
  std::uint16_t slots[kLzwDictionarySlots];
  // The key of each code of the hash table, byte << 14 | prefix; the codes
  // below 258 hold one that no pair has.
  std::uint32_t keys[kLzwMaxCode + 1];
  // The length of each code's string, for the parallel rounds.
  std::uint16_t lengths[kLzwMaxCode + 1];
};

// The decompressor's work area: each code's string, indexed by code, and the
// string stack. A string is kept as its last 1 to 16 bytes,
// the code of the string before them (its length a multiple of 16), its
// length and its first byte, so it is written out sixteen bytes at a time,
// from its end back to its start. Writing sixteen bytes where fewer remain
// runs past the string's end, into bytes written later: the stack and the
// output buffer have that much room past their end.
struct LzwString {
  std::uint64_t tail[2];   // the last ((length - 1) % 16) + 1 bytes, the first of them lowest
  std::uint16_t ancestor;  // the string of the bytes before the tail (length > 16 only)
  std::uint16_t length;
  std::uint8_t first;
};

struct LzwDecompressWork {
  static constexpr std::size_t kSlack = 16;
  static constexpr std::size_t kStackSize =
      kLzwMaxPrefixSteps + 2;  // the longest string there can be, and more
  LzwString strings[kLzwMaxCode + 1];
  std::uint8_t stack[kStackSize + kSlack];
};

// Where the dictionary is full and stays so (every code 14 bits wide, no
// reset), the parse of any stretch of input depends only on where it starts,
// so several threads can each take a chunk and their parses are joined where
// they meet: chunks of this many bytes (compression) and of the codes in
// this many bytes (decompression).
inline constexpr std::size_t kLzwChunkSize = 64 * 1024;
inline constexpr unsigned kLzwMaxThreads = 16;
// The input buffer of several threads holds this many chunks.
inline constexpr unsigned kLzwRoundChunks = 32;

// What the parallel rounds did (for tests and measurements).
struct LzwStats {
  std::uint64_t rounds = 0;         // compression: rounds run; decompression: rounds run on several threads
  std::uint64_t round_bytes = 0;    // input bytes (compression) or output bytes (decompression) they coded
  std::uint64_t missed_joins = 0;   // chunks whose parse did not meet the one before it in time
  std::uint64_t unpaid_rounds = 0;  // decompression rounds no faster than the loop alone
  std::uint64_t lane_chunks =
      0;  // compression: chunks parsed in lanes (several parses by turns on one thread)
  std::uint64_t lane_misses = 0;  // of them, those whose lanes did not meet
};

// How a run goes; the output is the same bytes whatever is chosen here.
struct LzwOptions {
  // Where the dictionary is frozen, chunks are coded on this many threads
  // (at most kLzwMaxThreads); on one, the compressor's chunks are parsed in
  // lanes (see lzw_frozen_parse.hpp), and 1 gives the sequential decoder.
  unsigned threads = 1;
  // Bytes asked of the reader at a time, and the size of the output blocks;
  // 0: kLzwBlockSize, or for the input of several threads kLzwRoundChunks
  // chunks (compression) or one chunk a thread (decompression).
  std::size_t block_size = 0;
  // 0: kLzwChunkSize.
  std::size_t chunk_size = 0;
  LzwStats* stats = nullptr;
  // The decompressor leaves its threads idle where rounds would not pay:
  // for a while after a round that, timed, was no faster than its loop
  // alone, and over the last megabyte or so of input. True shares the work
  // wherever the dictionary allows, so that how it is shared does not depend
  // on the machine's load (as tests of the sharing itself want).
  bool keep_rounds = false;
};

// Compresses `input_size` bytes (kLzwSizeUnknown: until the reader's end of
// data). A reader that ends before `input_size` bytes gives -1.
int lzw_compress(LzwCompressWork& work, std::uint64_t input_size, LzwReader& reader, LzwWriter& writer,
                 const LzwOptions& options = {});

// Decompresses a code stream of at most `input_size` bytes up to its first end
// code; bytes after it are not read. Damaged data (the stream ends before the
// end code, a code that cannot occur at its place) gives -1.
int lzw_decompress(LzwDecompressWork& work, std::uint64_t input_size, LzwReader& reader, LzwWriter& writer,
                   const LzwOptions& options = {});

// In-memory ends for the core (tests, fuzzing, benchmarks).
class LzwMemoryReader final : public LzwReader {
 public:
  LzwMemoryReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  int read_block(std::uint8_t* block, std::size_t capacity, std::size_t& got) override;

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

// Appends to `out`; a vector that cannot grow gives kLzwNoMemory, never an
// exception.
class LzwVectorWriter final : public LzwWriter {
 public:
  explicit LzwVectorWriter(std::vector<std::uint8_t>& out,
                           std::size_t limit = std::numeric_limits<std::size_t>::max())
      : out_(out), limit_(limit) {}
  int write_block(const std::uint8_t* block, std::size_t count) override;

 private:
  std::vector<std::uint8_t>& out_;
  std::size_t limit_;
};

// Buffer to buffer; `out` is replaced. The decompressor stops with
// kLzwOutputTooLarge once the output would pass `output_limit` bytes.
int lzw_compress_buffer(LzwCompressWork& work, const std::uint8_t* data, std::size_t size,
                        std::vector<std::uint8_t>& out);
int lzw_decompress_buffer(LzwDecompressWork& work, const std::uint8_t* data, std::size_t size,
                          std::vector<std::uint8_t>& out,
                          std::size_t output_limit = std::numeric_limits<std::size_t>::max());

}  // namespace zam::codec
