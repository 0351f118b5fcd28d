// The diff renderer (see renderer.hpp).
#include "platform/terminal/renderer.hpp"

#include <algorithm>
#include <array>
#include <charconv>

#include "platform/cp437.hpp"

namespace zam::terminal {

namespace {

using platform::kScreenCols;
using platform::kScreenRows;

constexpr std::array<int, 8> kAnsiOfDos{0, 4, 2, 6, 1, 5, 3, 7};
// Rewriting up to this many unchanged cells is cheaper than a cursor move.
constexpr int kMaxGapFill = 4;

void append_number(std::string& out, int n) {
  char digits[12];
  const auto result = std::to_chars(digits, digits + sizeof digits, n);
  out.append(digits, result.ptr);
}

}  // namespace

std::string sgr_for(std::uint8_t attribute, platform::BlinkMode blink) {
  const int fg = kAnsiOfDos[attribute & 7] + ((attribute & 8) != 0 ? 90 : 30);
  const bool blink_bit = (attribute & 128) != 0;
  const bool bright_bg = blink_bit && blink == platform::BlinkMode::kBright;
  const int bg = kAnsiOfDos[(attribute >> 4) & 7] + (bright_bg ? 100 : 40);
  std::string out = "\x1b[0;";
  append_number(out, fg);
  out.push_back(';');
  append_number(out, bg);
  if (blink_bit && blink == platform::BlinkMode::kBlink) out += ";5";
  out.push_back('m');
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

void Renderer::invalidate() {
  valid_ = false;
  notice_shown_ = false;
  attr_ = -1;
  at_row_ = at_col_ = 0;
  cursor_visible_ = -1;
  cursor_style_ = -1;
}

void Renderer::assume_shown(const platform::Screen& screen) {
  shown_ = screen;
  valid_ = true;
  notice_shown_ = false;
  attr_ = -1;
  at_row_ = at_col_ = 0;
  cursor_visible_ = -1;
  cursor_style_ = -1;
}

void Renderer::move_to(std::string& out, int row, int column) {
  if (row == at_row_ && column == at_col_) return;
  out += "\x1b[";
  append_number(out, row);
  out.push_back(';');
  append_number(out, column);
  out.push_back('H');
  at_row_ = row;
  at_col_ = column;
}

void Renderer::set_attr(std::string& out, std::uint8_t attr) {
  if (attr_ == attr) return;
  out += sgr_for(attr, blink_);
  attr_ = attr;
}

std::string Renderer::render(const platform::Screen& screen) {
  std::string out;
  if (too_small()) {
    if (!notice_shown_) {
      out += "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
      std::string notice = "Please enlarge the terminal to 80 x 25 (now ";
      append_number(notice, columns_);
      notice += " x ";
      append_number(notice, rows_);
      notice += ")";
      // Autowrap is off: a terminal narrower than the notice gets it in
      // pieces, one a row, instead of its end written over its last column.
      const std::size_t width = static_cast<std::size_t>(std::max(columns_, 1));
      int row = 1;
      for (std::size_t at = 0; at < notice.size() && row <= std::max(rows_, 1); at += width, ++row) {
        if (row > 1) {
          out += "\x1b[";
          append_number(out, row);
          out += ";1H";
        }
        out += notice.substr(at, width);
      }
      notice_shown_ = true;
      valid_ = false;
      attr_ = -1;
      at_row_ = at_col_ = 0;
      cursor_visible_ = 0;
    }
    shown_ = screen;
    return out;
  }

  const bool full = !valid_;
  if (full) {
    out += "\x1b[0m\x1b[H\x1b[2J";
    attr_ = -1;
    at_row_ = 1;
    at_col_ = 1;
  }
  bool hidden_for_drawing = false;
  for (int r = 1; r <= kScreenRows; ++r) {
    for (int c = 1; c <= kScreenCols; ++c) {
      const platform::Cell& cell = screen.at(r, c);
      if (!full && cell == shown_.at(r, c)) continue;
      if (!hidden_for_drawing && cursor_visible_ != 0) {
        out += "\x1b[?25l";  // no cursor flying over the cells being drawn
        cursor_visible_ = 0;
      }
      hidden_for_drawing = true;
      if (at_row_ == r && at_col_ < c && c - at_col_ <= kMaxGapFill) {
        bool same_colour = true;
        for (int g = at_col_; g < c; ++g) same_colour = same_colour && screen.at(r, g).attr == attr_;
        if (same_colour) {
          for (int g = at_col_; g < c; ++g) platform::append_cp437_as_utf8(out, screen.at(r, g).ch);
          at_col_ = c;
        }
      }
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
  shown_ = screen;
  valid_ = true;

  const platform::Cursor& cur = screen.cursor;
  if (cur.visible) {
    move_to(out, cur.row, cur.col);
    const int style = cursor_style(cur.start_line, cur.stop_line);
    if (style != cursor_style_) {
      out += "\x1b[";
      append_number(out, style);
      out += " q";
      cursor_style_ = style;
    }
    if (cursor_visible_ != 1) {
      out += "\x1b[?25h";
      cursor_visible_ = 1;
    }
  } else if (cursor_visible_ != 0) {
    out += "\x1b[?25l";
    cursor_visible_ = 0;
  }
  return out;
}

}  // namespace zam::terminal
