/*
 * Hands the numbered parts of one task to helper threads and the calling thread through a shared
 * counter. A run publishes its task under the mutex and wakes the helpers; they and the caller
 * draw parts until the counter reaches the part count, then the caller waits for those still
 * running on helpers. One set of run fields serves the team, so runs must not overlap.
 */
#include "codec/lzw_team.hpp"

#include <exception>

namespace zam::codec::detail {

Team::Team(unsigned helpers) {
  try {
    helpers_.reserve(helpers);
    for (unsigned i = 0; i < helpers; ++i) helpers_.emplace_back(&Team::serve, this);
  } catch (const std::exception&) {
    // Fewer threads than asked: the work is shared among those there are.
  }
}

Team::~Team() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  start_.notify_all();
  for (std::thread& helper : helpers_) helper.join();
}

void Team::run(unsigned parts, Task task, void* context) {
  if (parts == 0) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    parts_ = parts;
    // Part 0 is never drawn from the counter: the caller runs it directly below.
    next_ = 1;
    pending_ = 0;
    task_ = task;
    context_ = context;
    ++generation_;
  }
  if (parts > 1) start_.notify_all();
  try {
    task(context, 0);
  } catch (...) {
    finish(false);
    throw;
  }
  finish(true);
}

void Team::finish(bool run_rest) {
  for (;;) {
    unsigned part = 0;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      if (!run_rest) next_ = parts_;
      if (next_ >= parts_) break;
      part = next_++;
    }
    task_(context_, part);
  }
  std::unique_lock<std::mutex> lock(mutex_);
  // No part can start any more, and drawing one raises pending_ under the same lock, so zero means
  // every helper's part has ended.
  done_.wait(lock, [this] { return pending_ == 0; });
}

void Team::serve() {
  std::uint64_t seen = 0;
  for (;;) {
    Task task = nullptr;
    void* context = nullptr;
    unsigned part = 0;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      start_.wait(lock, [&] { return stopping_ || generation_ != seen; });
      if (stopping_) return;
      if (next_ >= parts_) {
        // Marked seen only here: after a part, the helper comes back for another of the same run.
        seen = generation_;  // nothing left of this run
        continue;
      }
      part = next_++;
      ++pending_;
      task = task_;
      context = context_;
    }
    task(context, part);
    bool last = false;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      last = --pending_ == 0;
    }
    if (last) done_.notify_one();
  }
}

std::unique_ptr<Team> start_team(unsigned threads) {
  if (threads < 2) return nullptr;
  std::unique_ptr<Team> team;
  try {
    team = std::make_unique<Team>(threads - 1);
  } catch (...) {
    return nullptr;
  }
  if (team->size() < 2) return nullptr;
  return team;
}

}  // namespace zam::codec::detail
