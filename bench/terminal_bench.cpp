// The renderer's cost: bytes sent and time for a full repaint of a busy
// screen, and for typing one character into a 67-character field (at the end
// of the text, and in insert mode at its start, where the rest moves right).
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/pc.hpp"
#include "platform/terminal/renderer.hpp"

namespace {

using zam::platform::Cell;
using zam::platform::Screen;
using zam::terminal::Renderer;
using Clock = std::chrono::steady_clock;

constexpr int kFieldRow = 12;
constexpr int kFieldCol = 7;
constexpr int kFieldWidth = 67;
constexpr int kRepeats = 2000;

// A configuration screen: frame, labels, fields and a footer in several colours.
Screen busy_screen() {
  Screen s;
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      const bool frame = r == 1 || r == 24 || c == 1 || c == 80;
      const auto ch = static_cast<std::uint8_t>(frame ? 0xCD : 'A' + (r * 7 + c) % 26);
      const auto attr = static_cast<std::uint8_t>(r == 25 ? 112 : frame ? 63 : (c < 40 ? 15 : 14) | 16);
      s.at(r, c) = Cell{ch, attr};
    }
  }
  return s;
}

void put_field(Screen& s, const std::string& text) {
  for (int i = 0; i < kFieldWidth; ++i) {
    const char ch = i < static_cast<int>(text.size()) ? text[static_cast<std::size_t>(i)] : '-';
    s.at(kFieldRow, kFieldCol + i) = Cell{static_cast<std::uint8_t>(ch), 14};
  }
  s.cursor.row = kFieldRow;
  s.cursor.col = kFieldCol + static_cast<int>(text.size());
}

template <typename F>
double mean_microseconds(F&& f) {
  const auto start = Clock::now();
  for (int i = 0; i < kRepeats; ++i) f(i);
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / kRepeats;
}

}  // namespace

int main() {
  const Screen screen = busy_screen();
  std::size_t full_bytes = 0;
  Renderer full;
  const double full_us = mean_microseconds([&](int) {
    full.invalidate();
    full_bytes = full.render(screen).size();
  });
  std::printf("full repaint:                 %6zu bytes  %8.2f us\n", full_bytes, full_us);

  const std::string text = "Thirty characters of old text";
  for (const bool at_start : {false, true}) {
    Renderer r;
    Screen before = screen;
    put_field(before, text);
    Screen after = before;
    put_field(after, at_start ? "X" + text : text + "X");
    if (at_start) after.cursor.col = kFieldCol + 1;
    r.render(before);
    std::size_t bytes = 0;
    const double us = mean_microseconds([&](int i) {
      const std::string out = r.render(i % 2 == 0 ? after : before);
      if (i == 0) bytes = out.size();
    });
    std::printf("type one character (%s): %6zu bytes  %8.2f us\n", at_start ? "insert " : "at end ", bytes, us);
  }
  return 0;
}
