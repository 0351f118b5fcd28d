// The parallel printer ports LPT1..LPT3. The programs send raw bytes; nothing
// is translated. The ports themselves are the host's (HOST.CNF maps them to a
// file, a device, a CUPS queue, a folder of PDFs...), installed by the backend;
// until ports are installed the machine has none.
#pragma once

#include <optional>
#include <string_view>

namespace zam::platform {

// ready := -1 when printer n (1..3) is ready, else 0; numbers outside 1..3 give 0.
void PRINTER_READY(int printer_number, int& ready);
// Number of parallel ports configured (what the equipment list reports).
int printer_port_count();
// Sends bytes to printer n; 0 on success, a status word otherwise.
int printer_write(int printer_number, std::string_view bytes);
// Ends the current job on printer n (a CUPS job is submitted here); 0, or the
// status word of a job the queue did not take.
int printer_close(int printer_number);
// Ends every job still open (the hand-over to the next program does this).
void printer_close_all();

// Status words of printer_write.
inline constexpr int kPrinterOk = 0;
inline constexpr int kPrinterNotReady = 21;  // no printer there (NONE, not configured)
inline constexpr int kPrinterOutOfPaper = 28;
inline constexpr int kPrinterWriteFault = 29;
inline constexpr int kPrinterGeneralFailure = 31;

// Sees every printer operation before it reaches the port (the headless
// backend records the bytes and can stand in for a printer).
class PrinterHook {
 public:
  virtual ~PrinterHook() = default;
  // Bytes a program sends to printer n; true keeps them from the port (the
  // hook is the printer), false lets them go on to it.
  virtual bool on_write(int printer_number, std::string_view bytes) = 0;
  virtual void on_close(int printer_number) = 0;
  // The readiness to report for printer n, or nothing to ask the port.
  virtual std::optional<bool> on_ready(int printer_number) = 0;
};
void set_printer_hook(PrinterHook* hook);

// What the ports are on this machine (platform/host has the real ones). The
// operations above check the printer number and ask the hook first.
class PrinterPorts {
 public:
  virtual ~PrinterPorts() = default;
  virtual bool ready(int printer_number) = 0;
  virtual int count() = 0;
  virtual int write(int printer_number, std::string_view bytes) = 0;
  virtual int close(int printer_number) = 0;
  virtual void close_all() = 0;
};
// A null pointer: no ports.
void install_printer_ports(PrinterPorts* ports);

}  // namespace zam::platform
