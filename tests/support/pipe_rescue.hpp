// A guard for tests that hand a named pipe to code that must not wait on it:
// if the code under test blocks opening the pipe for reading, a helper thread
// opens its other end after a few seconds, so the test fails (rescued() is
// true) instead of hanging for ever.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace zam::testing {

class PipeRescue {
 public:
  explicit PipeRescue(std::string pipe) : pipe_(std::move(pipe)), thread_([this] { watch(); }) {}
  ~PipeRescue() { finish(); }
  PipeRescue(const PipeRescue&) = delete;
  PipeRescue& operator=(const PipeRescue&) = delete;

  // Ends the watch; true when the pipe had to be opened to free the test.
  bool rescued() {
    finish();
    return rescued_;
  }

 private:
  void watch() {
    std::unique_lock lock(mutex_);
    if (done_.wait_for(lock, std::chrono::seconds(5), [this] { return finished_; })) return;
    rescued_ = true;
    lock.unlock();
    const int fd = ::open(pipe_.c_str(), O_WRONLY);
    if (fd >= 0) ::close(fd);
  }
  void finish() {
    {
      std::lock_guard lock(mutex_);
      finished_ = true;
    }
    done_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  std::string pipe_;
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  bool rescued_ = false;
  std::thread thread_;
};

}  // namespace zam::testing
