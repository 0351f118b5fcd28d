// The terminal backend's keyboard side on a pseudo-terminal of this process:
// bytes typed on the other side, keys taken with poll_key, what the backend
// writes read back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/host_config.hpp"
#include "platform/keys.hpp"
#include "platform/pc.hpp"
#include "platform/terminal/terminal_backend.hpp"

namespace zam::terminal {
namespace {

using Clock = std::chrono::steady_clock;
using platform::Key;
namespace keys = platform::keys;

class TerminalInput : public ::testing::Test {
 protected:
  void SetUp() override { config.sound = platform::SoundMode::kOff; }
  void TearDown() override {
    if (terminal) terminal->shutdown();
    if (slave >= 0) ::close(slave);
    if (master >= 0) ::close(master);
    platform::reload_host_config();
  }

  void start(int rows = platform::kScreenRows, int columns = platform::kScreenCols) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
    platform::set_host_config(config);
    terminal = std::make_unique<TerminalBackend>(slave, slave);
    ASSERT_EQ(terminal->start(), 0);
  }

  // Types bytes on the terminal and waits (to a deadline) until the backend's
  // side can read them all.
  void type(const std::string& bytes) {
    ASSERT_EQ(::write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    int waiting = 0;
    while (::ioctl(slave, FIONREAD, &waiting) == 0 && waiting < static_cast<int>(bytes.size())) {
      ASSERT_LT(Clock::now(), deadline) << "the typed bytes never arrived";
      ::poll(nullptr, 0, 1);
    }
  }

  // Keys the backend gives while it is polled for the given time.
  std::vector<Key> poll_for(std::chrono::milliseconds span) {
    std::vector<Key> got;
    const auto until = Clock::now() + span;
    do {
      Key key;
      while (terminal->poll_key(key)) got.push_back(key);
      ::poll(nullptr, 0, 1);
    } while (Clock::now() < until);
    return got;
  }

  // What the backend wrote, read until done() holds or the time is up.
  bool output_until(const std::function<bool(const std::string&)>& done,
                    std::chrono::milliseconds within = std::chrono::seconds(5)) {
    const auto deadline = Clock::now() + within;
    while (!done(output)) {
      if (Clock::now() > deadline) return false;
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, 20) > 0) {
        char buffer[4096];
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n > 0) output.append(buffer, static_cast<std::size_t>(n));
      }
    }
    return true;
  }

  platform::HostConfig config;
  int master = -1;
  int slave = -1;
  std::unique_ptr<TerminalBackend> terminal;
  std::string output;
};

// Over a slow link an arrow key can come in pieces; with a longer lone-Esc
// delay the pieces still make the arrow.
TEST_F(TerminalInput, TheLoneEscDelayOfTheConfigurationIsUsed) {
  config.esc_delay_ms = 2000;
  start();
  type("\x1b");
  EXPECT_TRUE(poll_for(std::chrono::milliseconds(150)).empty()) << "Esc taken before the delay was over";
  type("[A");
  EXPECT_EQ(poll_for(std::chrono::milliseconds(50)), std::vector<Key>{keys::kUp});

  type("\x1b");
  const auto start_wait = Clock::now();
  std::vector<Key> got;
  while (got.empty() && Clock::now() - start_wait < std::chrono::seconds(5)) {
    got = poll_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(got, std::vector<Key>{keys::kEsc});
  EXPECT_GE(Clock::now() - start_wait, std::chrono::milliseconds(2000));
}

// A paste of a full screen of text fits the keyboard buffer; past that keys
// are refused with the PC's beep instead of vanishing without a sound.
TEST_F(TerminalInput, TypeAheadHoldsAScreenfulAndBeepsWhenFull) {
  config.sound = platform::SoundMode::kBell;
  start();
  const std::size_t screenful = platform::kScreenRows * platform::kScreenCols;
  const auto beep = [](const std::string& out) { return out.find('\a') != std::string::npos; };
  type(std::string(screenful, 'a'));
  EXPECT_EQ(poll_for(std::chrono::milliseconds(0)).size(), screenful);
  EXPECT_FALSE(output_until(beep, std::chrono::milliseconds(100))) << "a beep with room in the buffer";

  type(std::string(screenful + 50, 'b'));
  const std::vector<Key> got = poll_for(std::chrono::milliseconds(0));
  EXPECT_EQ(got.size(), screenful);
  EXPECT_TRUE(output_until(beep)) << "no beep for the refused keys";
}

// Keys typed while the enlarge notice hides the screen wait until the screen
// can be seen again, instead of acting on a screen nobody sees.
TEST_F(TerminalInput, KeysWaitWhileTheTerminalIsTooSmall) {
  start(20, 60);
  type("x");
  EXPECT_TRUE(poll_for(std::chrono::milliseconds(30)).empty());

  winsize size{};
  size.ws_row = platform::kScreenRows;
  size.ws_col = platform::kScreenCols;
  ASSERT_EQ(::ioctl(master, TIOCSWINSZ, &size), 0);
  ASSERT_EQ(::kill(::getpid(), SIGWINCH), 0);
  EXPECT_EQ(poll_for(std::chrono::milliseconds(30)), (std::vector<Key>{{'x', 45}}));
}

// A flood of input that never pauses (a stuck key repeating, a program
// writing into the terminal) is taken in pieces: each poll comes back while
// the flood goes on. The flood gives up by itself after 10 s, so a poll that
// waited for its end fails the test instead of hanging it.
TEST_F(TerminalInput, AFloodOfInputNeverHoldsAPollUp) {
  start();
  ASSERT_EQ(::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK), 0);
  std::atomic<bool> stop{false};
  std::atomic<bool> gave_up{false};
  std::thread flood([&] {
    const std::string chunk(4096, 'a');
    const auto until = Clock::now() + std::chrono::seconds(10);
    while (!stop) {
      if (Clock::now() > until) {
        gave_up = true;
        return;
      }
      if (::write(master, chunk.data(), chunk.size()) < 0 && errno != EAGAIN && errno != EINTR) return;
    }
  });
  ::poll(nullptr, 0, 100);
  std::size_t keys = 0;
  for (int i = 0; i < 50; ++i) {
    Key key;
    if (terminal->poll_key(key)) ++keys;
  }
  stop = true;
  flood.join();
  EXPECT_FALSE(gave_up) << "a poll waited for the flood to end";
  EXPECT_GT(keys, 0u);
}

}  // namespace
}  // namespace zam::terminal
