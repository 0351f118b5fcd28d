// The LZW compressor and decompressor over readers and writers.
#include "codec/lzw_core.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <new>

namespace zam::codec {
namespace {

// Bytes in through the input buffer, stopping at the size given.
class ByteSource {
 public:
  ByteSource(std::uint8_t* buffer, std::size_t capacity, std::uint64_t size, LzwReader& reader)
      : buffer_(buffer), capacity_(capacity), size_(size), reader_(reader) {}

  // The bytes of the buffer not taken yet; the loops take them in place.
  const std::uint8_t* cursor() const { return buffer_ + position_; }
  const std::uint8_t* limit() const { return buffer_ + fill_; }
  void take_to(const std::uint8_t* at) { position_ = static_cast<std::size_t>(at - buffer_); }

  // True with the next byte; false at end of data (status 0) or on a failed
  // read (status set).
  bool next(std::uint8_t& byte, int& status) {
    if (position_ < fill_) {
      byte = buffer_[position_++];
      return true;
    }
    if (!refill(status)) return false;
    byte = buffer_[position_++];
    return true;
  }

  // Reads the next block once the buffer is used up: true when there are
  // bytes to take; false at end of data (status 0) or on a failed read.
  bool refill(int& status) {
    status = kLzwOk;
    if (position_ < fill_) return true;
    if (taken_ == size_) return false;
    const std::uint64_t remaining = size_ - taken_;
    const std::size_t want = remaining < capacity_ ? static_cast<std::size_t>(remaining) : capacity_;
    std::size_t got = 0;
    status = reader_.read_block(buffer_, want, got);
    if (status != kLzwOk) return false;
    if (got == 0) {
      // The source ended before the size found at the start.
      if (size_ != kLzwSizeUnknown) status = kLzwDamaged;
      return false;
    }
    if (got > want) got = want;
    taken_ += got;
    fill_ = got;
    position_ = 0;
    return true;
  }

 private:
  std::uint8_t* buffer_;
  std::size_t capacity_;
  std::uint64_t size_;
  LzwReader& reader_;
  std::uint64_t taken_ = 0;  // bytes handed over by the reader
  std::size_t fill_ = 0;
  std::size_t position_ = 0;
};

constexpr unsigned largest_code(unsigned width) { return (1u << width) - 1; }

// Room past the end of an output buffer: the compressor stores four bytes at
// a time, the decompressor sixteen (see LzwDecompressWork).
constexpr std::size_t kBufferSlack = 16;

// The two block buffers of a run, obtained once at its start.
struct RunBuffers {
  RunBuffers(const LzwOptions& options) {
    block = options.block_size != 0 ? options.block_size : kLzwBlockSize;
    input.reset(new (std::nothrow) std::uint8_t[block]);
    output.reset(new (std::nothrow) std::uint8_t[block + kBufferSlack]);
  }
  bool ok() const { return input != nullptr && output != nullptr; }

  std::size_t block = 0;
  std::unique_ptr<std::uint8_t[]> input;
  std::unique_ptr<std::uint8_t[]> output;
};

// The compressor's dictionary (see LzwCompressWork): (prefix, byte) -> code.
//
// Strings whose prefix is a single byte are looked up directly in the table
// of children; longer ones in the hash table.
class Dictionary {
 public:
  explicit Dictionary(LzwCompressWork& work) : work_(work) {
    std::memset(static_cast<void*>(work_.children), 0, sizeof work_.children);
    std::memset(static_cast<void*>(work_.slots), 0, sizeof work_.slots);
  }

  // The code of the pair (single-byte prefix), 0 when it is not there.
  unsigned child(unsigned prefix, unsigned byte) const { return work_.children[prefix << 8 | byte]; }
  void store_child(unsigned prefix, unsigned byte, unsigned code) {
    const unsigned index = prefix << 8 | byte;
    work_.children[index] = static_cast<std::uint16_t>(code);
    work_.children_used[children_count_++] = static_cast<std::uint16_t>(index);
  }

  // The slot of the pair (prefix of two bytes or more): where it is, or the
  // empty slot where it would go. `found` tells which. The table is never
  // more than a quarter full and the probe step is odd, so the probe visits every
  // slot and an empty one ends it.
  std::size_t find(unsigned prefix, unsigned byte, bool& found) const {
    const std::uint64_t key = tag(prefix, byte);
    std::size_t slot = hash(prefix, byte);
    std::uint64_t held = work_.slots[slot] >> kCodeBits;
    if (held == key) {
      found = true;
      return slot;
    }
    const std::size_t step = ((static_cast<std::size_t>(key) * 0x9E3779B97F4A7C15ull) >> (64 - kLzwDictionaryBits)) | 1;
    for (;;) {
      if ((held >> kKeyBits) != generation_) {
        found = false;
        return slot;
      }
      slot = (slot + step) & kMask;
      held = work_.slots[slot] >> kCodeBits;
      if (held == key) {
        found = true;
        return slot;
      }
    }
  }

