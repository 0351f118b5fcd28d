// A terminal narrower than the enlarge notice: autowrap is off, so a notice
// written as one line would have its end written over and over the last
// column ("(now 40 x )"). It comes in pieces that each fit a row.
#include <gtest/gtest.h>

#include <string>

#include "platform/pc.hpp"
#include "platform/terminal/renderer.hpp"

namespace zam::terminal {
namespace {

// What the notice looks like after the renderer's bytes: the text between the
// cursor moves, joined.
std::string notice_text(const std::string& bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\x1b') {
      ++i;
      if (i < bytes.size() && bytes[i] == '[') {
        while (i + 1 < bytes.size() && !(bytes[i + 1] >= '@' && bytes[i + 1] <= '~')) ++i;
        ++i;
      }
      continue;
    }
    text += bytes[i];
  }
  return text;
}

TEST(RobustnessSmallTerminal, NoticeFitsEveryRowOfANarrowTerminal) {
  struct Case {
    int rows;
    int columns;
  };
  const Case cases[] = {{10, 50}, {24, 20}, {5, 12}, {20, 70}};
  for (const Case& c : cases) {
    Renderer renderer;
    renderer.set_size(c.rows, c.columns);
    platform::Screen screen;
    const std::string bytes = renderer.render(screen);
    const std::string expected = "Please enlarge the terminal to 80 x 25 (now " + std::to_string(c.columns) +
                                 " x " + std::to_string(c.rows) + ")";
    EXPECT_EQ(notice_text(bytes), expected) << c.columns << " x " << c.rows;
    // Each piece starts at column 1 of its own row and is no wider than the terminal.
    std::size_t piece_start = bytes.find("\x1b[2J") + 4;
    for (int row = 2;; ++row) {
      const std::string move = "\x1b[" + std::to_string(row) + ";1H";
      const std::size_t next = bytes.find(move, piece_start);
      const std::size_t end = next == std::string::npos ? bytes.size() : next;
      EXPECT_LE(end - piece_start, static_cast<std::size_t>(c.columns)) << c.columns << " x " << c.rows;
      if (next == std::string::npos) break;
      piece_start = next + move.size();
    }
  }
}

}  // namespace
}  // namespace zam::terminal
