// The benchmarks' timing of a piece of work: a few rounds, each after its
// preparation, the best and the mean printed with the throughput.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace zam::bench {

// Runs prepare then work (which returns true when it did its job) for each
// round and prints "what  best .. ms  mean .. ms  .. MB/s", or FAILED at the
// first round whose work failed. label_width pads the label.
template <typename Prepare, typename Work>
void measure_rounds(const char* what, int label_width, std::uint64_t bytes, Prepare prepare, Work work) {
  using Clock = std::chrono::steady_clock;
  constexpr int kRounds = 3;
  std::vector<double> seconds;
  for (int r = 0; r < kRounds; ++r) {
    prepare();
    const auto start = Clock::now();
    if (!work()) {
      std::printf("%-*s FAILED\n", label_width, what);
      return;
    }
    seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
  }
  double mean = 0;
  for (const double s : seconds) mean += s;
  mean /= kRounds;
  const double best = *std::min_element(seconds.begin(), seconds.end());
  std::printf("%-*s best %8.1f ms  mean %8.1f ms  %7.1f MB/s\n", label_width, what, best * 1e3, mean * 1e3,
              static_cast<double>(bytes) / 1e6 / best);
}

}  // namespace zam::bench