  unsigned code_at(std::size_t slot) const { return static_cast<unsigned>(work_.slots[slot] & kCodeMask); }

  void store(std::size_t slot, unsigned prefix, unsigned byte, unsigned code) {
    work_.slots[slot] = tag(prefix, byte) << kCodeBits | code;
  }

  // Empties the dictionary: the children stored are taken out one by one, and
  // a new generation makes every hash slot an empty one.
  void reset() {
    for (std::size_t i = 0; i < children_count_; ++i) work_.children[work_.children_used[i]] = 0;
    children_count_ = 0;
    if (++generation_ > kLastGeneration) {
      std::memset(static_cast<void*>(work_.slots), 0, sizeof work_.slots);
      generation_ = 1;
    }
  }

 private:
  static constexpr unsigned kCodeBits = 16;
  static constexpr std::uint64_t kCodeMask = (std::uint64_t{1} << kCodeBits) - 1;
  static constexpr unsigned kKeyBits = 22;  // byte << 14 | prefix
  static constexpr std::uint64_t kLastGeneration = (std::uint64_t{1} << (64 - kCodeBits - kKeyBits)) - 1;
  static constexpr std::size_t kMask = kLzwDictionarySlots - 1;
  static_assert(kLzwDictionarySlots >= 4 * kLzwMaxStrings, "the dictionary stays at most a quarter full");

  std::uint64_t tag(unsigned prefix, unsigned byte) const {
    return generation_ << kKeyBits | static_cast<std::uint64_t>(byte) << 14 | prefix;
  }

  // The home slot: the byte scattered by Fibonacci hashing, the prefix in the
  // low bits, so the strings of one byte after neighbouring codes (a run of
  // one byte value) share cache lines. The probe step, odd and drawn from
  // the whole key, breaks up the clusters this leaves.
  static std::size_t hash(unsigned prefix, unsigned byte) {
    return ((static_cast<std::size_t>(byte * 2654435769u) >> (32 - kLzwDictionaryBits)) ^ prefix) & kMask;
  }

  LzwCompressWork& work_;
  std::uint64_t generation_ = 1;
  std::size_t children_count_ = 0;
};

// Codes out, most significant bit first. Bits gather in a 64-bit accumulator
// and leave it four bytes at a time into the output buffer; the count of whole
// bytes they make up is what the reset test measures.
class CodeWriter {
 public:
  CodeWriter(std::uint8_t* buffer, std::size_t capacity, LzwWriter& writer)
      : buffer_(buffer), full_(buffer + capacity), at_(buffer), writer_(writer) {}

  // Without a branch on the bits pending: the top four bytes of the
  // accumulator are stored every time (the buffer has room for them past its
  // end), and kept (the pointer moved on past them) only when they are
  // complete. A full buffer is written first.
  int emit(unsigned code, unsigned width) {
    if (at_ >= full_) [[unlikely]] {
      const int status = flush();
      if (status != kLzwOk) return status;
    }
    accumulator_ |= static_cast<std::uint64_t>(code) << (64 - width - pending_);
    pending_ += width;
    bits_ += width;
    std::uint32_t top = static_cast<std::uint32_t>(accumulator_ >> 32);
    if constexpr (std::endian::native == std::endian::little) top = __builtin_bswap32(top);
    std::memcpy(at_, &top, sizeof top);
    // 32 when four whole bytes are pending (never more than 45 bits are).
    const unsigned done = pending_ & 32u;
    at_ += done >> 3;
    accumulator_ <<= done;
    pending_ -= done;
    return kLzwOk;
  }

  // Bytes completed since the count was last restarted.
  std::uint32_t bytes_since_restart() const {
    return static_cast<std::uint32_t>((bits_ >> 3) - bytes_at_restart_);
  }
  void restart_count() { bytes_at_restart_ = bits_ >> 3; }

