// The printer operations of the emulated PC over whatever ports are installed.
#include "platform/printer.hpp"

namespace zam::platform {

namespace {

// Calls for one printer go through two process-wide pointers, first the hook and then the ports; a
// null one is skipped, so with neither set a write gives kPrinterNotReady and a close kPrinterOk.
constexpr int kPortCount = 3;

// Both pointers are borrowed: nothing here deletes them, so the installer keeps each object alive
// until it is replaced.
PrinterHook* g_hook = nullptr;
PrinterPorts* g_ports = nullptr;

bool valid_printer(int n) {
  return n >= 1 && n <= kPortCount;
}

}  // namespace

void set_printer_hook(PrinterHook* hook) {
  g_hook = hook;
}

void install_printer_ports(PrinterPorts* ports) {
  g_ports = ports;
}

void PRINTER_READY(int printer_number, int& ready) {
  ready = 0;
  if (!valid_printer(printer_number)) return;
  if (g_hook != nullptr) {
    // An engaged false is final and leaves ready at 0 even when the port is ready; only an empty
    // answer falls through.
    if (const auto answer = g_hook->on_ready(printer_number)) {
      ready = *answer ? -1 : 0;
      return;
    }
  }
  if (g_ports != nullptr && g_ports->ready(printer_number)) ready = -1;
}

int printer_port_count() {
  return g_ports != nullptr ? g_ports->count() : 0;
}

int printer_write(int printer_number, std::string_view bytes) {
  if (!valid_printer(printer_number)) return kPrinterNotReady;
  if (g_hook != nullptr && g_hook->on_write(printer_number, bytes)) return kPrinterOk;
  return g_ports != nullptr ? g_ports->write(printer_number, bytes) : kPrinterNotReady;
}

int printer_close(int printer_number) {
  if (!valid_printer(printer_number)) return kPrinterOk;
  // The hook cannot hold back a close as it can a write.
  if (g_hook != nullptr) g_hook->on_close(printer_number);
  return g_ports != nullptr ? g_ports->close(printer_number) : kPrinterOk;
}

void printer_close_all() {
  // Goes straight to the ports, without on_close.
  if (g_ports != nullptr) g_ports->close_all();
}

}  // namespace zam::platform
