// Peak memory of zam-termcheck, measured from outside while it runs on a
// pseudo-terminal: its high-water resident set (VmHWM of /proc/PID/status)
// after drawing, a storm of keys of every kind typed faster than it reads,
// and resizes down to the too-small notice and back. Started the way a user
// starts it: in a package directory without HOST.CNF, so with its defaults.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "bench/pty_session.hpp"

namespace {

using zam::bench::PtySession;

constexpr double kTargetMiB = 8.0;
constexpr int kStormRounds = 400;

// A field of /proc/PID/status in KiB, or -1.
long status_kib(pid_t pid, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
  }
  return -1;
}

}  // namespace

int main() {
  char dir_template[] = "/tmp/zam-termcheck-memory-XXXXXX";
  const char* dir = mkdtemp(dir_template);
  if (dir == nullptr) return 1;
  const std::string program = zam::bench::bin_dir() + "/zam-termcheck";

  PtySession pty;
  const bool started = pty.start([&] {
    if (chdir(dir) != 0) _exit(11);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(12);
  });
  auto& screen = pty.screen();
  if (!started || !pty.read_until([&] { return screen.row_text(21).rfind("Press keys", 0) == 0; })) {
    std::printf("termcheck memory: zam-termcheck did not start\n");
    rmdir(dir);
    return 1;
  }
  const long after_start = status_kib(pty.pid(), "VmHWM");

  // Letters, UTF-8, cursor and function keys with modifiers, Alt keys, noise.
  const std::string storm =
      "abcXYZ019\xc2\xa3\xe2\x95\x94\x1b[A\x1b[1;5D\x1b[5~\x1b[21;2~\x1bOP\x1bi\x1b"
      "1\x1b[Z\x1b[?1;2c"
      "\x1b[200~pasted\x1b[201~";
  for (int i = 0; i < kStormRounds; ++i) pty.type(storm);
  pty.settle(100);
  for (const auto& [rows, cols] :
       {std::pair{20, 60}, std::pair{50, 200}, std::pair{24, 80}, std::pair{25, 80}}) {
    pty.resize(rows, cols);
    pty.settle(60);
  }
  pty.type("q");
  pty.settle(60);
  const long peak = status_kib(pty.pid(), "VmHWM");
  const long now = status_kib(pty.pid(), "VmRSS");
  pty.type("\x1b\x1b");
  const int status = pty.wait_exit();
  rmdir(dir);
  if (peak < 0 || status != 0) {
    std::printf("termcheck memory: could not read the figures (exit status %d)\n", status);
    return 1;
  }
  const double peak_mib = static_cast<double>(peak) / 1024.0;
  std::printf(
      "zam-termcheck peak memory (VmHWM): %.2f MiB  (%.2f MiB after start, %.2f MiB at the end; "
      "%zu bytes of screen written)  (target: under %.0f MiB) %s\n",
      peak_mib, static_cast<double>(after_start) / 1024.0, static_cast<double>(now) / 1024.0, pty.bytes_read,
      kTargetMiB, peak_mib < kTargetMiB ? "ok" : "MISSED");
  return 0;
}