  // The whole bytes pending, then the last byte with the bits still pending,
  // left-aligned (a zero byte when none are), then what the buffer holds.
  int finish() {
    for (;;) {
      const bool last = pending_ < 8;
      int status = put(static_cast<std::uint8_t>(accumulator_ >> 56));
      if (status != kLzwOk) return status;
      if (last) break;
      accumulator_ <<= 8;
      pending_ -= 8;
    }
    return at_ == buffer_ ? kLzwOk : flush();
  }

 private:
  int flush() {
    const int status = writer_.write_block(buffer_, static_cast<std::size_t>(at_ - buffer_));
    at_ = buffer_;
    return status;
  }

  int put(std::uint8_t byte) {
    if (at_ >= full_) {
      const int status = flush();
      if (status != kLzwOk) return status;
    }
    *at_++ = byte;
    return kLzwOk;
  }

  std::uint8_t* buffer_;
  std::uint8_t* full_;
  std::uint8_t* at_;
  LzwWriter& writer_;
  std::uint64_t accumulator_ = 0;
  unsigned pending_ = 0;  // bits waiting at the top of the accumulator, below 32 between codes
  std::uint64_t bits_ = 0;
  std::uint64_t bytes_at_restart_ = 0;
};

}  // namespace

int lzw_compress(LzwCompressWork& work, std::uint64_t input_size, LzwReader& reader, LzwWriter& writer,
                 const LzwOptions& options) {
  RunBuffers buffers(options);
  if (!buffers.ok()) return kLzwNoMemory;
  ByteSource in(buffers.input.get(), buffers.block, input_size, reader);
  CodeWriter codes(buffers.output.get(), buffers.block, writer);
  Dictionary dictionary(work);

  unsigned width = kLzwMinWidth;
  unsigned largest = largest_code(width);
  unsigned next_free = kLzwFirstFreeCode;

  // The reset test works in 32 bits, as the format's compressors always have:
  // it only decides where clear codes go.
  std::uint32_t in_since_reset = 0;
  std::uint32_t checkpoint = kLzwRatioInterval;
  std::uint32_t best_ratio = kLzwStartRatio;

  int status = kLzwOk;
  std::uint8_t first = 0;
  if (in.next(first, status)) {
    // The loop follows the state of the string being matched, so that the
    // branches taken are those of the data: at `single` the string is one
    // byte (its children are in the direct table), in `longer` it is two
    // bytes or more (the hash table). A block's end leaves either state and
    // the next block comes back to the same one.
    unsigned w = first;
    while (in.refill(status)) {
      const std::uint8_t* p = in.cursor();
      const std::uint8_t* const end = in.limit();
      unsigned c = 0;
      if (w >= 256) goto longer;
    single:
      if (p == end) goto block_done;
      c = *p++;
      ++in_since_reset;
      {
        const unsigned code = dictionary.child(w, c);
        if (code == 0) {
          if (next_free <= largest) {
            dictionary.store_child(w, c, next_free);
            ++next_free;
          }
          goto string_done;
        }
        w = code;
      }
    longer:
      for (;;) {
        if (p == end) goto block_done;
        c = *p++;
        ++in_since_reset;
        bool found = false;
        const std::size_t slot = dictionary.find(w, c, found);
        if (!found) {
          if (next_free <= largest) {
            dictionary.store(slot, w, c, next_free);
            ++next_free;
          }
          break;
        }
        w = dictionary.code_at(slot);
      }
    string_done:
      status = codes.emit(w, width);
      if (status != kLzwOk) return status;
      w = c;

      if (next_free <= largest) goto single;
      if (width < kLzwMaxWidth) {
        ++width;
        largest = largest_code(width);
        goto single;
      }
      // The dictionary is full: reset it when compression gets worse.
      if (in_since_reset <= checkpoint) goto single;
      {
        const std::uint32_t ratio = (codes.bytes_since_restart() * 100u) / in_since_reset;
        if (ratio <= best_ratio) {
          best_ratio = ratio;
        } else {
          status = codes.emit(kLzwClearCode, width);
          if (status != kLzwOk) return status;
          width = kLzwMinWidth;
          largest = largest_code(width);
          next_free = kLzwFirstFreeCode;
          in_since_reset = 0;
          codes.restart_count();
          best_ratio = kLzwStartRatio;
          dictionary.reset();
        }
      }
      checkpoint = in_since_reset + kLzwRatioInterval;
      goto single;
    block_done:
      in.take_to(p);
    }
    if (status != kLzwOk) return status;

    status = codes.emit(w, width);
    if (status != kLzwOk) return status;
    // The decompressor, one entry behind, widens at this very moment.
    if (next_free == largest && width < kLzwMaxWidth) ++width;
  } else if (status != kLzwOk) {
    return status;
  }

  for (int i = 0; i < 4; ++i) {
    status = codes.emit(kLzwEndCode, width);
    if (status != kLzwOk) return status;
  }
  return codes.finish();
}

namespace {

// A string's tail to memory, its first byte lowest: sixteen bytes, of which
// the tail's own come first.
inline void store_tail(std::uint8_t* at, std::uint64_t low, std::uint64_t high) {
  if constexpr (std::endian::native == std::endian::big) {
    low = __builtin_bswap64(low);
    high = __builtin_bswap64(high);
  }
  std::memcpy(at, &low, sizeof low);
  std::memcpy(at + 8, &high, sizeof high);
}

// The string (looked up already) at `at`, from its end back to its start;
// up to 15 bytes past its end are overwritten.
inline void write_string(const LzwString* strings, const LzwString& string, std::uint8_t* at) {
  const unsigned length = string.length;
  std::uint8_t* back = at + ((length - 1) & ~15u);
  store_tail(back, string.tail[0], string.tail[1]);
  unsigned ancestor = string.ancestor;
  while (back != at) {
    back -= 16;
    const LzwString& before = strings[ancestor];
    store_tail(back, before.tail[0], before.tail[1]);
    ancestor = before.ancestor;
  }
}

// Enters the string of `previous` with `byte` appended as `code`. Field by
// field, so that each is read back as it was stored.
inline void add_string(LzwString* strings, unsigned code, unsigned previous, unsigned byte) {
  const LzwString& before = strings[previous];
  const std::uint64_t low = before.tail[0];
  const std::uint64_t high = before.tail[1];
  const unsigned length = before.length;
  const unsigned at = length & 15u;  // where the byte goes in the tail; 0: a new tail
  const std::uint64_t shifted = static_cast<std::uint64_t>(byte) << (8 * (at & 7u));
  const bool fresh = at == 0;
  LzwString& next = strings[code];
  next.tail[0] = fresh ? std::uint64_t{byte} : at < 8 ? low | shifted : low;
  next.tail[1] = fresh ? 0 : at >= 8 ? high | shifted : high;
  next.ancestor = fresh ? static_cast<std::uint16_t>(previous) : before.ancestor;
  next.length = static_cast<std::uint16_t>(length + 1);
  next.first = before.first;
}

}  // namespace

int lzw_decompress(LzwDecompressWork& work, std::uint64_t input_size, LzwReader& reader, LzwWriter& writer,
                   const LzwOptions& options) {
  RunBuffers buffers(options);
  if (!buffers.ok()) return kLzwNoMemory;
  ByteSource in(buffers.input.get(), buffers.block, input_size, reader);
  LzwString* const strings = work.strings;
  for (unsigned byte = 0; byte < 256; ++byte) {
    strings[byte] = LzwString{{byte, 0}, 0, 1, static_cast<std::uint8_t>(byte)};
  }

  // Output goes straight into the output buffer; a full buffer is written
  // when the next byte arrives.
  std::uint8_t* const out_begin = buffers.output.get();
  std::uint8_t* const out_end = out_begin + buffers.block;
  std::uint8_t* at = out_begin;

  unsigned width = kLzwMinWidth;
  unsigned largest = largest_code(width);
  unsigned next_free = kLzwFirstFreeCode;
  bool first_code = true;
  unsigned previous = 0;

  // The bits not yet taken, at the top of a 64-bit buffer.
  std::uint64_t bits = 0;
  unsigned valid = 0;

  for (;;) {
    // Keep at least 25 bits ready, as many more as the input buffer holds
    // (a new block is read only when fewer than 25 are left); running out of
    // input before the end code means the stream was cut short.
    if (valid <= 24) {
      const std::uint8_t* p = in.cursor();
      const std::uint8_t* const end = in.limit();
      if (end - p >= 8) {
        // Eight bytes at once; those that do not fit whole leave their
        // leading bits below the valid ones, the same bits the next refill
        // places there again.
        std::uint64_t ahead = 0;
        std::memcpy(&ahead, p, sizeof ahead);
        if constexpr (std::endian::native == std::endian::little) ahead = __builtin_bswap64(ahead);
        bits |= ahead >> valid;
        const unsigned whole = (63 - valid) >> 3;
        p += whole;
        valid += 8 * whole;
      }
      while (valid <= 56 && p != end) {
        bits |= static_cast<std::uint64_t>(*p++) << (56 - valid);
        valid += 8;
      }
      in.take_to(p);
      while (valid <= 24) {
        std::uint8_t byte = 0;
        int status = kLzwOk;
        if (!in.next(byte, status)) return status != kLzwOk ? status : kLzwDamaged;
        bits |= static_cast<std::uint64_t>(byte) << (56 - valid);
        valid += 8;
      }
    }
    const auto code = static_cast<unsigned>(bits >> (64 - width));
    bits <<= width;
    valid -= width;

    if (code < 256 && !first_code) {
      // A single byte: the commonest case after a clear and in poor data.
      if (at == out_end) {
        const int status = writer.write_block(out_begin, buffers.block);
        if (status != kLzwOk) return status;
        at = out_begin;
      }
      *at++ = static_cast<std::uint8_t>(code);
      if (next_free <= largest) {
        add_string(strings, next_free, previous, code);
        ++next_free;
        if (next_free == largest && width < kLzwMaxWidth) {
          ++width;
          largest = largest_code(width);
        }
      }
      previous = code;
      continue;
    }

    if (code == kLzwEndCode) {
      if (at == out_begin) return kLzwOk;
      return writer.write_block(out_begin, static_cast<std::size_t>(at - out_begin));
    }

    if (first_code) {
      // After the start or a clear only a single byte can come.
      if (code > 255) return kLzwDamaged;
      first_code = false;
      if (at == out_end) {
        const int status = writer.write_block(out_begin, buffers.block);
        if (status != kLzwOk) return status;
        at = out_begin;
      }
      *at++ = static_cast<std::uint8_t>(code);
      previous = code;
      continue;
    }

    if (code == kLzwClearCode) {
      first_code = true;
      width = kLzwMinWidth;
      largest = largest_code(width);
      next_free = kLzwFirstFreeCode;
      continue;
    }

    // A code beyond the one being defined cannot come from the compressor.
    if (code > next_free) return kLzwDamaged;

    // The new entry is the previous string and this string's first byte; a
    // code defined by this very step (the previous string again and its own
    // first byte) is entered before it is written.
    if (next_free <= largest) {
      const unsigned first = code == next_free ? strings[previous].first : strings[code].first;
      add_string(strings, next_free, previous, first);
      ++next_free;
      if (next_free == largest && width < kLzwMaxWidth) {
        ++width;
        largest = largest_code(width);
      }
    }
    const LzwString& string = strings[code];

    // Every string is its prefix's and one more byte, so a string has at most
    // 16,127 bytes: straight into the output buffer when it fits there, else
    // built on the stack.
    const std::size_t length = string.length;
    if (length <= static_cast<std::size_t>(out_end - at)) {
      write_string(strings, string, at);
      at += length;
    } else {
      write_string(strings, string, work.stack);
      const std::uint8_t* from = work.stack;
      std::size_t left = length;
      while (left > 0) {
        if (at == out_end) {
          const int status = writer.write_block(out_begin, buffers.block);
          if (status != kLzwOk) return status;
          at = out_begin;
        }
        const std::size_t n = std::min(left, static_cast<std::size_t>(out_end - at));
        std::memcpy(at, from, n);
        at += n;
        from += n;
        left -= n;
      }
    }
    previous = code;
  }
}

int LzwMemoryReader::read_block(std::uint8_t* block, std::size_t capacity, std::size_t& got) {
  const std::size_t remaining = size_ - position_;
  got = remaining < capacity ? remaining : capacity;
  if (got > 0) std::memcpy(block, data_ + position_, got);
  position_ += got;
  return kLzwOk;
}

int LzwVectorWriter::write_block(const std::uint8_t* block, std::size_t count) {
  if (count > limit_ - out_.size()) return kLzwOutputTooLarge;
  out_.insert(out_.end(), block, block + count);
  return kLzwOk;
}

int lzw_compress_buffer(LzwCompressWork& work, const std::uint8_t* data, std::size_t size,
                        std::vector<std::uint8_t>& out) {
  out.clear();
  LzwMemoryReader reader(data, size);
  LzwVectorWriter writer(out);
  return lzw_compress(work, size, reader, writer);
}

int lzw_decompress_buffer(LzwDecompressWork& work, const std::uint8_t* data, std::size_t size,
                          std::vector<std::uint8_t>& out, std::size_t output_limit) {
  out.clear();
  LzwMemoryReader reader(data, size);
  LzwVectorWriter writer(out, output_limit);
  return lzw_decompress(work, size, reader, writer);
}

}  // namespace zam::codec
