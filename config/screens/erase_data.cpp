// Main menu choice 16: asks for the customer records, the invoice records or
// both to be erased from DATA.FIL. Nothing is erased here: the answer is two
// requests in settings 68 and 69, which the main program reads in ZAM.CNF.
// Every visit starts by withdrawing the requests of an earlier one.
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

void draw_title() {
  platform::console_color(15, 1);
  platform::console_clear();
  platform::console_color(15, 0);
  ui::QOX_BOX(2, 24, 4, 55, ui::kAttrNotice, ui::kAttrNormal);
  ui::draw_centred(" ERASE EXISTING DATA FILES ", 3, ui::kAttrNormal);
}

void draw_warning() {
  draw_title();
  ui::QOX_BOX(6, 4, 20, 78, ui::kAttrNotice, ui::kAttrNormal);
  ui::draw_centred("CAUTION: CARELESS USE OF THIS ROUTINE CAN DELETE IMPORTANT FILES", 7, ui::kAttrNormal);
  constexpr std::string_view kWarning[] = {
      "This routine is intended for use ONLY when you wish to clear out",
      "ALL existing records in either the Customer or Invoice (or both)",
      "files. You might use this routine to eliminate the 'Sample' data",
      "files we included with ZAM, or you might use this routine at the",
      "end of a year (or any period of time) to delete the old records,",
      "(after you have Backup Copies made). When these routines are run",
      "the selected type of records will be removed from the data file.",
      "Once erased those records can't be recovered. USE WITH CAUTION!!",
  };
  int row = 9;
  for (const std::string_view line : kWarning) ui::draw_centred(line, row++, ui::kAttrField);
  ui::draw_centred("Continue Or Quit? (C/Q): ", 18, ui::kAttrNormal, 1);
}

void draw_choices() {
  draw_title();
  ui::QOX_BOX(6, 15, 22, 65, ui::kAttrNotice, ui::kAttrNormal);
  ui::draw_centred("ERASE: ALL DATA RECORDS      ", 8, ui::kAttrField);
  ui::draw_centred("ERASE: CUSTOMER DATA RECORDS ", 10, ui::kAttrField);
  ui::draw_centred("ERASE: INVOICE DATA RECORDS  ", 12, ui::kAttrField);
  ui::draw_centred("QUIT -- DON'T DELETE ANYTHING", 14, ui::kAttrField);
  ui::draw_centred("Delete Which File? (A/C/I/Q): ", 16, ui::kAttrNormal, 1);
}

// The records a choice names; none for an Esc or function key.
std::string_view records_named(std::string_view choice) {
  if (choice == "A") return "ALL RECORDS";
  if (choice == "C") return kKeepCustomers;
  if (choice == "I") return kKeepInvoices;
  return "";
}

}  // namespace

void ERASE_DATA_SCREEN() {
  SETTING(CUSTOMER_ERASE) = kKeepCustomers;
  SETTING(INVOICE_ERASE) = kKeepInvoices;
  for (;;) {
    draw_warning();
    ui::GET_KEY_FROM("CQ");
    if (ui::ANSWER_KEY == "Q") return;  // C, Esc and the function keys go on

    draw_choices();
    ui::GET_KEY_FROM("ACIQ");
    const std::string choice = ui::ANSWER_KEY;
    if (choice == "Q") {
      SETTING(CUSTOMER_ERASE) = kKeepCustomers;
      SETTING(INVOICE_ERASE) = kKeepInvoices;
      ui::draw_centred("NO DELETIONS - KEEP ALL EXISTING FILES:", 20, ui::kAttrNormal, 1);
      int character = 0;
      int scan = 0;
      platform::WAIT_KEY(character, scan);
      return;
    }

    ui::draw_centred(" Once Erased - Gone Forever ", 18, ui::kAttrAlert);
    ui::draw_centred("DELETE " + std::string(records_named(choice)) + " - Are You Sure? (Y/N): ", 20,
                     ui::kAttrNormal, 1);
    ui::GET_KEY_FROM("YN");
    // Only a Y is a yes: an Esc or a function key that ends the question
    // counts as N.
    if (ui::ANSWER_KEY != "Y") return;
    ui::draw_centred(std::string(40, ' '), 20, ui::kAttrNormal);
    if (choice == "A") {
      SETTING(CUSTOMER_ERASE) = kEraseCustomers;
      SETTING(INVOICE_ERASE) = kEraseInvoices;
      return;
    }
    if (choice == "C") {
      SETTING(CUSTOMER_ERASE) = kEraseCustomers;
    } else if (choice == "I") {
      SETTING(INVOICE_ERASE) = kEraseInvoices;
    } else {
      return;  // the question named no records: nothing is asked for
    }
  }
}

}  // namespace zam::config
