// Main menu choice 9: the printer types of LPT1 (and of LPT2 on a computer with
// two parallel ports), then the printed output settings.
#include <string>
#include <string_view>

#include "config/screens/screens.hpp"
#include "config/setting_rules.hpp"
#include "config/settings.hpp"
#include "platform/pc.hpp"
#include "ui/program_state.hpp"
#include "ui/screen_primitives.hpp"

namespace zam::config {

namespace {

constexpr int kBlankWidth = 66;
constexpr int kRuleWidth = 71;
constexpr char kDoubleLine = '\xCD';  // 205

// The rows of one printer's question, from `top` (LPT1 at row 4, LPT2 at row 14).
struct PortRows {
  std::string_view port;  // "LPT1" or "LPT2"
  std::string_view title;
  int top;
  std::string_view keep_before;  // around "(To Keep Current Setting: '...' - Press ENTER)"
  std::string_view keep_after;
};

constexpr PortRows kLpt1{"LPT1", "Enter The Kind Of Printer Connected To LPT1:", 4, "", ""};
constexpr PortRows kLpt2{"LPT2", "Enter Type Of Printer Connected To LPT2:", 14, "  ", "  "};

// Asks for one printer's type and stores it in `setting`. False when the user
// left with Esc, F1 or F10.
bool ask_printer_type(const PortRows& rows, int setting) {
  std::string& type = SETTING(setting);
  const std::string port(rows.port);
  ui::draw_centred(rows.title, rows.top, ui::kAttrNormal);
  ui::draw_centred("DOT MATRIX PRINTER - Epson RX/FX Or IBM Proprinter Or Compatible", rows.top + 1,
                   ui::kAttrField);
  ui::draw_centred("LASER PRINTER      - Hewlett Packard Or HP 'PCL' Compatible     ", rows.top + 2,
                   ui::kAttrField);
  ui::draw_centred("NONE - NO PRINTER  - No Printer Is Connected To " + port + ":           ", rows.top + 3,
                   ui::kAttrField);
  ui::draw_centred(std::string(rows.keep_before) + "(To Keep Current Setting: '" + type + "' - Press ENTER)" +
                       std::string(rows.keep_after),
                   rows.top + 6, ui::kAttrGrey);
  ui::draw_centred("Make Your Selection (D/L/N): ", rows.top + 5, ui::kAttrNormal, 1);

  ui::GET_KEY_FROM("LDN\r");
  if (setting == LPT1_TYPE) ui::draw_centred(std::string(kRuleWidth, kDoubleLine), 12, ui::kAttrFrame);
  if (ui::EXIT_KEY == ui::kExitEsc || ui::EXIT_KEY == ui::kExitF1 || ui::EXIT_KEY == ui::kExitF10)
    return false;

  if (ui::ANSWER_KEY.size() == 1) {
    const std::string chosen = printer_type_value(setting == LPT1_TYPE ? 1 : 2, ui::ANSWER_KEY[0]);
    if (!chosen.empty()) type = chosen;  // Enter keeps the current type
  }

  ui::draw_centred(std::string(kBlankWidth, ' '), rows.top + 5, ui::kAttrNormal);
  ui::draw_centred(std::string(kBlankWidth, ' '), rows.top + 6, ui::kAttrNormal);
  ui::draw_centred("Current Setting Is: " + type, rows.top + 6, ui::kAttrNormal);
  return true;
}

// The confirmation; true when the user wants the screen again (N).
bool answered_no(std::string_view question, int row) {
  ui::draw_centred(question, row, ui::kAttrNormal, 1);
  ui::GET_KEY_FROM("YN\r");
  return ui::ANSWER_KEY == "N";
}

}  // namespace

void PRINTER_SETUP_SCREEN() {
  for (;;) {
    platform::console_clear();
    ui::QOX_BOX(2, 3, 24, 78, ui::kAttrFrame, ui::kAttrNormal);
    ui::draw_centred("[ PRINTER SETUP ]", 2, ui::kAttrFrame);

    int memory_kb = 0;
    int printers = 0;
    int serial_ports = 0;
    int game_port = 0;
    platform::EQUIPMENT_LIST(memory_kb, printers, serial_ports, game_port);
    if (printers == 0) {
      ui::SOUND_ALARM();
      ui::draw_centred(" NO PARALLEL PRINTER PORT DETECTED IN THIS COMPUTER ", 10, ui::kAttrAlert, 1);
      int character = 0;
      int scan = 0;
      platform::WAIT_KEY(character, scan);  // any key; it is dropped
      return;
    }

    if (!ask_printer_type(kLpt1, LPT1_TYPE)) return;
    if (printers == 1) {
      if (answered_no("Is The Above Entry Okay? (Y/N): ", 17)) continue;
    } else {
      if (!ask_printer_type(kLpt2, LPT2_TYPE)) return;
      if (answered_no(" Are Above Entries Okay? (Y/N): ", 22)) continue;
    }
    PRINTED_OUTPUT_SETTINGS();
    return;
  }
}

}  // namespace zam::config
