// The renderer's bytes for whole screens and for small changes.
#include "platform/terminal/renderer.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/pc.hpp"

namespace zam::terminal {
namespace {

using platform::BlinkMode;
using platform::Screen;

Screen blank_screen() {
  Screen s;
  s.cursor.visible = false;
  return s;
}

void put(Screen& s, int row, int col, std::string_view text, std::uint8_t attr) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    s.at(row, col + static_cast<int>(i)) = platform::Cell{static_cast<std::uint8_t>(text[i]), attr};
  }
}

TEST(Renderer, ColoursFollowTheDosToAnsiMapping) {
  struct Case {
    std::uint8_t attr;
    BlinkMode blink;
    const char* sgr;
  };
  const Case cases[] = {
      {7, BlinkMode::kBlink, "\x1b[0;37;40m"},     {15, BlinkMode::kBlink, "\x1b[0;97;40m"},
      {14, BlinkMode::kBlink, "\x1b[0;93;40m"},    // DOS yellow (6 + 8) is ANSI bright 3
      {63, BlinkMode::kBlink, "\x1b[0;97;46m"},    // bright white on cyan
      {79, BlinkMode::kBlink, "\x1b[0;97;41m"},    // bright white on red
      {112, BlinkMode::kBlink, "\x1b[0;30;47m"},   // black on white
      {0x1E, BlinkMode::kBlink, "\x1b[0;93;44m"},  // yellow on blue
      {143, BlinkMode::kBlink, "\x1b[0;97;40;5m"}, {207, BlinkMode::kBlink, "\x1b[0;97;41;5m"},
      {207, BlinkMode::kBright, "\x1b[0;97;101m"}, {207, BlinkMode::kIgnore, "\x1b[0;97;41m"},
  };
  for (const Case& c : cases) EXPECT_EQ(sgr_for(c.attr, c.blink), c.sgr) << int(c.attr);
}

TEST(Renderer, FullPaintThenOnlyTheChangedCells) {
  Renderer r;
  Screen s = blank_screen();
  put(s, 1, 1, "\xC9\xCD", 63);
  const std::string first = r.render(s);
  EXPECT_NE(first.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(first.find("\xe2\x95\x94\xe2\x95\x90"), std::string::npos);  // the glyphs as UTF-8
  EXPECT_EQ(r.render(s), "");                                            // nothing changed, nothing sent

  put(s, 10, 40, "X", 14);
  EXPECT_EQ(r.render(s), "\x1b[10;40H\x1b[0;93;40mX");

  // The terminal's cursor and colour are remembered: the next cell needs neither.
  put(s, 10, 41, "Y", 14);
  EXPECT_EQ(r.render(s), "Y");
  put(s, 10, 42, "Z", 14);
  put(s, 10, 43, "W", 15);
  EXPECT_EQ(r.render(s), "Z\x1b[0;97;40mW");
}

TEST(Renderer, ShortGapsInOneColourAreRewrittenInsteadOfJumped) {
  Renderer r;
  Screen s = blank_screen();
  r.render(s);
  put(s, 5, 10, "a", 7);
  put(s, 5, 13, "b", 7);
  EXPECT_EQ(r.render(s), "\x1b[5;10Ha  b");
  put(s, 5, 1, "c", 7);
  put(s, 5, 70, "d", 7);
  EXPECT_EQ(r.render(s), "\x1b[5;1Hc\x1b[5;70Hd");
  // A gap cell in another colour (yellow on blue) is not rewritten in the
  // colour of the cells around it: the cursor jumps over the gap instead.
  put(s, 6, 11, "y", 0x1E);
  r.render(s);
  put(s, 6, 10, "e", 7);
  put(s, 6, 13, "f", 7);
  EXPECT_EQ(r.render(s), "\x1b[6;10H\x1b[0;37;40me\x1b[6;13Hf");
}

TEST(Renderer, CursorIsShownWhereAndHowTheModelSays) {
  Renderer r;
  Screen s = blank_screen();
  r.render(s);
  s.cursor = platform::Cursor{12, 30, true, 6, 7};
  EXPECT_EQ(r.render(s), "\x1b[12;30H\x1b[4 q\x1b[?25h");  // two-line underline
  s.cursor.start_line = 5;                                 // quarter block: insert
  EXPECT_EQ(r.render(s), "\x1b[2 q");
  s.cursor.visible = false;
  EXPECT_EQ(r.render(s), "\x1b[?25l");
  EXPECT_EQ(cursor_style(4, 7), 4);  // half block: the masked editor's overwrite
  EXPECT_EQ(cursor_style(0, 7), 2);
}

TEST(Renderer, TooSmallTerminalGetsANoticeAndAFullRepaintWhenItGrows) {
  Renderer r;
  Screen s = blank_screen();
  put(s, 1, 1, "hello", 15);
  r.set_size(20, 70);
  const std::string notice = r.render(s);
  EXPECT_NE(notice.find("Please enlarge the terminal to 80 x 25 (now 70 x 20)"), std::string::npos);
  EXPECT_EQ(notice.find("hello"), std::string::npos);
  EXPECT_EQ(r.render(s), "");
  r.set_size(30, 100);
  const std::string repaint = r.render(s);
  EXPECT_NE(repaint.find("hello"), std::string::npos);
  EXPECT_NE(repaint.find("\x1b[2J"), std::string::npos);
}

TEST(Renderer, AdoptedScreenIsNotRepainted) {
  Renderer r;
  Screen s = blank_screen();
  put(s, 3, 3, "kept", 79);
  r.assume_shown(s);
  put(s, 3, 3, "K", 79);
  const std::string out = r.render(s);
  EXPECT_EQ(out.find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(out, "\x1b[?25l\x1b[3;3H\x1b[0;97;41mK");
}

}  // namespace
}  // namespace zam::terminal
