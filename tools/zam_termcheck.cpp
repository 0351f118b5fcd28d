// zam-termcheck: shows whether this terminal can run the programs. It draws
// the 256 characters of code page 437 in a 16 x 16 grid, the 16 x 8 colour
// combinations and a blinking sample through the real terminal backend, says
// which HOST.CNF it read (and what sound and lone-Esc delay that gives), then
// names every key pressed (character and scan code, and the key: F1, Alt+I,
// Ctrl+End) until Esc comes twice in a row.
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/host/host_config.hpp"
#include "platform/keys.hpp"
#include "platform/pc.hpp"
#include "platform/terminal/terminal_backend.hpp"

namespace {

using zam::platform::WRITE_TEXT;

constexpr int kAttrTitle = 63;   // bright white on cyan
constexpr int kAttrLabel = 14;   // yellow on black
constexpr int kAttrText = 7;     // white on black
constexpr int kAttrBlink = 143;  // blinking bright white on black
constexpr int kAttrBlinkRed = 207;
constexpr int kGridTop = 3;
constexpr int kGridLeft = 4;
constexpr int kColoursLeft = 42;

std::string number(int n, int width) {
  char digits[12];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  std::string text(digits, end);
  while (static_cast<int>(text.size()) < width) text.insert(text.begin(), ' ');
  return text;
}

std::string hex_digit(int n) {
  return std::string(1, "0123456789ABCDEF"[n & 15]);
}

void draw() {
  zam::platform::console_color(7, 0);
  zam::platform::console_clear();
  WRITE_TEXT(std::string(80, ' '), 1, 1, kAttrTitle);
  WRITE_TEXT(" zam-termcheck: characters, colours and keys of this terminal", 1, 1, kAttrTitle);

  // The code page: row = high digit, column = low digit.
  for (int lo = 0; lo < 16; ++lo) WRITE_TEXT(hex_digit(lo), kGridTop - 1, kGridLeft + 2 + lo * 2, kAttrLabel);
  for (int hi = 0; hi < 16; ++hi) {
    WRITE_TEXT(hex_digit(hi), kGridTop + hi, kGridLeft, kAttrLabel);
    for (int lo = 0; lo < 16; ++lo) {
      const char ch = static_cast<char>(hi * 16 + lo);
      WRITE_TEXT(std::string(1, ch), kGridTop + hi, kGridLeft + 2 + lo * 2, kAttrText);
    }
  }

  // Foreground 0..15 across, background 0..7 down.
  WRITE_TEXT("fg 0-15 on bg 0-7", kGridTop - 1, kColoursLeft, kAttrLabel);
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < 16; ++fg) {
      WRITE_TEXT(hex_digit(fg) + hex_digit(bg), kGridTop + bg, kColoursLeft + fg * 2, bg * 16 + fg);
    }
  }
  WRITE_TEXT(" Blinking text ", kGridTop + 9, kColoursLeft, kAttrBlink);
  WRITE_TEXT(" Blinking on red ", kGridTop + 9, kColoursLeft + 17, kAttrBlinkRed);
  WRITE_TEXT("\xC9\xCD\xCD\xBB \xDA\xC4\xC4\xBF \xB0\xB1\xB2\xDB \x9C \xE1", kGridTop + 11, kColoursLeft,
             kAttrText);

  WRITE_TEXT("Press keys to see their codes; Esc twice ends.", 21, 1, kAttrLabel);
}

// A host path as the screen can show it: ASCII kept, anything else as '?'.
std::string shown_path(const std::string& path) {
  std::string out;
  for (const char c : path) out.push_back(c >= 32 && c < 127 ? c : '?');
  return out;
}

// Which HOST.CNF this run read, and what it gives the keyboard and the speaker.
void show_host(const std::string& sound) {
  const zam::platform::HostConfig& config = zam::platform::host_config();
  std::string source = config.source.empty()
                           ? "HOST.CNF: none (built-in settings) in " + shown_path(config.package_dir)
                           : "HOST.CNF: " + shown_path(config.source);
  if (!config.warnings.empty())
    source += "  (" + std::to_string(config.warnings.size()) + " warnings, told at the end)";
  if (source.size() > 80) source = source.substr(0, 77) + "...";
  WRITE_TEXT(source, 19, 1, kAttrText);
  WRITE_TEXT("Sound: " + sound + "   Lone Esc after " + std::to_string(config.esc_delay_ms) + " ms", 20, 1,
             kAttrText);
}

void show_key(zam::platform::Key key, int count) {
  std::string line =
      "Key " + number(count, 4) + ":  character " + number(key.ch, 3) + "  scan code " + number(key.scan, 3);
  if (key.ch >= 32) {
    line += "  shows  " + std::string(1, static_cast<char>(key.ch));
  } else {
    const std::string name = zam::platform::keys::key_name(key);
    line += "  key  " + (name.empty() ? std::string("(unknown)") : name);
  }
  line.resize(80, ' ');
  // The last few keys, newest at the bottom.
  std::vector<std::uint8_t> rows;
  zam::platform::SCREEN_SAVE(rows, 23, 1, 24, 80);
  zam::platform::SCREEN_RESTORE(rows, 22, 1, 23, 80);
  WRITE_TEXT(line, 24, 1, kAttrText);
}

constexpr const char kUsage[] = "usage: zam-termcheck [--help | --version]\n";

constexpr const char kHelp[] =
    "usage: zam-termcheck [--help | --version]\n"
    "Shows whether this terminal can run CNFZAM10 and ZAMTWO: the 256 characters of\n"
    "code page 437, the colours and blinking, which HOST.CNF of the current directory\n"
    "was read, then the character code, scan code and name of every key pressed.\n"
    "Esc twice ends it. Run it in the package directory, in the terminal the programs use.\n"
    "Exit status: 0 done, 1 no terminal to show it on, 2 wrong usage.\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    const std::string option = argv[1];
    if (argc == 2 && (option == "--help" || option == "-h")) {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (argc == 2 && (option == "--version" || option == "-V")) {
      std::fputs("zam-termcheck " ZAM_VERSION "\n", stdout);
      return 0;
    }
    const bool known = option == "--help" || option == "-h" || option == "--version" || option == "-V";
    std::fprintf(stderr, "zam-termcheck: unknown argument '%s'\n%s", known ? argv[2] : argv[1], kUsage);
    return 2;
  }
  zam::terminal::TerminalBackend terminal;
  if (const int status = terminal.start(); status != 0) {
    std::fprintf(stderr, "zam-termcheck: %s", zam::terminal::TerminalBackend::start_error(status));
    return 1;
  }
  draw();
  show_host(terminal.sound_kind());
  zam::platform::show_cursor(false);
  int count = 0;
  bool last_was_esc = false;
  for (;;) {
    int ch = 0, scan = 0;
    zam::platform::WAIT_KEY(ch, scan);
    const zam::platform::Key key{static_cast<std::uint8_t>(ch), static_cast<std::uint8_t>(scan)};
    show_key(key, ++count);
    const bool esc = key == zam::platform::keys::kEsc;
    if (esc && last_was_esc) break;
    last_was_esc = esc;
  }
  terminal.shutdown();
  return 0;
}
