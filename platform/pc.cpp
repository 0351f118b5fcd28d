// The screen model of page 0, the video and console services over it, and the
// keyboard, clock tick and speaker services through the installed backend.
#include "platform/pc.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "platform/clock.hpp"
#include "platform/keys.hpp"
#include "platform/printer.hpp"

namespace zam::platform {

namespace {

// Stands in when no backend is installed: no display, no keys, a clock that
// moves only when waited on. A screen that waits for a key cannot go on.
class NoDisplayBackend final : public Backend {
 public:
  void present(const Screen&) override {}
  bool poll_key(Key&) override { return false; }
  Key wait_key() override {
    std::fputs("zam: no keyboard is attached (no backend installed)\n", stderr);
    std::abort();
  }
  std::uint32_t tick_count() override { return ticks_; }
  void wait_tick() override { ++ticks_; }
  void play(std::span<const Tone>) override {}
  int start_program(const std::string&) override { return 2; }
  // No machine, no clock to set: the host clock is changed only through a real backend.
  int write_clock(const DateTime&) override { return kClockRefused; }

 private:
  std::uint32_t ticks_ = 0;
};

NoDisplayBackend g_no_display;
Backend* g_backend = &g_no_display;
Screen g_screen;

// The BIOS keyboard flags: bit 7 Insert, 6 Caps Lock, 5 Num Lock, 4 Scroll Lock.
constexpr std::uint8_t kFlagInsert = 0x80;
constexpr std::uint8_t kFlagCaps = 0x40;
constexpr std::uint8_t kFlagNum = 0x20;
constexpr std::uint8_t kFlagScroll = 0x10;
std::uint8_t g_lock_flags = 0;

// A key taken from the backend by key_waiting() and not yet read.
std::optional<Key> g_peeked;

// The tick count when the screen was last brought up to date. A program that
// polls the keyboard during long work gets the screen brought up to date at
// most once a tick (18.2 times a second), so a notice drawn before the work is
// seen without each poll costing a frame.
std::optional<std::uint32_t> g_presented_at;

// The console cursor may stand just past column 80: the next character then
// starts a new line first (a line of exactly 80 characters does not add a blank one).
bool g_wrap_pending = false;

constexpr int kCellBottomLine = 7;
constexpr int kScanLineMask = 31;  // the line bits of the cursor start and end registers
constexpr int kCursorOffBit = 32;  // bit 5 of the start register
constexpr int kVideoMode = 3;      // 80 x 25 colour text

// The PC bell: about 896 Hz (timer divisor 1331) for a quarter second.
constexpr Tone kBellTone{896, 4};

// A key as it leaves the keyboard: the grey keys of the enhanced keyboard
// (character 0xE0) read like the keypad ones, and Ins toggles the Insert flag.
Key arrived(Key key) {
  if (key.ch == 0xE0 && key.scan != 0) key.ch = 0;
  if (key.ch == 0 && key.scan == keys::kScanIns) g_lock_flags ^= kFlagInsert;
  return key;
}

bool take_key(Key& key) {
  if (g_peeked) {
    key = *g_peeked;
    g_peeked.reset();
    return true;
  }
  Key raw;
  if (!g_backend->poll_key(raw)) return false;
  key = arrived(raw);
  return true;
}

std::size_t cell_index(int row, int column) {
  return static_cast<std::size_t>((row - 1) * kScreenCols + (column - 1));
}

// Clips a rectangle to the screen; false when nothing of it is left.
bool clip(int& top, int& left, int& bottom, int& right) {
  top = std::max(top, 1);
  left = std::max(left, 1);
  bottom = std::min(bottom, kScreenRows);
  right = std::min(right, kScreenCols);
  return top <= bottom && left <= right;
}

void scroll_up() {
  auto& cells = g_screen.cells;
  std::copy(cells.begin() + kScreenCols, cells.end(), cells.begin());
  std::fill(cells.end() - kScreenCols, cells.end(), Cell{' ', g_screen.console_attr});
}

void console_new_line() {
  g_wrap_pending = false;
  g_screen.cursor.col = 1;
  if (g_screen.cursor.row >= kScreenRows) {
    g_screen.cursor.row = kScreenRows;
    scroll_up();
  } else {
    ++g_screen.cursor.row;
  }
}

void console_put(std::uint8_t ch) {
  if (g_wrap_pending) console_new_line();
  Cursor& cur = g_screen.cursor;
  g_screen.at(cur.row, cur.col) = Cell{ch, g_screen.console_attr};
  if (cur.col == kScreenCols) {
    g_wrap_pending = true;
  } else {
    ++cur.col;
  }
}

}  // namespace

void Backend::flush_keys() {
  Key key;
  while (poll_key(key)) {
  }
}

void Backend::read_clock(DateTime& now) {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const std::time_t seconds = std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count();
  const auto hundredths =
      std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count() % 1000 / 10;
  std::tm local{};
  localtime_r(&seconds, &local);
  now = from_tm(local, static_cast<int>(hundredths));
}

int Backend::write_clock(const DateTime&) {
  return kClockRefused;
}

void install_backend(Backend* backend) {
  g_backend = backend != nullptr ? backend : &g_no_display;
  g_peeked.reset();
  g_presented_at.reset();
}

Backend& backend() {
  return *g_backend;
}

Screen& screen() {
  return g_screen;
}

void reset_screen() {
  g_screen = Screen{};
  g_wrap_pending = false;
}

void present() {
  g_presented_at = g_backend->tick_count();
  g_backend->present(g_screen);
}

// --- Video ---------------------------------------------------------------------

void WRITE_TEXT(std::string_view text, int row, int column, int attribute, int /*page*/, int /*fast*/) {
  const long start = static_cast<long>(row - 1) * kScreenCols + (column - 1);
  const auto attr = static_cast<std::uint8_t>(attribute);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const long index = start + static_cast<long>(i);
    if (index < 0) continue;
    if (index >= kScreenRows * kScreenCols) break;  // the page ends here
    g_screen.cells[static_cast<std::size_t>(index)] = Cell{static_cast<std::uint8_t>(text[i]), attr};
  }
}

