// The LZW compressor and decompressor over readers and writers.
#include "codec/lzw_core.hpp"

#include <algorithm>
#include <cstring>

namespace zam::codec {
namespace {

// Bytes in through the 4,096-byte input buffer, stopping at the size given.
class ByteSource {
 public:
  ByteSource(std::uint8_t* buffer, std::uint64_t size, LzwReader& reader)
      : buffer_(buffer), size_(size), reader_(reader) {}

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
    const std::size_t want = remaining < kLzwBlockSize ? static_cast<std::size_t>(remaining) : kLzwBlockSize;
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
  std::uint64_t size_;
  LzwReader& reader_;
  std::uint64_t taken_ = 0;  // bytes handed over by the reader
  std::size_t fill_ = 0;
  std::size_t position_ = 0;
};

// Bytes out through the 4,096-byte output buffer; a full buffer is written
// when the next byte arrives, the rest at the end.
class ByteSink {
 public:
  ByteSink(std::uint8_t* buffer, LzwWriter& writer) : buffer_(buffer), writer_(writer) {}

  int put(std::uint8_t byte) {
    if (fill_ == kLzwBlockSize) {
      const int status = writer_.write_block(buffer_, fill_);
      if (status != kLzwOk) return status;
      fill_ = 0;
    }
    buffer_[fill_++] = byte;
    return kLzwOk;
  }

  int put(const std::uint8_t* bytes, std::size_t count) {
    while (count > 0) {
      if (fill_ == kLzwBlockSize) {
        const int status = writer_.write_block(buffer_, fill_);
        if (status != kLzwOk) return status;
        fill_ = 0;
      }
      const std::size_t room = kLzwBlockSize - fill_;
      const std::size_t n = count < room ? count : room;
      std::memcpy(buffer_ + fill_, bytes, n);
      fill_ += n;
      bytes += n;
      count -= n;
    }
    return kLzwOk;
  }

  // Room for `count` more bytes without writing the buffer out: where to put
  // them (they count as put), or nullptr when they do not fit.
  std::uint8_t* reserve(std::size_t count) {
    if (count > kLzwBlockSize - fill_) return nullptr;
    std::uint8_t* at = buffer_ + fill_;
    fill_ += count;
    return at;
  }

  int finish() {
    if (fill_ == 0) return kLzwOk;
    const int status = writer_.write_block(buffer_, fill_);
    fill_ = 0;
    return status;
  }

 private:
  std::uint8_t* buffer_;
  LzwWriter& writer_;
  std::size_t fill_ = 0;
};

constexpr unsigned largest_code(unsigned width) { return (1u << width) - 1; }

// The compressor's dictionary (see LzwCompressWork): (prefix, byte) -> code.
class Dictionary {
 public:
  explicit Dictionary(std::uint64_t* slots) : slots_(slots) { wipe(); }

  // The slot of the pair: where it is, or the empty slot where it would go.
  // `found` tells which. The table is never more than half full and the
  // probe step is odd, so the probe visits every slot and an empty one ends it.
  std::size_t find(unsigned prefix, unsigned byte, bool& found) const {
    const std::uint64_t key = tag(prefix, byte);
    std::size_t slot = hash(prefix, byte);
    const std::size_t step = ((static_cast<std::size_t>(key) * 0x9E3779B97F4A7C15ull) >> (64 - kLzwDictionaryBits)) | 1;
    for (;;) {
      const std::uint64_t held = slots_[slot] >> kCodeBits;
      if (held == key) {
        found = true;
        return slot;
      }
      if ((held >> kKeyBits) != generation_) {
        found = false;
        return slot;
      }
      slot = (slot + step) & kMask;
    }
  }

  unsigned code_at(std::size_t slot) const { return static_cast<unsigned>(slots_[slot] & kCodeMask); }

  void store(std::size_t slot, unsigned prefix, unsigned byte, unsigned code) {
    slots_[slot] = tag(prefix, byte) << kCodeBits | code;
  }

  // Empties the dictionary: a new generation makes every slot an empty one.
  void reset() {
    if (++generation_ > kLastGeneration) wipe();
  }

 private:
  static constexpr unsigned kCodeBits = 16;
  static constexpr std::uint64_t kCodeMask = (std::uint64_t{1} << kCodeBits) - 1;
  static constexpr unsigned kKeyBits = 22;  // byte << 14 | prefix
  static constexpr std::uint64_t kLastGeneration = (std::uint64_t{1} << (64 - kCodeBits - kKeyBits)) - 1;
  static constexpr std::size_t kMask = kLzwDictionarySlots - 1;
  static_assert(kLzwDictionarySlots >= 2 * kLzwMaxStrings, "the dictionary stays at most half full");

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

  // Whatever the work area held, generation 0 marks no slot of ours.
  void wipe() {
    std::memset(static_cast<void*>(slots_), 0, sizeof(std::uint64_t) * kLzwDictionarySlots);
    generation_ = 1;
  }

  std::uint64_t* slots_;
  std::uint64_t generation_ = 1;
};

// Codes out, most significant bit first. Bits gather in a 64-bit accumulator
// and leave it four bytes at a time; the count of whole bytes they make up
// is what the reset test measures.
class CodeWriter {
 public:
  explicit CodeWriter(ByteSink& out) : out_(out) {}

  int emit(unsigned code, unsigned width) {
    accumulator_ |= static_cast<std::uint64_t>(code) << (64 - width - pending_);
    pending_ += width;
    bits_ += width;
    if (pending_ < 32) return kLzwOk;
    if (std::uint8_t* at = out_.reserve(4)) {
      at[0] = static_cast<std::uint8_t>(accumulator_ >> 56);
      at[1] = static_cast<std::uint8_t>(accumulator_ >> 48);
      at[2] = static_cast<std::uint8_t>(accumulator_ >> 40);
      at[3] = static_cast<std::uint8_t>(accumulator_ >> 32);
      accumulator_ <<= 32;
      pending_ -= 32;
      return kLzwOk;
    }
    return drain(8);
  }

