// A few threads that run the same task on different parts of the work, the
// calling thread among them. Internal to the codec.
#pragma once

#include <condition_variable>
#include <cstddef>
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

  // Runs task(context, part) once for every part below `parts`, part 0 on
  // the calling thread, the others on whichever thread takes them first:
  // the calling thread takes those left when its own is done, so a run
  // never waits for a helper to be woken. Returns when every part has ended.
  // When part 0 throws, the parts not begun are dropped and the exception
  // leaves only after those begun have ended (the task tells them to stop
  // early), so no helper is still at work on whatever the caller releases
  // as it unwinds.
  void run(unsigned parts, Task task, void* context);

 private:
  void serve();
  // The end of a run on the calling thread: the parts no helper has begun
  // (run here, or dropped), then those begun are awaited.
  void finish(bool run_rest);

  std::mutex mutex_;
  std::condition_variable start_;
  std::condition_variable done_;
  std::vector<std::thread> helpers_;
  std::uint64_t generation_ = 0;
  unsigned parts_ = 0;
  unsigned next_ = 0;     // the next part no thread has taken
  unsigned pending_ = 0;  // parts helpers have begun and not ended
  Task task_ = nullptr;
  void* context_ = nullptr;
  bool stopping_ = false;
};

// What threads write side by side is kept this far apart, so that no two
// share a cache line.
inline constexpr std::size_t kCacheLine = 64;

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
