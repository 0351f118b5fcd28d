// The compressor: the sequential loop of the DATA.LZW rules, which hands the
// stretches where the dictionary is frozen to the parallel rounds when it has
// threads to share them with.
#include <cstdint>

#include "codec/lzw_core.hpp"
#include "codec/lzw_dictionary.hpp"
#include "codec/lzw_frozen_compress.hpp"
#include "codec/lzw_io.hpp"

namespace zam::codec {

using detail::ByteSource;
using detail::CodeWriter;
using detail::Dictionary;
using detail::FrozenCompressor;
using detail::largest_code;
using detail::RatioState;
using detail::RunBuffers;

int lzw_compress(LzwCompressWork& work, std::uint64_t input_size, LzwReader& reader, LzwWriter& writer,
                 const LzwOptions& options) {
  const unsigned threads = detail::thread_count(options.threads);
  const std::size_t chunk = options.chunk_size != 0 ? options.chunk_size : kLzwChunkSize;
  const std::size_t input_block = options.block_size != 0 ? options.block_size
                                  : threads > 1           ? kLzwRoundChunks * chunk
                                                          : kLzwBlockSize;
  // The input is read a block at a time except where a round is due (the
  // dictionary frozen and tested, no back-off running): only a round has a
  // use for a wide window, and the wide buffer is obtained only then.
  const bool narrow_reads = threads > 1 && options.block_size == 0;
  RunBuffers buffers(input_block, options.block_size != 0 ? options.block_size : kLzwBlockSize, input_size,
                     narrow_reads ? kLzwBlockSize : 0);
  if (!buffers.ok()) return kLzwNoMemory;
  ByteSource in(buffers, input_size, reader);
  CodeWriter codes(buffers.output.get(), buffers.output_block, writer);
  Dictionary dictionary(work);
  FrozenCompressor frozen(threads, chunk, buffers.input_block, options.stats);

  unsigned width = kLzwMinWidth;
  unsigned largest = largest_code(width);
  unsigned next_free = kLzwFirstFreeCode;

  // The reset test works in 32 bits, as the format's compressors always have:
  // it only decides where clear codes go.
  std::uint32_t in_since_reset = 0;
  std::uint32_t checkpoint = kLzwRatioInterval;
  std::uint32_t best_ratio = kLzwStartRatio;
  bool tested = false;  // the full dictionary has passed a reset test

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
      dictionary.prefetch_child(c, *p);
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
        // Should the string end at this byte, the next one starts with it
        // and the byte after it: that pair's child is known now, and by the
        // time the loop has found out (a mispredicted branch later) it is
        // in the first-level cache.
        dictionary.prefetch_child(c, *p);
        std::size_t slot = 0;
        const unsigned code = dictionary.find(w, c, slot);
        if (code == 0) {
          if (next_free <= largest) {
            dictionary.store(slot, w, c, next_free);
            ++next_free;
          }
          break;
        }
        w = code;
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
      if (in_since_reset > checkpoint) {
        const std::uint32_t ratio = (codes.bytes_since_restart() * 100u) / in_since_reset;
        if (ratio <= best_ratio) {
          best_ratio = ratio;
          tested = true;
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
          frozen.dictionary_reset(in.buffer_offset() + static_cast<std::uint64_t>(p - in.buffer()));
          if (narrow_reads) in.read_up_to(kLzwBlockSize);
          tested = false;
        }
        checkpoint = in_since_reset + kLzwRatioInterval;
        if (next_free <= largest) goto single;
      }
      // Still full: the rest of the buffer can be shared out among threads,
      // once the dictionary has passed a reset test (on data that does not
      // compress, the first test after filling resets it).
      if (tested) {
        const std::uint8_t* const window = in.buffer();
        const std::size_t start = static_cast<std::size_t>(p - 1 - window);
        const std::size_t window_end = static_cast<std::size_t>(end - window);
        if (narrow_reads) in.read_up_to(frozen.due(in.buffer_offset() + start) ? input_block : kLzwBlockSize);
        if (frozen.worthwhile(in.buffer_offset(), start, window_end)) {
          RatioState ratio{in_since_reset, checkpoint, best_ratio};
          std::size_t resume = start;
          bool cleared = false;
          status = frozen.round(dictionary, window, in.buffer_offset(), start, window_end, codes, ratio,
                                resume, cleared);
          if (status != kLzwOk) return status;
          in_since_reset = ratio.in_since_reset;
          checkpoint = ratio.checkpoint;
          best_ratio = ratio.best_ratio;
          if (cleared) {
            width = kLzwMinWidth;
            largest = largest_code(width);
            next_free = kLzwFirstFreeCode;
            dictionary.reset();
            frozen.dictionary_reset(in.buffer_offset() + resume);
            if (narrow_reads) in.read_up_to(kLzwBlockSize);
            tested = false;
          }
          w = window[resume];
          p = window + resume + 1;
        }
      }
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

}  // namespace zam::codec
