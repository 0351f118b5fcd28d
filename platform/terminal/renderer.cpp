// The diff renderer (see renderer.hpp).
#include "platform/terminal/renderer.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "platform/cp437.hpp"

namespace zam::terminal {

namespace {

using platform::kScreenCols;
using platform::kScreenRows;

constexpr std::array<int, 8> kAnsiOfDos{0, 4, 2, 6, 1, 5, 3, 7};
// Rewriting up to this many unchanged cells is cheaper than a cursor move.
constexpr int kMaxGapFill = 4;

// Cells are two plain bytes, so rows compare as memory.
static_assert(sizeof(platform::Cell) == 2);

void append_number(std::string& out, int n) {
  char digits[12];
  const auto result = std::to_chars(digits, digits + sizeof digits, n);
  out.append(digits, result.ptr);
}

// The one writer of control sequences: ESC [ prefix p1;p2;... final.
void csi(std::string& out, std::initializer_list<int> params, std::string_view final_bytes,
         std::string_view prefix = {}) {
  out += "\x1b[";
  out += prefix;
  bool first = true;
  for (const int p : params) {
    if (!first) out.push_back(';');
    append_number(out, p);
    first = false;
  }
  out += final_bytes;
}

// Normal colours, cursor home, the whole screen erased.
void clear_screen(std::string& out, bool hide_cursor) {
  csi(out, {0}, "m");
  if (hide_cursor) csi(out, {25}, "l", "?");
  csi(out, {}, "H");
  csi(out, {2}, "J");
}

}  // namespace

void append_sgr(std::string& out, std::uint8_t attribute, platform::BlinkMode blink) {
  const int fg = kAnsiOfDos[attribute & 7] + ((attribute & 8) != 0 ? 90 : 30);
  const bool blink_bit = (attribute & 128) != 0;
  const bool bright_bg = blink_bit && blink == platform::BlinkMode::kBright;
  const int bg = kAnsiOfDos[(attribute >> 4) & 7] + (bright_bg ? 100 : 40);
  if (blink_bit && blink == platform::BlinkMode::kBlink) {
    csi(out, {0, fg, bg, 5}, "m");
  } else {
    csi(out, {0, fg, bg}, "m");
  }
}

std::string sgr_for(std::uint8_t attribute, platform::BlinkMode blink) {
  std::string out;
  append_sgr(out, attribute, blink);
  return out;
}

int cursor_style(int start_line, int stop_line) {
  constexpr int kBlock = 2;
  constexpr int kUnderline = 4;
  const int height = stop_line - start_line + 1;
  // The line editor's insert cursor is a quarter block (3 lines), the masked
  // editor's a full cell; their overwrite shapes are 2 lines and a half block.
  if (height == 3 || height >= 8) return kBlock;
  return kUnderline;
}

void Renderer::set_size(int rows, int columns) {
  if (rows == rows_ && columns == columns_) return;
  rows_ = rows;
  columns_ = columns;
  invalidate();
}

void Renderer::forget_terminal_state() {
  attr_ = -1;
  at_row_ = at_col_ = 0;
  cursor_visible_ = -1;
  cursor_style_ = -1;
}

void Renderer::invalidate() {
  valid_ = false;
  notice_shown_ = false;
  forget_terminal_state();
}

void Renderer::assume_shown(const platform::Screen& screen) {
  shown_ = screen;
  valid_ = true;
  notice_shown_ = false;
  forget_terminal_state();
}

void Renderer::move_to(std::string& out, int row, int column) {
  if (row == at_row_ && column == at_col_) return;
  csi(out, {row, column}, "H");
  at_row_ = row;
  at_col_ = column;
}

void Renderer::set_attr(std::string& out, std::uint8_t attr) {
  if (attr_ == attr) return;
  append_sgr(out, attr, blink_);
  attr_ = attr;
}

void Renderer::set_cursor_visible(std::string& out, bool visible) {
  if (cursor_visible_ == (visible ? 1 : 0)) return;
  csi(out, {25}, visible ? "h" : "l", "?");
  cursor_visible_ = visible ? 1 : 0;
}

std::string Renderer::render(const platform::Screen& screen) {
  std::string out;
  if (too_small()) {
    if (!notice_shown_) draw_notice(out);
  } else {
    draw_cells(out, screen);
    valid_ = true;
    place_cursor(out, screen.cursor);
  }
  shown_ = screen;
  return out;
}

void Renderer::draw_notice(std::string& out) {
  clear_screen(out, true);
  std::string notice = "Please enlarge the terminal to 80 x 25 (now ";
  append_number(notice, columns_);
  notice += " x ";
  append_number(notice, rows_);
  notice += ")";
  // Autowrap is off: a terminal narrower than the notice gets it in pieces,
  // one a row, instead of its end written over its last column.
  const std::size_t width = static_cast<std::size_t>(std::max(columns_, 1));
  int row = 1;
  for (std::size_t at = 0; at < notice.size() && row <= std::max(rows_, 1); at += width, ++row) {
    if (row > 1) csi(out, {row, 1}, "H");
    out += notice.substr(at, width);
  }
  notice_shown_ = true;
  valid_ = false;  // what the screen showed is gone: a full repaint follows
  forget_terminal_state();
  cursor_visible_ = 0;
}

void Renderer::draw_cells(std::string& out, const platform::Screen& screen) {
  const bool full = !valid_;
  if (full) {
    clear_screen(out, false);
    attr_ = -1;
    at_row_ = 1;
    at_col_ = 1;
  }
  bool drawing = false;
  for (int r = 1; r <= kScreenRows; ++r) {
    if (!full && row_unchanged(screen, r)) continue;
    for (int c = 1; c <= kScreenCols; ++c) {
      const platform::Cell& cell = screen.at(r, c);
      if (!full && cell == shown_.at(r, c)) continue;
      if (!drawing) set_cursor_visible(out, false);  // no cursor flying over the cells being drawn
      drawing = true;
      fill_gap_to(out, screen, r, c);
      move_to(out, r, c);
      set_attr(out, cell.attr);
      platform::append_cp437_as_utf8(out, cell.ch);
      // With autowrap off the cursor stays on column 80 after writing there.
      if (c < kScreenCols) {
        at_col_ = c + 1;
      } else {
        at_row_ = at_col_ = 0;
      }
    }
  }
}

bool Renderer::row_unchanged(const platform::Screen& screen, int row) const {
  return std::memcmp(&screen.at(row, 1), &shown_.at(row, 1), sizeof(platform::Cell) * kScreenCols) == 0;
}

void Renderer::fill_gap_to(std::string& out, const platform::Screen& screen, int row, int column) {
  if (at_row_ != row || at_col_ >= column || column - at_col_ > kMaxGapFill) return;
  for (int g = at_col_; g < column; ++g) {
    if (screen.at(row, g).attr != attr_) return;
  }
  for (int g = at_col_; g < column; ++g) platform::append_cp437_as_utf8(out, screen.at(row, g).ch);
  at_col_ = column;
}

void Renderer::place_cursor(std::string& out, const platform::Cursor& cursor) {
  if (!cursor.visible) {
    set_cursor_visible(out, false);
    return;
  }
  move_to(out, cursor.row, cursor.col);
  const int style = cursor_style(cursor.start_line, cursor.stop_line);
  if (style != cursor_style_) {
    csi(out, {style}, " q");
    cursor_style_ = style;
  }
  set_cursor_visible(out, true);
}

}  // namespace zam::terminal
