// The codec's thread team: every part of a run is run once, and a run ends
// only when every part begun has ended, also when the calling thread's part
// throws.
#include "codec/lzw_team.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace zam::codec::detail {
namespace {

struct Parts {
  explicit Parts(unsigned count) : runs(count) {}
  std::vector<std::atomic<unsigned>> runs;
  std::atomic<unsigned> begun{0};
  std::atomic<unsigned> ended{0};
  bool throw_in_first = false;
};

void slow_part(void* context, unsigned part) {
  auto& parts = *static_cast<Parts*>(context);
  if (part == 0 && parts.throw_in_first) {
    // Throws once a helper is at work (or after a while, should none wake).
    for (int i = 0; i < 2000 && parts.begun.load() == 0; ++i)
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    throw std::runtime_error("part 0");
  }
  parts.begun.fetch_add(1);
  parts.runs[part].fetch_add(1);
  if (part != 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  parts.ended.fetch_add(1);
}

TEST(LzwTeam, EveryPartRunsOnceAndARunEndsWithTheLastOfThem) {
  const std::unique_ptr<Team> team = start_team(4);
  if (!team) GTEST_SKIP() << "no threads to be had";
  for (int round = 0; round < 3; ++round) {
    Parts parts(team->size());
    team->run(team->size(), &slow_part, &parts);
    EXPECT_EQ(parts.ended.load(), team->size());
    for (unsigned k = 0; k < team->size(); ++k) EXPECT_EQ(parts.runs[k].load(), 1u) << "part " << k;
  }
}

TEST(LzwTeam, AThrowingCallersPartLeavesOnlyOnceTheHelpersAtWorkHaveEnded) {
  const std::unique_ptr<Team> team = start_team(4);
  if (!team) GTEST_SKIP() << "no threads to be had";
  Parts failing(team->size());
  failing.throw_in_first = true;
  EXPECT_THROW(team->run(team->size(), &slow_part, &failing), std::runtime_error);
  EXPECT_GT(failing.begun.load(), 0u);
  EXPECT_EQ(failing.ended.load(), failing.begun.load()) << "the exception left before the helpers had ended";

  // The team serves the next run as before.
  Parts again(team->size());
  team->run(team->size(), &slow_part, &again);
  EXPECT_EQ(again.ended.load(), team->size());
}

TEST(LzwTeam, ThreadCountsAreKeptBetweenOneAndTheMost) {
  EXPECT_EQ(thread_count(0), 1u);
  EXPECT_EQ(thread_count(1), 1u);
  EXPECT_EQ(thread_count(7), 7u);
  EXPECT_EQ(thread_count(kLzwMaxThreads), kLzwMaxThreads);
  EXPECT_EQ(thread_count(kLzwMaxThreads + 1), kLzwMaxThreads);
  EXPECT_EQ(start_team(1), nullptr);
}

}  // namespace
}  // namespace zam::codec::detail