void SCREEN_SAVE(std::vector<std::uint8_t>& buffer, int top, int left, int bottom, int right, int /*page*/,
                 int /*fast*/) {
  buffer.clear();
  if (!clip(top, left, bottom, right)) return;
  buffer.reserve(static_cast<std::size_t>((bottom - top + 1) * (right - left + 1) * 2));
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) {
      const Cell& cell = g_screen.cells[cell_index(r, c)];
      buffer.push_back(cell.ch);
      buffer.push_back(cell.attr);
    }
  }
}

void SCREEN_RESTORE(const std::vector<std::uint8_t>& buffer, int top, int left, int bottom, int right,
                    int /*page*/, int /*fast*/) {
  if (!clip(top, left, bottom, right)) return;
  std::size_t at = 0;
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) {
      if (at + 2 > buffer.size()) return;  // a short buffer restores what it has
      g_screen.cells[cell_index(r, c)] = Cell{buffer[at], buffer[at + 1]};
      at += 2;
    }
  }
}

void GET_CURSOR(int& visible, int& start_line, int& stop_line, int& cell_bottom_line) {
  const Cursor& cur = g_screen.cursor;
  visible = cur.visible ? -1 : 0;
  start_line = cur.start_line & kScanLineMask;
  stop_line = cur.stop_line;
  cell_bottom_line = std::max(kCellBottomLine, stop_line);
}

void GET_VIDEO_MODE(int& mode, int& columns, int& page) {
  mode = kVideoMode;
  columns = kScreenCols;
  page = 0;
}

void set_cursor_position(int row, int column) {
  g_screen.cursor.row = std::clamp(row, 1, kScreenRows);
  g_screen.cursor.col = std::clamp(column, 1, kScreenCols);
  g_wrap_pending = false;
}

void show_cursor(bool visible) {
  g_screen.cursor.visible = visible;
}

