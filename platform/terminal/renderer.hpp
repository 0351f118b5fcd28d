// The diff renderer: brings a terminal from the screen it shows to the screen
// model with as few bytes as it can, sending only changed cells (cursor
// position, colour and UTF-8 glyph), then the cursor where and how the model
// says. Pure: it returns the bytes and remembers what the terminal shows.
//
// Colours: DOS colour n is ANSI colour {0,4,2,6,1,5,3,7}[n & 7], bright ones
// 90-97 (foreground) and 100-107 (background); blink is SGR 5, or a bright
// background (BLINK = BRIGHT), or nothing (BLINK = IGNORE). The cursor shape
// is DECSCUSR: a block for the taller shapes the editors use in insert mode
// (a quarter block or the full cell), an underline for the rest.
#pragma once

#include <cstdint>
#include <string>

#include "platform/host/host_config.hpp"
#include "platform/pc.hpp"

namespace zam::terminal {

// The SGR sequence for a text attribute (appended to out, or as a string).
void append_sgr(std::string& out, std::uint8_t attribute, platform::BlinkMode blink);
std::string sgr_for(std::uint8_t attribute, platform::BlinkMode blink);
// DECSCUSR style for a cursor shape: 2 steady block or 4 steady underline.
int cursor_style(int start_line, int stop_line);

class Renderer {
 public:
  explicit Renderer(platform::BlinkMode blink = platform::BlinkMode::kBlink) : blink_(blink) {}

  // The terminal's size in cells; smaller than 80 x 25 shows a notice instead.
  void set_size(int rows, int columns);
  int rows() const { return rows_; }
  int columns() const { return columns_; }
  bool too_small() const { return rows_ < platform::kScreenRows || columns_ < platform::kScreenCols; }
  // Forget what the terminal shows: the next frame repaints everything.
  void invalidate();
  // Take the terminal to show this screen already (the hand-over from the
  // previous program), so only what differs from it is sent.
  void assume_shown(const platform::Screen& screen);
  // The bytes that make the terminal show screen.
  std::string render(const platform::Screen& screen);
  // The last screen rendered (to repaint after a resize).
  const platform::Screen& shown() const { return shown_; }

 private:
  // The three steps of a frame: the enlarge notice instead of the screen, the
  // changed cells, then the cursor.
  void draw_notice(std::string& out);
  void draw_cells(std::string& out, const platform::Screen& screen);
  void place_cursor(std::string& out, const platform::Cursor& cursor);
  bool row_unchanged(const platform::Screen& screen, int row) const;
  // Rewrites the few cells between the terminal's cursor and column when they
  // share its colour (cheaper than a cursor move).
  void fill_gap_to(std::string& out, const platform::Screen& screen, int row, int column);

  void move_to(std::string& out, int row, int column);
  void set_attr(std::string& out, std::uint8_t attr);
  void set_cursor_visible(std::string& out, bool visible);
  // The terminal's colour, cursor position, visibility and shape are unknown.
  void forget_terminal_state();

  platform::BlinkMode blink_;
  int rows_ = platform::kScreenRows;
  int columns_ = platform::kScreenCols;
  bool valid_ = false;         // shown_ is what the terminal shows
  bool notice_shown_ = false;  // the too-small notice is up
  platform::Screen shown_{};
  int attr_ = -1;                // the terminal's current SGR, -1 unknown
  int at_row_ = 0, at_col_ = 0;  // the terminal's cursor, 0 unknown
  int cursor_visible_ = -1;      // -1 unknown
  int cursor_style_ = -1;
};

}  // namespace zam::terminal
