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

  // True with the next byte; false at end of data (status 0) or on a failed
  // read (status set).
  bool next(std::uint8_t& byte, int& status) {
    if (position_ < fill_) {
      byte = buffer_[position_++];
      return true;
    }
    return refill(byte, status);
  }

 private:
  bool refill(std::uint8_t& byte, int& status) {
    status = kLzwOk;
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
    position_ = 1;
    byte = buffer_[0];
    return true;
  }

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

// Empties the dictionary; a slot's prefix and byte count only while it has a code.
void clear_slots(LzwCompressWork& work) {
  for (LzwSlot& slot : work.slots) slot.code = kLzwEmptySlot;
}

}  // namespace

int lzw_compress(LzwCompressWork& work, std::uint64_t input_size, LzwReader& reader, LzwWriter& writer) {
  ByteSource in(work.input, input_size, reader);
  ByteSink out(work.output, writer);

  clear_slots(work);
  unsigned width = kLzwMinWidth;
  unsigned largest = largest_code(width);
  unsigned next_free = kLzwFirstFreeCode;

  // The reset test works in 32 bits, as the format's compressors always have:
  // it only decides where clear codes go.
  std::uint32_t in_since_reset = 0;
  std::uint32_t out_since_reset = 0;
  std::uint32_t checkpoint = kLzwRatioInterval;
  std::uint32_t best_ratio = kLzwStartRatio;

  std::uint32_t accumulator = 0;
  unsigned pending = 0;  // bits waiting at the top of the accumulator, 0..7 between codes

  auto emit = [&](unsigned code) -> int {
    accumulator |= static_cast<std::uint32_t>(code) << (32 - width - pending);
    pending += width;
    while (pending >= 8) {
      const int status = out.put(static_cast<std::uint8_t>(accumulator >> 24));
      if (status != kLzwOk) return status;
      accumulator <<= 8;
      pending -= 8;
      ++out_since_reset;
    }
    return kLzwOk;
  };

  int status = kLzwOk;
  std::uint8_t byte = 0;
  if (in.next(byte, status)) {
    unsigned w = byte;
    for (;;) {
      std::uint8_t c = 0;
      if (!in.next(c, status)) break;
      ++in_since_reset;

      // Look the pair (w, c) up; the probe ends on its slot or on the empty
      // slot where it would go.
      int slot = static_cast<int>((static_cast<unsigned>(c) << 6) ^ w);
      const int step = slot == 0 ? 1 : static_cast<int>(kLzwHashSlots) - slot;
      bool found = false;
      while (work.slots[slot].code != kLzwEmptySlot) {
        if (work.slots[slot].prefix == w && work.slots[slot].byte == c) {
          found = true;
          break;
        }
        slot -= step;
        if (slot < 0) slot += static_cast<int>(kLzwHashSlots);
      }
      if (found) {
        w = work.slots[slot].code;
        continue;
      }

      if (next_free <= largest) {
        work.slots[slot] = LzwSlot{static_cast<std::uint16_t>(next_free), static_cast<std::uint16_t>(w), c};
        ++next_free;
      }
      status = emit(w);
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
      const std::uint32_t ratio = (out_since_reset * 100u) / in_since_reset;
      if (ratio <= best_ratio) {
        best_ratio = ratio;
      } else {
        status = emit(kLzwClearCode);
        if (status != kLzwOk) return status;
        width = kLzwMinWidth;
        largest = largest_code(width);
        next_free = kLzwFirstFreeCode;
        in_since_reset = 0;
        out_since_reset = 0;
        best_ratio = kLzwStartRatio;
        clear_slots(work);
      }
      checkpoint = in_since_reset + kLzwRatioInterval;
    }
    if (status != kLzwOk) return status;

    status = emit(w);
    if (status != kLzwOk) return status;
    // The decompressor, one entry behind, widens at this very moment.
    if (next_free == largest && width < kLzwMaxWidth) ++width;
  } else if (status != kLzwOk) {
    return status;
  }

  for (int i = 0; i < 4; ++i) {
    status = emit(kLzwEndCode);
    if (status != kLzwOk) return status;
  }
  // The last byte holds the bits still pending (a zero byte when none are).
  status = out.put(static_cast<std::uint8_t>(accumulator >> 24));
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
  std::uint8_t previous_first = 0;

  std::uint32_t bits = 0;
  unsigned valid = 0;

  for (;;) {
    // Keep at least 25 bits ready; running out of input before the end code
    // means the stream was cut short.
    while (valid <= 24) {
      std::uint8_t byte = 0;
      int status = kLzwOk;
      if (!in.next(byte, status)) return status != kLzwOk ? status : kLzwDamaged;
      bits |= static_cast<std::uint32_t>(byte) << (24 - valid);
      valid += 8;
    }
    const unsigned code = bits >> (32 - width);
    bits <<= width;
    valid -= width;

    if (code == kLzwEndCode) return out.finish();

    if (first_code) {
      // After the start or a clear only a single byte can come.
      if (code > 255) return kLzwDamaged;
      first_code = false;
      const int status = out.put(static_cast<std::uint8_t>(code));
      if (status != kLzwOk) return status;
      previous = code;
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

    // Build the string from its last byte down to its first.
    std::size_t top = LzwDecompressWork::kStackSize;
    unsigned current = code;
    if (code == next_free) {
      work.stack[--top] = previous_first;
      current = previous;
    }
    unsigned steps = 0;
    while (current > 255) {
      if (++steps > kLzwMaxPrefixSteps) return kLzwDamaged;
      work.stack[--top] = work.suffix[current];
      current = work.prefix[current];
    }
    const auto first = static_cast<std::uint8_t>(current);
    work.stack[--top] = first;
    const int status = out.put(work.stack + top, LzwDecompressWork::kStackSize - top);
    if (status != kLzwOk) return status;

    if (next_free <= largest) {
      work.prefix[next_free] = static_cast<std::uint16_t>(previous);
      work.suffix[next_free] = first;
      ++next_free;
      if (next_free == largest && width < kLzwMaxWidth) {
        ++width;
        largest = largest_code(width);
      }
    }
    previous = code;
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
