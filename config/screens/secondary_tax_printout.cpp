// The printed list of the 96 secondary tax sets: two condensed pages on LPT1,
// whatever the print redirect says. Esc between two lines stops it at once.
#include <string>
#include <string_view>

#include "config/screens/screens.hpp"
#include "config/settings.hpp"
#include "platform/pc.hpp"
#include "platform/printer.hpp"
#include "printing/printer_codes.hpp"
#include "printing/printout.hpp"
#include "taxes/tax_list.hpp"
#include "ui/program_state.hpp"
#include "ui/screen_primitives.hpp"

namespace zam::config {

namespace {

constexpr int kEscCharacter = 27;
constexpr int kWorkingRow = 17;
constexpr int kNotPrintedRow = 17;  // over the working notice

bool gave_up() {
  return ui::EXIT_KEY == ui::kExitEsc || ui::EXIT_KEY == ui::kExitF1 || ui::EXIT_KEY == ui::kExitF10;
}

// Esc typed since the last line; any other key is taken and dropped.
bool esc_typed() {
  if (!platform::key_waiting()) return false;
  int character = 0;
  int scan = 0;
  platform::WAIT_KEY(character, scan);
  return character == kEscCharacter;
}

// The two pages, then the normal-print code and a last eject. Returns the
// printer's status word (0 also when Esc stopped the list).
int send_tax_list() {
  const printing::PrinterCodes& codes = printing::printer_codes();
  for (int page = 0; page < taxes::kPrintedPages; ++page) {
    if (const int status = printing::print_bytes(taxes::tax_list_page_head(codes.condensed)); status != 0) {
      return status;
    }
    const int first = page * taxes::kCodesPerPrintedPage + 1;
    for (int code = first; code < first + taxes::kCodesPerPrintedPage; ++code) {
      if (esc_typed()) return 0;
      if (const int status = printing::print_line(taxes::tax_list_line(code)); status != 0) return status;
    }
    if (const int status = printing::print_line(codes.page_eject); status != 0) return status;
  }
  if (const int status = printing::print_line(codes.normal); status != 0) return status;
  return printing::print_line(codes.page_eject);
}

}  // namespace

void PRINT_SECONDARY_TAXES() {
  platform::console_clear();
  ui::QOX_BOX(10, 5, 20, 75, ui::kAttrFrame, ui::kAttrNormal);
  ui::draw_text_at("[Esc=Exit]", 20, 10, ui::kAttrFrame, 0);
  ui::draw_centred("Get Printer Ready For Action...", 12, ui::kAttrNormal);
  ui::draw_centred("PRESS 'ENTER' TO CONTINUE...", 14, ui::kAttrNormal, 1);
  ui::SHOW_FKEY_FOOTER();
  ui::GET_KEY_FROM("\r");
  if (gave_up()) return;

  // Nothing of the list is sent before the printer is known to be ready.
  printing::SET_PRINTER_CODES(SETTING(LPT1_TYPE));
  if (gave_up()) return;
  printing::WAIT_PRINTER_READY();
  if (gave_up()) return;

  ui::SHOW_WORKING(kWorkingRow);
  const int status = send_tax_list();
  // The job is ended whatever happened (a print queue takes it only then).
  const int closed = platform::printer_close(printing::kPrinterLpt1);
  if (status != 0 || closed != 0) printing::SHOW_NOT_PRINTED(kNotPrintedRow);
}

}  // namespace zam::config
