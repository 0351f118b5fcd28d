// Throughput of the DATA.LZW codec inside one process: compress and
// decompress, in memory and file to file, for a DATA.FIL-like record file,
// zeros, random bytes, text and random bytes by turns (every 100 KB and
// every 300 KB: the dictionary freezes and is reset by turns) and
// near-identical records (long strings), each on one thread and on the
// default number (and on two), with the ratio to one: threads must never
// cost time.
// The comparison with compress(1) as whole processes (wall time, peak
// memory) is scripts/bench-codec.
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
  double alone[2] = {0, 0};
  // One thread, two (one helper: the sharing that pays least) and the
  // default.
  for (const unsigned threads : {1u, 2u, zam::codec::lzw_threads()}) {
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
    if (threads == 1) {
      alone[0] = compress;
      alone[1] = decompress;
    }
    std::printf(
        "%-14s %8zu -> %8zu bytes (%5.1f%%)  memory, %u thread%s: compress %7.1f MB/s  decompress %7.1f "
        "MB/s\n",
        name, input.size(), stream.size(),
        100.0 * static_cast<double>(stream.size()) / static_cast<double>(input.size()), threads,
        threads == 1 ? " " : "s", mb_per_second(input.size(), compress),
        mb_per_second(input.size(), decompress));
    if (threads > 1) {
      std::printf("%-14s %44s time with threads / one thread: compress %.2f  decompress %.2f\n", "", "",
                  compress / alone[0], decompress / alone[1]);
    }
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

// Lines of decimal numbers counting up, as seq(1) writes them.
Bytes numbers_text(std::size_t size) {
  Bytes out;
  out.reserve(size + 16);
  for (unsigned n = 1; out.size() < size; ++n) {
    const std::string line = std::to_string(n) + "\n";
    out.insert(out.end(), line.begin(), line.end());
  }
  out.resize(size);
  return out;
}

// `first` and `second` by turns of `turn` bytes, first's first.
Bytes by_turns(const Bytes& first, const Bytes& second, std::size_t turn) {
  Bytes out(first.size());
  for (std::size_t at = 0; at < out.size(); ++at) out[at] = (at / turn) % 2 == 0 ? second[at] : first[at];
  return out;
}

// Records of 128 bytes that differ only in a counter stepping every seven.
Bytes near_identical_records(std::size_t size) {
  std::string record = "10042   SMITH HARDWARE                  123 MAIN STREET";
  record.resize(126, ' ');
  record += "\r\n";
  Bytes out;
  out.reserve(size + record.size());
  for (std::size_t n = 0; out.size() < size; ++n) {
    std::size_t counter = n / 7;
    for (std::size_t digit = 86; digit-- > 80; counter /= 10)
      record[digit] = static_cast<char>('0' + counter % 10);
    out.insert(out.end(), record.begin(), record.end());
  }
  out.resize(size);
  return out;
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
  const Bytes text = numbers_text(kSize);
  measure("mix 100 KB", by_turns(text, noise, 100000), scratch);
  measure("mix 300 KB", by_turns(text, noise, 300000), scratch);
  measure("near-identical", near_identical_records(kSize), scratch);
  std::error_code ec;
  std::filesystem::remove_all(scratch, ec);
  return 0;
}
