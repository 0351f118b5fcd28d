// Fuzz target: the HOST.CNF reader over arbitrary bytes. Every input must parse
// without a crash, keep drive C, give one warning per bad line at most and
// keep the lone-Esc delay within its range.
#include "platform/host/host_config.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const zam::platform::HostConfig config = zam::platform::parse_host_config(text, "/pkg");
  std::size_t lines = 1;
  for (const char c : text) lines += c == '\n' ? 1 : 0;
  if (config.warnings.size() > lines) std::abort();
  if (!config.drives[2].configured || config.drives[2].directory.empty()) std::abort();
  if (config.esc_delay_ms < 0 || config.esc_delay_ms > zam::platform::kMaxEscDelayMs) std::abort();
  for (const auto& drive : config.drives) {
    if (drive.configured && drive.directory.empty()) std::abort();
  }
  return 0;
}
