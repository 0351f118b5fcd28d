// The codec's thread team: a run ends only when every part has ended, also
// when the calling thread's part throws.
#include "codec/lzw_team.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace zam::codec::detail {
namespace {

struct Parts {
  std::atomic<unsigned> ended{0};
  bool throw_in_first = false;
};

void slow_part(void* context, unsigned part) {
  auto& parts = *static_cast<Parts*>(context);
  if (part == 0 && parts.throw_in_first) throw std::runtime_error("part 0");
  if (part != 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  parts.ended.fetch_add(1);
}

TEST(LzwTeam, ARunWaitsForEveryPartEvenWhenTheCallersPartThrows) {
  const std::unique_ptr<Team> team = start_team(4);
  if (!team) GTEST_SKIP() << "no threads to be had";
  const unsigned helpers = team->size() - 1;
  Parts parts;
  team->run(team->size(), &slow_part, &parts);
  EXPECT_EQ(parts.ended.load(), team->size());

  Parts failing;
  failing.throw_in_first = true;
  EXPECT_THROW(team->run(team->size(), &slow_part, &failing), std::runtime_error);
  EXPECT_EQ(failing.ended.load(), helpers) << "the exception left before the helpers had ended";

  // The team serves the next run as before.
  Parts again;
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
