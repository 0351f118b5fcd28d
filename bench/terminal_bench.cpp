// The renderer's cost: bytes sent and time for a full repaint of busy screens,
// and for typing one character into a 60-character field over the main menu
// (at the end of the text, and in insert mode at its start, where the rest
// moves right). Busy screens: the CNFZAM10 main menu as the program draws it,
// and the worst case, where every cell has a glyph and colour of its own
// (all 256 characters of the code page, no two neighbours in one attribute).
#include <chrono>
#include <cstdio>
#include <string>

#include "config/main_menu.hpp"
#include "platform/pc.hpp"
#include "platform/terminal/renderer.hpp"
#include "ui/screen_primitives.hpp"

namespace {

using zam::platform::Cell;
using zam::platform::Screen;
using zam::terminal::Renderer;
using Clock = std::chrono::steady_clock;

constexpr int kFieldRow = 22;
constexpr int kFieldCol = 10;
constexpr int kFieldWidth = 60;
constexpr int kRepeats = 2000;
constexpr std::size_t kTargetTypedBytes = 64;

Screen main_menu_screen() {
  zam::platform::reset_screen();
  zam::config::DRAW_MAIN_MENU();
  return zam::platform::screen();
}

// Every cell its own colour: the attribute steps by 37 (odd, so all 256 come
// round) and the glyph by one, so neither repeats next door.
Screen every_cell_different() {
  Screen s;
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      const int n = (r - 1) * 80 + (c - 1);
      s.at(r, c) = Cell{static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n * 37)};
    }
  }
  s.cursor.visible = false;
  return s;
}

void put_field(Screen& s, const std::string& text) {
  for (int i = 0; i < kFieldWidth; ++i) {
    const char ch = i < static_cast<int>(text.size()) ? text[static_cast<std::size_t>(i)] : '_';
    s.at(kFieldRow, kFieldCol + i) = Cell{static_cast<std::uint8_t>(ch), zam::ui::kAttrField};
  }
  s.cursor.visible = true;
  s.cursor.row = kFieldRow;
  s.cursor.col = kFieldCol + static_cast<int>(text.size());
}

template <typename F>
double mean_microseconds(F&& f) {
  const auto start = Clock::now();
  for (int i = 0; i < kRepeats; ++i) f(i);
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / kRepeats;
}

void full_repaint(const char* what, const Screen& screen) {
  std::size_t bytes = 0;
  Renderer full;
  const double us = mean_microseconds([&](int) {
    full.invalidate();
    bytes = full.render(screen).size();
  });
  std::printf("full repaint, %-28s %6zu bytes  %8.2f us\n", what, bytes, us);
}

}  // namespace

int main() {
  const Screen menu = main_menu_screen();
  full_repaint("main menu:", menu);
  full_repaint("every cell different:", every_cell_different());

  const std::string text = "Thirty characters of old text";
  for (const bool at_start : {false, true}) {
    Renderer r;
    Screen before = menu;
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
    std::printf("type one character (%s):      %6zu bytes  %8.2f us", at_start ? "insert " : "at end ", bytes,
                us);
    if (!at_start) {
      std::printf("  (target: at most %zu) %s", kTargetTypedBytes,
                  bytes <= kTargetTypedBytes ? "ok" : "MISSED");
    }
    std::printf("\n");
  }
  return 0;
}
