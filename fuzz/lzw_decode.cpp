// Fuzz target for the DATA.LZW decoder: any bytes must decode to a result
// (success or damaged data), never crash, overrun or run away, and the same
// result on several threads; and any bytes compressed must decode to
// themselves, and compress to the same stream on several threads.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "codec/lzw_core.hpp"

namespace {

using zam::codec::kLzwDamaged;
using zam::codec::kLzwOk;
using zam::codec::kLzwOutputTooLarge;

// A code stream can expand about 9,000 times (a 14-bit code for a string of
// 16,127 bytes); past this the run is cut off, which is no fault.
constexpr std::size_t kOutputLimit = 64u << 20;

struct Work {
  zam::codec::LzwCompressWork compress;
  zam::codec::LzwDecompressWork decompress;
};

Work& work() {
  static const std::unique_ptr<Work> area = std::make_unique<Work>();
  return *area;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Work& w = work();
  std::vector<std::uint8_t> out;

  const int status = zam::codec::lzw_decompress_buffer(w.decompress, data, size, out, kOutputLimit);
  if (status != kLzwOk && status != kLzwDamaged && status != kLzwOutputTooLarge) std::abort();

  // Small chunks, so that inputs of a few kilobytes reach the parallel rounds.
  zam::codec::LzwOptions threads;
  threads.threads = 3;
  threads.chunk_size = 1024;
  std::vector<std::uint8_t> shared;
  {
    zam::codec::LzwMemoryReader reader(data, size);
    zam::codec::LzwVectorWriter writer(shared, kOutputLimit);
    // What a failed run has written so far depends on its block sizes; only its status must agree.
    if (zam::codec::lzw_decompress(w.decompress, size, reader, writer, threads) != status) std::abort();
    if (status == kLzwOk && shared != out) std::abort();
  }

  std::vector<std::uint8_t> stream;
  if (zam::codec::lzw_compress_buffer(w.compress, data, size, stream) != kLzwOk) std::abort();
  {
    zam::codec::LzwMemoryReader reader(data, size);
    zam::codec::LzwVectorWriter writer(shared);
    shared.clear();
    if (zam::codec::lzw_compress(w.compress, size, reader, writer, threads) != kLzwOk || shared != stream)
      std::abort();
  }
  if (zam::codec::lzw_decompress_buffer(w.decompress, stream.data(), stream.size(), out) != kLzwOk)
    std::abort();
  if (out.size() != size || (size > 0 && std::memcmp(out.data(), data, size) != 0)) std::abort();
  return 0;
}
