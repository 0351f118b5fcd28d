// Throughput of the DATA.LZW codec inside one process: compress and
// decompress, in memory and file to file, for a DATA.FIL-like record file,
// zeros and random bytes. The comparison with compress(1) as whole processes
// (wall time, peak memory) is scripts/bench-codec.
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "codec/lzw_core.hpp"
#include "codec/lzw_file.hpp"
#include "tests/codec/lzw_test_support.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kSize = 4u << 20;  // 4 MB
constexpr int kRepeats = 5;

template <typename F>
double best_seconds(F&& run) {
  double best = 1e9;
  for (int i = 0; i < kRepeats; ++i) {
    const auto start = Clock::now();
    run();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (seconds < best) best = seconds;
  }
  return best;
}

double mb_per_second(std::size_t bytes, double seconds) {
  return static_cast<double>(bytes) / 1e6 / seconds;
}

void measure(const char* name, const Bytes& input, const std::string& scratch) {
  auto compress_work = std::make_unique<zam::codec::LzwCompressWork>();
  auto decompress_work = std::make_unique<zam::codec::LzwDecompressWork>();
  Bytes stream;
  Bytes back;
  int status = 0;
  for (const unsigned threads : {1u, zam::codec::lzw_threads()}) {
    zam::codec::LzwOptions options;
    options.threads = threads;
    const double compress = best_seconds([&] {
      stream.clear();
      zam::codec::LzwMemoryReader reader(input.data(), input.size());
      zam::codec::LzwVectorWriter writer(stream);
      status |= zam::codec::lzw_compress(*compress_work, input.size(), reader, writer, options);
    });
    const double decompress = best_seconds([&] {
      back.clear();
      zam::codec::LzwMemoryReader reader(stream.data(), stream.size());
      zam::codec::LzwVectorWriter writer(back);
      status |= zam::codec::lzw_decompress(*decompress_work, stream.size(), reader, writer, options);
    });
    if (status != 0 || back != input) {
      std::fprintf(stderr, "%s: round trip failed\n", name);
      std::exit(1);
    }
    std::printf(
        "%-14s %8zu -> %8zu bytes (%5.1f%%)  memory, %u thread%s: compress %7.1f MB/s  decompress %7.1f "
        "MB/s\n",
        name, input.size(), stream.size(),
        100.0 * static_cast<double>(stream.size()) / static_cast<double>(input.size()), threads,
        threads == 1 ? " " : "s", mb_per_second(input.size(), compress),
        mb_per_second(input.size(), decompress));
    if (threads == zam::codec::lzw_threads()) break;
  }

  const std::string plain = scratch + "/DATA.FIL";
  const std::string packed = scratch + "/DATA.LZW";
  const std::string restored = scratch + "/DATA.TMP";
  {
    std::ofstream out(plain, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(input.size()));
  }
  const double file_compress = best_seconds([&] {
    int s = 0;
    zam::codec::lzw_compress_path(plain, packed, s);
    status |= s;
  });
  const double file_decompress = best_seconds([&] {
    int s = 0;
    zam::codec::lzw_decompress_path(packed, restored, s);
    status |= s;
  });
  if (status != 0) {
    std::fprintf(stderr, "%s: file round trip failed\n", name);
    std::exit(1);
  }
  std::printf("%-14s %44s file, %u threads: compress %7.1f MB/s  decompress %7.1f MB/s  (with fsync)\n", "",
              "", zam::codec::lzw_threads(), mb_per_second(input.size(), file_compress),
              mb_per_second(input.size(), file_decompress));
}

}  // namespace

int main() {
  char pattern[] = "/tmp/zam-codec-bench-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string scratch = pattern;
  std::printf("LZW codec, best of %d runs, 4 MB inputs (MB = 10^6 bytes of uncompressed data)\n", kRepeats);
  measure("DATA.FIL-like", zam::codec::testing::record_file(kSize, 1), scratch);
  measure("zeros", Bytes(kSize, 0), scratch);
  std::mt19937 generator(2);
  Bytes noise(kSize);
  for (auto& b : noise) b = static_cast<std::uint8_t>(generator());
  measure("random", noise, scratch);
  std::error_code ec;
  std::filesystem::remove_all(scratch, ec);
  return 0;
}