void set_cursor_shape(int start_line, int stop_line) {
  // As the start register takes it: bit 5 turns the cursor off, the low 5 bits are the line.
  if (start_line >= 0 && (start_line & kCursorOffBit) != 0) g_screen.cursor.visible = false;
  g_screen.cursor.start_line = start_line < 0 ? 0 : (start_line & kScanLineMask);
  g_screen.cursor.stop_line = std::clamp(stop_line, 0, kScanLineMask);
}

// --- Console -------------------------------------------------------------------

void console_color(int foreground, int background) {
  // Foreground 16..31 blinks, as in the BASIC COLOR statement.
  const int blink = (foreground & 16) != 0 ? 128 : 0;
  g_screen.console_attr = static_cast<std::uint8_t>(((background & 7) << 4) | (foreground & 15) | blink);
}

void console_clear() {
  g_screen.cells.fill(Cell{' ', g_screen.console_attr});
  g_screen.cursor.row = 1;
  g_screen.cursor.col = 1;
  g_wrap_pending = false;
}

void console_print(std::string_view text) {
  constexpr int kTabWidth = 8;
  for (const char c : text) {
    const auto ch = static_cast<std::uint8_t>(c);
    switch (ch) {
      case 7:
        play_tones(std::span<const Tone>(&kBellTone, 1));
        break;
      case 10:
      case 13:
        console_new_line();
        break;
      case 9:
        do {
          console_put(' ');
        } while (!g_wrap_pending && (g_screen.cursor.col - 1) % kTabWidth != 0);
        break;
      default:
        console_put(ch);
        break;
    }
  }
}

// --- Keyboard --------------------------------------------------------------------

void WAIT_KEY(int& character, int& scan) {
  Key key;
  if (!take_key(key)) {
    present();
    key = arrived(g_backend->wait_key());
  }
  character = key.ch;
  scan = key.scan;
}

bool key_waiting() {
  if (!g_presented_at || *g_presented_at != g_backend->tick_count()) present();
  if (g_peeked) return true;
  Key raw;
  if (!g_backend->poll_key(raw)) return false;
  g_peeked = arrived(raw);
  return true;
}

void FLUSH_KEYBOARD() {
  g_peeked.reset();
  g_backend->flush_keys();
}

void GET_LOCK_KEYS(int& insert, int& caps, int& num, int& scroll) {
  insert = (g_lock_flags & kFlagInsert) != 0 ? -1 : 0;
  caps = (g_lock_flags & kFlagCaps) != 0 ? -1 : 0;
  num = (g_lock_flags & kFlagNum) != 0 ? -1 : 0;
  scroll = (g_lock_flags & kFlagScroll) != 0 ? -1 : 0;
}

void SET_LOCK_KEYS(int insert, int caps, int num, int scroll) {
  std::uint8_t flags =
      g_lock_flags & static_cast<std::uint8_t>(~(kFlagInsert | kFlagCaps | kFlagNum | kFlagScroll));
  if (insert != 0) flags |= kFlagInsert;
  if (caps != 0) flags |= kFlagCaps;
  if (num != 0) flags |= kFlagNum;
  if (scroll != 0) flags |= kFlagScroll;
  g_lock_flags = flags;
}

std::uint8_t lock_flags() {
  return g_lock_flags;
}
void set_lock_flags(std::uint8_t flags) {
  g_lock_flags = flags;
}
void reset_lock_keys() {
  g_lock_flags = 0;
}

// --- Machine ---------------------------------------------------------------------

void WAIT_TICKS(int n) {
  if (n <= 0) return;
  present();
  for (int i = 0; i < n; ++i) g_backend->wait_tick();
}

std::uint32_t tick_count() {
  return g_backend->tick_count();
}

void play_tones(std::span<const Tone> tones) {
  if (!tones.empty()) g_backend->play(tones);
}

int START_PROGRAM(const std::string& name) {
  present();
  printer_close_all();
  return g_backend->start_program(name);
}

}  // namespace zam::platform
