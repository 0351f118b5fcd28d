// The emulated PC that both programs run on: the 80 x 25 colour text screen of
// page 0 with its cursor and console output, the keyboard, the clock tick count,
// the speaker, the lock keys and the hand-over to the next program.
//
// Everything the screens need goes through these services; they work on one
// process-wide screen model and reach the host through the installed Backend
// (the terminal backend in the programs, the headless one in tests).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zam::platform {

struct DateTime;  // platform/clock.hpp

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenCols = 80;

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 7;
  bool operator==(const Cell&) const = default;
};

// Cursor of page 0. The cell is 8 scan lines high (bottom line 7); the shape is
// the start and stop line pair, as the video BIOS keeps it.
struct Cursor {
  int row = 1;  // 1..25
  int col = 1;  // 1..80
  bool visible = true;
  int start_line = 6;
  int stop_line = 7;
};

struct Screen {
  std::array<Cell, kScreenRows * kScreenCols> cells{};
  Cursor cursor{};
  // Colour used by console output and clearing: background * 16 + foreground.
  std::uint8_t console_attr = 7;

  Cell& at(int row, int col) { return cells[static_cast<std::size_t>((row - 1) * kScreenCols + (col - 1))]; }
  const Cell& at(int row, int col) const {
    return cells[static_cast<std::size_t>((row - 1) * kScreenCols + (col - 1))];
  }
};

// A keystroke as the PC BIOS gives it: character code and scan code.
// Extended keys have character 0 (grey keys are folded onto the keypad ones).
struct Key {
  std::uint8_t ch = 0;
  std::uint8_t scan = 0;
  bool operator==(const Key&) const = default;
};

// The BIOS clock ticks this many times a second.
inline constexpr double kTicksPerSecond = 18.2065;

// One tone of a sound: frequency in Hz and duration in clock ticks (18.2 a second).
// A frequency of 0 is a rest (silence for the ticks given).
struct Tone {
  int frequency = 0;
  int ticks = 0;
  bool operator==(const Tone&) const = default;
};

// The host side of the emulated PC. One backend is installed at a time.
class Backend {
 public:
  virtual ~Backend() = default;
  // Bring the display up to date with the screen model.
  virtual void present(const Screen& screen) = 0;
  // A key if one is waiting (no blocking).
  virtual bool poll_key(Key& key) = 0;
  // The next key; blocks until one arrives.
  virtual Key wait_key() = 0;
  // The BIOS clock tick count.
  virtual std::uint32_t tick_count() = 0;
  // Blocks until the tick count has changed once.
  virtual void wait_tick() = 0;
  // Queues a tone sequence on the speaker; never blocks input longer than it lasts.
  virtual void play(std::span<const Tone> tones) = 0;
  // Replaces this program by ./name (the hand-over). Returns only when the
  // program could not be started, with a status word (DOS error number).
  virtual int start_program(const std::string& name) = 0;

  // --- Added services with host defaults (a backend may override them).
  // Discards every key typed ahead (FLUSH_KEYBOARD). The default reads keys
  // while poll_key has one.
  virtual void flush_keys();
  // The system date and time, and setting it (platform/clock.hpp has the
  // status words). The defaults read the C library's local time and refuse to
  // set it; the terminal backend reads and sets the host clock.
  virtual void read_clock(DateTime& now);
  virtual int write_clock(const DateTime& when);
};

// A null pointer puts back the built-in backend of no display, which reports no
// keys and ends the program with a message if a screen waits for one.
void install_backend(Backend* backend);
Backend& backend();

Screen& screen();
// Blank screen in attribute 7, cursor at 1,1 visible, console colour 7 (for test fixtures).
void reset_screen();
// Push the screen model to the backend (done by every key and tick wait too).
void present();

// --- Video services ---------------------------------------------------------
// Text written from (row, column) in one attribute, continuing on the next row.
// page and fast are accepted for compatibility; page 0 is the only page.
void WRITE_TEXT(std::string_view text, int row, int column, int attribute, int page = 0, int fast = -1);
// Rectangle rows top..bottom, columns left..right (inclusive) as character,
// attribute byte pairs, row by row.
void SCREEN_SAVE(std::vector<std::uint8_t>& buffer, int top, int left, int bottom, int right, int page = 0,
                 int fast = -1);
void SCREEN_RESTORE(const std::vector<std::uint8_t>& buffer, int top, int left, int bottom, int right,
                    int page = 0, int fast = -1);
void GET_CURSOR(int& visible, int& start_line, int& stop_line, int& cell_bottom_line);
void GET_VIDEO_MODE(int& mode, int& columns, int& page);

// Cursor control (the BASIC LOCATE statement's parts).
void set_cursor_position(int row, int column);
void show_cursor(bool visible);
// start_line as the start register takes it: lines 0..31, and 32 added turns
// the cursor off (show_cursor turns it on again).
void set_cursor_shape(int start_line, int stop_line);

// --- Console output (the program's PRINT/COLOR/CLS stream) --------------------
void console_color(int foreground, int background);
// Fill the screen with blanks in the console colour and put the cursor at 1,1.
void console_clear();
// Text at the cursor in the console colour; CR goes to column 1 of the next row,
// the screen scrolls up at the bottom.
void console_print(std::string_view text);

// --- Keyboard -------------------------------------------------------------------
void WAIT_KEY(int& character, int& scan);
bool key_waiting();
void FLUSH_KEYBOARD();
void GET_LOCK_KEYS(int& insert, int& caps, int& num, int& scroll);
void SET_LOCK_KEYS(int insert, int caps, int num, int scroll);
// The lock flags as one byte (bit 7 Insert, 6 Caps, 5 Num, 4 Scroll), for the
// hand-over to the next program; reset_lock_keys clears them (test fixtures).
std::uint8_t lock_flags();
void set_lock_flags(std::uint8_t flags);
void reset_lock_keys();

// --- Machine ----------------------------------------------------------------------
void EQUIPMENT_LIST(int& memory_kb, int& printers, int& serial_ports, int& game_port);
void WAIT_TICKS(int n);
std::uint32_t tick_count();
void play_tones(std::span<const Tone> tones);
// 0 ready, 2 drive not ready, 1 other critical error, 3 other error (no such drive).
// The drive is the first character's code AND 31; 0 (an empty text) is the current drive.
void DRIVE_READY(std::string_view drive, int& result);
// Starts ./name in place of this program; returns a status word only on failure.
int START_PROGRAM(const std::string& name);

// --- Text routines ----------------------------------------------------------------
// The character classes of CHAR_CLASS_TEST's mask, one bit each.
inline constexpr int kClassLetter = 1;   // A-Z, a-z
inline constexpr int kClassDigit = 2;    // 0-9
inline constexpr int kClassOther = 4;    // 33..126 that are neither letters nor digits
inline constexpr int kClassControl = 8;  // 0..31 and 127
inline constexpr int kClassHigh = 16;    // 128..255
inline constexpr int kClassBlank = 32;
// Position (from 1) of the first character of text in one of the classes, 0 for none.
void CHAR_CLASS_TEST(std::string_view text, int class_mask, int& position);
void REPLACE_CHAR(std::string& text, std::string_view from, std::string_view to);
void REMOVE_CHARS(std::string& text, std::string_view characters, int& new_length);
void TEXT_TO_DATE(int& month, int& day, int& year, std::string_view text);

}  // namespace zam::platform
