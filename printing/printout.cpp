#include "printing/printout.hpp"

#include <string>

#include "platform/printer.hpp"
#include "printing/printer_codes.hpp"

namespace zam::printing {

int send_printout(std::string_view bytes) {
  const int written = print_bytes(bytes);
  // The job is ended whatever happened, so a failed one is not left open.
  const int closed = platform::printer_close(kPrinterLpt1);
  return written != 0 ? written : closed;
}

void SHOW_NOT_PRINTED(int row, ui::EndingKeys ending) {
  ui::SOUND_ALARM();
  std::string message(kNotPrintedMessage);
  int column = 0;
  ui::ASK_YES_NO(message, row, column, ending);
}

}  // namespace zam::printing
