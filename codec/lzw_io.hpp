// The codec's block input and its code output, shared by the sequential
// loops and the parallel rounds. Internal to the codec.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "codec/lzw_core.hpp"

namespace zam::codec::detail {

constexpr unsigned largest_code(unsigned width) {
  return (1u << width) - 1;
}

// Room past the end of an output buffer: the compressor stores four bytes at
// a time, the decompressor sixteen (see LzwDecompressWork).
inline constexpr std::size_t kBufferSlack = 16;

// The block buffers of a run, obtained at its start: the input's no larger
// than the input, when its size is known. A wide input buffer may begin
// narrow (`narrow` bytes) and be widened when a round first wants it: where
// no round runs, the wide one would cost its mapping and nothing else.
struct RunBuffers {
  RunBuffers(std::size_t input_capacity, std::size_t output_capacity, std::uint64_t input_size,
             std::size_t narrow = 0)
      : input_block(input_size < input_capacity ? (input_size == 0 ? 1 : static_cast<std::size_t>(input_size))
                                                : input_capacity),
        input_room(narrow != 0 && narrow < input_block ? narrow : input_block),
        output_block(output_capacity) {
    input = input_buffer(input_room);
    output.reset(new (std::nothrow) std::uint8_t[output_block + kBufferSlack]);
  }
  bool ok() const { return input != nullptr && output != nullptr; }

  // The input buffer at its full size, its bytes dropped; false (and the
  // buffer as it was) without the memory.
  bool widen() {
    if (input_room == input_block) return true;
    std::unique_ptr<std::uint8_t[]> wide = input_buffer(input_block);
    if (!wide) return false;
    input = std::move(wide);
    input_room = input_block;
    return true;
  }

  std::size_t input_block;  // the input buffer's full size
  std::size_t input_room;   // its size now
  std::size_t output_block;
  std::unique_ptr<std::uint8_t[]> input;
  std::unique_ptr<std::uint8_t[]> output;

 private:
  // One byte past the end, zero, that the loops may look at (never use);
  // the rest is left untouched, so pages no read reaches cost nothing.
  static std::unique_ptr<std::uint8_t[]> input_buffer(std::size_t size) {
    std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[size + 1]);
    if (buffer) buffer[size] = 0;
    return buffer;
  }
};

// Bytes in through the input buffer, stopping at the size given.
class ByteSource {
 public:
  ByteSource(RunBuffers& buffers, std::uint64_t size, LzwReader& reader)
      : buffers_(buffers),
        buffer_(buffers.input.get()),
        read_size_(buffers.input_room),
        size_(size),
        reader_(reader) {}

  // How much one refill asks for: the whole buffer (the default), or less
  // while the caller has no use for a wide window; filling 2 MiB a time
  // costs cache that a loop on one thread never wins back.
  // Asking for more than the buffer holds widens it at the next refill.
  void read_up_to(std::size_t bytes) {
    const std::size_t most = buffers_.input_block;
    read_size_ = bytes == 0 ? 1 : bytes < most ? bytes : most;
  }

  // The bytes of the buffer not taken yet; the loops take them in place.
  const std::uint8_t* cursor() const { return buffer_ + position_; }
  const std::uint8_t* limit() const { return buffer_ + fill_; }
  // The buffer and the place in the whole input of its first byte.
  const std::uint8_t* buffer() const { return buffer_; }
  std::uint64_t buffer_offset() const { return taken_ - fill_; }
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
    // The buffer holds nothing still wanted: it can be swapped for a wider.
    if (read_size_ > buffers_.input_room && buffers_.widen()) buffer_ = buffers_.input.get();
    const std::size_t room = read_size_ < buffers_.input_room ? read_size_ : buffers_.input_room;
    const std::uint64_t remaining = size_ - taken_;
    const std::size_t want = remaining < room ? static_cast<std::size_t>(remaining) : room;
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
    buffer_[got] = 0;  // the byte past the data, that the loops may look at
    position_ = 0;
    return true;
  }

 private:
  RunBuffers& buffers_;
  std::uint8_t* buffer_;
  std::size_t read_size_;
  std::uint64_t size_;
  LzwReader& reader_;
  std::uint64_t taken_ = 0;  // bytes handed over by the reader
  std::size_t fill_ = 0;
  std::size_t position_ = 0;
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

}  // namespace zam::codec::detail
