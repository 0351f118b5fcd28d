// The parallel printer ports LPT1..LPT3 as HOST.CNF maps them (a file, a device,
// a CUPS queue or none). The programs send raw bytes; nothing is translated.
#pragma once

#include <string_view>

namespace zam::platform {

// ready := -1 when printer n (1..3) is ready, else 0; numbers outside 1..3 give 0.
void PRINTER_READY(int printer_number, int& ready);
// Number of parallel ports configured (what the equipment list reports).
int printer_port_count();
// Sends bytes to printer n; 0 on success, a status word otherwise.
int printer_write(int printer_number, std::string_view bytes);
// Ends the current job on printer n (a CUPS job is submitted here).
void printer_close(int printer_number);

}  // namespace zam::platform
