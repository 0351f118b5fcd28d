// The equipment list: what the emulated PC reports about itself.
#include "platform/pc.hpp"
#include "platform/printer.hpp"

namespace zam::platform {

namespace {
constexpr int kConventionalMemoryKb = 640;
}

void EQUIPMENT_LIST(int& memory_kb, int& printers, int& serial_ports, int& game_port) {
  memory_kb = kConventionalMemoryKb;
  printers = printer_port_count();
  serial_ports = 0;
  game_port = 0;
}

}  // namespace zam::platform
