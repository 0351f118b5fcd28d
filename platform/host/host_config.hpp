// HOST.CNF: how the emulated PC maps onto this machine (drives, printer ports,
// sound, clock setting, blink, the lone-Esc delay). Optional KEY = VALUE lines
// in the package directory, '#' comments; unknown keys are reported once and
// ignored. Only a regular file is read: anything else in its place (a pipe, a
// device, a directory) is reported and the defaults are used.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace zam::platform {

struct DriveMapping {
  bool configured = false;  // the letter exists
  std::string directory;    // host directory of the drive's root
  bool removable = false;   // ready only while a medium is mounted there
};

// FILE: raw bytes appended to a file, DEVICE: raw bytes to a device, CUPS: a
// raw job to a queue, PDF: each job a PDF file in a folder, PRINT: each job
// a PDF that a CUPS queue prints (any printer CUPS drives).
enum class PrinterKind { kNone, kFile, kDevice, kCups, kPdfDir, kPrint };

struct PrinterMapping {
  PrinterKind kind = PrinterKind::kNone;
  std::string target;  // file path, device path, queue name or folder
  bool a4 = false;     // PDF:, PRINT: pages on A4 (",A4"), else Letter
};

enum class SoundMode { kAuto, kPcm, kConsole, kBell, kOff };
enum class BlinkMode { kBlink, kBright, kIgnore };

inline constexpr int kDefaultEscDelayMs = 25;
inline constexpr int kMaxEscDelayMs = 10'000;

struct HostConfig {
  std::array<DriveMapping, 6> drives{};      // A..F
  std::array<PrinterMapping, 3> printers{};  // LPT1..LPT3
  SoundMode sound = SoundMode::kAuto;
  bool set_clock = false;  // the owner opts in with SET_CLOCK = YES
  BlinkMode blink = BlinkMode::kBlink;
  // Milliseconds after which a lone ESC byte is the Esc key and not the start
  // of a key sequence (ESC_DELAY; the ESCDELAY environment variable overrides it).
  int esc_delay_ms = kDefaultEscDelayMs;
  // Unknown keys and bad values, one line each, for reporting once.
  std::vector<std::string> warnings;
  // The package directory the relative paths were taken against.
  std::string package_dir;
  // The HOST.CNF this configuration was read from; empty when there was none
  // (or it was refused) and the built-in settings are used.
  std::string source;
};

inline constexpr int kDriveCount = 6;    // A..F
inline constexpr int kPrinterCount = 3;  // LPT1..LPT3

// Defaults (C = package_dir, LPT1 = FILE:LPT1.PRN) overlaid with the text of a HOST.CNF.
HostConfig parse_host_config(std::string_view text, const std::string& package_dir);
// The configuration of this run: read once from ./HOST.CNF (defaults when
// absent), with ESCDELAY from the environment over its ESC_DELAY.
const HostConfig& host_config();
// Replace the configuration (test fixtures), or drop it so it is read again.
void set_host_config(const HostConfig& config);
void reload_host_config();
// Writes the warnings of the HOST.CNF files read in this run that have not
// been told yet, one line each. It runs by itself when the program ends (after
// the terminal is restored), so the user sees each line once.
void report_host_config_warnings(std::FILE* to);

}  // namespace zam::platform
