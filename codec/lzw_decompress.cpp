// The decompressor.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

#include "codec/lzw_core.hpp"
#include "codec/lzw_frozen_decompress.hpp"
#include "codec/lzw_io.hpp"
#include "codec/lzw_strings.hpp"

namespace zam::codec {

using detail::add_string;
using detail::ByteSource;
using detail::FrozenDecompressor;
using detail::largest_code;
using detail::RunBuffers;
using detail::write_string;

int lzw_decompress(LzwDecompressWork& work, std::uint64_t input_size, LzwReader& reader, LzwWriter& writer,
                   const LzwOptions& options) {
  const unsigned threads = detail::thread_count(options.threads);
  const std::size_t chunk = options.chunk_size != 0 ? options.chunk_size : kLzwChunkSize;
  FrozenDecompressor frozen(threads, chunk, options.stats, options.keep_rounds);
  const std::size_t block = options.block_size != 0 ? options.block_size
                            : frozen.enabled()      ? threads * chunk
                                                    : kLzwBlockSize;
  // The input is read a block at a time except while rounds run: only they
  // have a use for a wide window, which is obtained only then.
  const bool narrow_reads = frozen.enabled() && options.block_size == 0;
  RunBuffers buffers(block, options.block_size != 0 ? options.block_size : kLzwBlockSize, input_size,
                     narrow_reads ? kLzwBlockSize : 0);
  if (!buffers.ok()) return kLzwNoMemory;
  ByteSource in(buffers, input_size, reader);
  LzwString* const strings = work.strings;
  for (unsigned byte = 0; byte < 256; ++byte) {
    strings[byte] = LzwString{{byte, 0}, 0, 1, static_cast<std::uint8_t>(byte)};
  }

  // Output goes straight into the output buffer; a full buffer is written
  // when the next byte arrives.
  std::uint8_t* const out_begin = buffers.output.get();
  std::uint8_t* const out_end = out_begin + buffers.output_block;
  std::uint8_t* at = out_begin;
  std::uint64_t flushed = 0;  // bytes handed to the writer

  unsigned width = kLzwMinWidth;
  unsigned largest = largest_code(width);
  unsigned next_free = kLzwFirstFreeCode;
  bool first_code = true;
  unsigned previous = 0;

  // The bits not yet taken, at the top of a 64-bit buffer.
  std::uint64_t bits = 0;
  unsigned valid = 0;
  // Codes to take before the loop next looks at whether a round can run:
  // counted down at every code, so that the look stays out of the way of
  // the loop (with one thread, never).
  constexpr std::size_t kNoMoreRounds = std::numeric_limits<std::size_t>::max() / 2;
  std::size_t gate = frozen.enabled() ? 1 : kNoMoreRounds;
  bool settled = false;                               // the wait after the dictionary filled has begun
  std::uint64_t rounds_from = frozen.start_output();  // the output before which the loop is alone

  for (;;) {
    // With the dictionary full at 14 bits (only then is the next free code
    // past the largest), the codes in the buffer can be shared out.
    if (--gate == 0) [[unlikely]] {
      const std::uint8_t* const buffer = in.buffer();
      const std::uint64_t read_bits = static_cast<std::uint64_t>(in.cursor() - buffer) * 8;
      gate = 1;
      if (first_code) {
        // A clear was just read: the next code is a single byte.
      } else if (next_free <= largest) {
        // Each code adds at most one entry: the dictionary is not full
        // before this many more.
        gate = kLzwMaxCode + 1 - next_free;
      } else if (!settled) {
        // The first codes of a full dictionary go one by one.
        settled = true;
        gate = frozen.settle_codes();
        rounds_from = std::max(frozen.start_output(),
                               flushed + static_cast<std::uint64_t>(at - out_begin) + frozen.settle_output());
      } else if (input_size != kLzwSizeUnknown &&
                 input_size - (in.buffer_offset() + static_cast<std::uint64_t>(in.cursor() - buffer)) <
                     frozen.least_input()) {
        // Too little input is left for rounds to win back starting the
        // threads: the loop finishes alone.
        gate = kNoMoreRounds;
        if (narrow_reads) in.read_up_to(kLzwBlockSize);
      } else if (flushed + static_cast<std::uint64_t>(at - out_begin) < rounds_from) {
        gate = frozen.retry_codes();
      } else if (read_bits >= valid) {
        // The output so far goes first; the round's follows it.
        if (at != out_begin) {
          const int status = writer.write_block(out_begin, static_cast<std::size_t>(at - out_begin));
          if (status != kLzwOk) return status;
          flushed += static_cast<std::uint64_t>(at - out_begin);
          at = out_begin;
        }
        const std::uint64_t first_bit = read_bits - valid;
        // Rounds from here on: the next blocks fill the whole buffer.
        if (narrow_reads) in.read_up_to(block);
        std::size_t written = 0;
        unsigned last = previous;
        frozen.round_begins(flushed);
        const std::size_t taken = frozen.round(strings, buffer, static_cast<std::size_t>(in.limit() - buffer),
                                               first_bit, written, last);
        if (taken == 0) {
          frozen.round_done(0, flushed);
          gate = frozen.retry_codes();
        } else {
          const int status = writer.write_block(frozen.output(), written);
          if (status != kLzwOk) return status;
          flushed += written;
          const std::size_t wait = frozen.round_done(written, flushed);
          if (wait > 0) {
            gate = wait;
            if (narrow_reads) in.read_up_to(kLzwBlockSize);
          }
          // Go on from the code after the last one taken.
          previous = last;
          const std::uint64_t bit = first_bit + std::uint64_t{kLzwMaxWidth} * taken;
          const std::uint8_t* p = buffer + (bit >> 3);
          bits = 0;
          valid = 0;
          if ((bit & 7) != 0) {
            bits = (static_cast<std::uint64_t>(*p++) << 56) << (bit & 7);
            valid = 8 - static_cast<unsigned>(bit & 7);
          }
          in.take_to(p);
        }
      }
    }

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
        const int status = writer.write_block(out_begin, buffers.output_block);
        if (status != kLzwOk) return status;
        flushed += buffers.output_block;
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
        const int status = writer.write_block(out_begin, buffers.output_block);
        if (status != kLzwOk) return status;
        flushed += buffers.output_block;
        at = out_begin;
      }
      *at++ = static_cast<std::uint8_t>(code);
      previous = code;
      continue;
    }

    if (code == kLzwClearCode) {
      settled = false;
      if (narrow_reads) in.read_up_to(kLzwBlockSize);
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
          const int status = writer.write_block(out_begin, buffers.output_block);
          if (status != kLzwOk) return status;
          flushed += buffers.output_block;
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

}  // namespace zam::codec