  // Bytes completed since the count was last restarted.
  std::uint32_t bytes_since_restart() const {
    return static_cast<std::uint32_t>((bits_ >> 3) - bytes_at_restart_);
  }
  void restart_count() { bytes_at_restart_ = bits_ >> 3; }

  // The whole bytes pending, then the last byte with the bits still pending,
  // left-aligned (a zero byte when none are).
  int finish() {
    const int status = drain(8);
    if (status != kLzwOk) return status;
    return out_.put(static_cast<std::uint8_t>(accumulator_ >> 56));
  }

 private:
  // Writes whole bytes while at least `least` bits are pending.
  int drain(unsigned least) {
    while (pending_ >= least) {
      const int status = out_.put(static_cast<std::uint8_t>(accumulator_ >> 56));
      if (status != kLzwOk) return status;
      accumulator_ <<= 8;
      pending_ -= 8;
    }
    return kLzwOk;
  }

  ByteSink& out_;
  std::uint64_t accumulator_ = 0;
  unsigned pending_ = 0;  // bits waiting at the top of the accumulator, below 32 between codes
  std::uint64_t bits_ = 0;
  std::uint64_t bytes_at_restart_ = 0;
};

}  // namespace

int lzw_compress(LzwCompressWork& work, std::uint64_t input_size, LzwReader& reader, LzwWriter& writer) {
  ByteSource in(work.input, input_size, reader);
  ByteSink out(work.output, writer);
  CodeWriter codes(out);
  Dictionary dictionary(work.slots);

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
    unsigned w = first;
    while (in.refill(status)) {
      const std::uint8_t* p = in.cursor();
      const std::uint8_t* const end = in.limit();
      while (p != end) {
        const unsigned c = *p++;
        ++in_since_reset;

        bool found = false;
        const std::size_t slot = dictionary.find(w, c, found);
        if (found) {
          w = dictionary.code_at(slot);
          continue;
        }

        if (next_free <= largest) {
          dictionary.store(slot, w, c, next_free);
          ++next_free;
        }
        status = codes.emit(w, width);
        if (status != kLzwOk) return status;
        w = c;

        if (next_free <= largest) continue;
        if (width < kLzwMaxWidth) {
          ++width;
          largest = largest_code(width);
          continue;
        }
        // The dictionary is full: reset it when compression gets worse.
        if (in_since_reset <= checkpoint) continue;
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
        checkpoint = in_since_reset + kLzwRatioInterval;
      }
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
  status = codes.finish();
  if (status != kLzwOk) return status;
  return out.finish();
}

int lzw_decompress(LzwDecompressWork& work, std::uint64_t input_size, LzwReader& reader, LzwWriter& writer) {
  ByteSource in(work.input, input_size, reader);
  ByteSink out(work.output, writer);

  unsigned width = kLzwMinWidth;
  unsigned largest = largest_code(width);
  unsigned next_free = kLzwFirstFreeCode;
  bool first_code = true;
  unsigned previous = 0;
  unsigned previous_length = 0;
  std::uint8_t previous_first = 0;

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
      const int status = out.put(static_cast<std::uint8_t>(code));
      if (status != kLzwOk) return status;
      if (next_free <= largest) {
        work.entries[next_free] = LzwEntry{static_cast<std::uint16_t>(previous), static_cast<std::uint8_t>(code)};
        work.length[next_free] = static_cast<std::uint16_t>(previous_length + 1);
        ++next_free;
        if (next_free == largest && width < kLzwMaxWidth) {
          ++width;
          largest = largest_code(width);
        }
      }
      previous = code;
      previous_length = 1;
      previous_first = static_cast<std::uint8_t>(code);
      continue;
    }

    if (code == kLzwEndCode) return out.finish();

    if (first_code) {
      // After the start or a clear only a single byte can come.
      if (code > 255) return kLzwDamaged;
      first_code = false;
      const int status = out.put(static_cast<std::uint8_t>(code));
      if (status != kLzwOk) return status;
      previous = code;
      previous_length = 1;
      previous_first = static_cast<std::uint8_t>(code);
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

    // The string is written from its last byte down to its first: straight
    // into the output buffer when it fits there, else built on the stack.
    // Every entry's prefix is an earlier code, so each walk ends at a byte
    // after at most 16,125 steps.
    const bool defined_now = code == next_free;  // the string being defined by this very code
    const unsigned length = defined_now ? previous_length + 1 : work.length[code];
    std::uint8_t* at = out.reserve(length);
    const bool on_stack = at == nullptr;
    if (on_stack) at = work.stack + (LzwDecompressWork::kStackSize - length);
    std::uint8_t* back = at + length;
    unsigned current = code;
    if (defined_now) {
      *--back = previous_first;
      current = previous;
    }
    while (current > 255) {
      const LzwEntry entry = work.entries[current];
      *--back = entry.byte;
      current = entry.prefix;
    }
    const auto first = static_cast<std::uint8_t>(current);
    *--back = first;
    if (on_stack) {
      const int status = out.put(at, length);
      if (status != kLzwOk) return status;
    }

    if (next_free <= largest) {
      work.entries[next_free] = LzwEntry{static_cast<std::uint16_t>(previous), first};
      work.length[next_free] = static_cast<std::uint16_t>(previous_length + 1);
      ++next_free;
      if (next_free == largest && width < kLzwMaxWidth) {
        ++width;
        largest = largest_code(width);
      }
    }
    previous = code;
    previous_length = length;
    previous_first = first;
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
