// The parallel ports of this machine as HOST.CNF maps them; the backends
// install them for the emulated PC (platform/printer.hpp).
#pragma once

#include "platform/printer.hpp"

namespace zam::platform {

PrinterPorts& host_printer_ports();

}  // namespace zam::platform
