// A few threads that run the same task on different parts of the work, the
// calling thread among them. Internal to the codec.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "codec/lzw_core.hpp"

namespace zam::codec::detail {

class Team {
 public:
  using Task = void (*)(void* context, unsigned part);

  // Starts up to `helpers` threads; as many as the system grants.
  explicit Team(unsigned helpers);
  ~Team();
  Team(const Team&) = delete;
  Team& operator=(const Team&) = delete;

  // The calling thread and the helpers.
  unsigned size() const { return static_cast<unsigned>(helpers_.size()) + 1; }

  // Runs task(context, part) for every part below `parts` (at most size()),
  // part 0 on the calling thread; returns when all have ended. When part 0
  // throws, the exception leaves only after the other parts have ended too
  // (the task tells them to stop early), so no helper is still at work on
  // whatever the caller releases as it unwinds.
  void run(unsigned parts, Task task, void* context);

 private:
  void serve(unsigned part);
  void wait_for_helpers();

  std::mutex mutex_;
  std::condition_variable start_;
  std::condition_variable done_;
  std::vector<std::thread> helpers_;
  std::uint64_t generation_ = 0;
  unsigned parts_ = 0;
  unsigned pending_ = 0;
  Task task_ = nullptr;
  void* context_ = nullptr;
  bool stopping_ = false;
};

// The threads a run may use: `asked`, at least one and at most
// kLzwMaxThreads.
constexpr unsigned thread_count(unsigned asked) {
  return asked < 1 ? 1 : asked > kLzwMaxThreads ? kLzwMaxThreads : asked;
}

// A team of `threads` threads in all, the caller's among them: null when it
// cannot be had or fewer than two threads would run (the caller then works
// alone).
std::unique_ptr<Team> start_team(unsigned threads);

}  // namespace zam::codec::detail
