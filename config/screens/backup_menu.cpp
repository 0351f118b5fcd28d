// Main menu choice 15: the backup menu, shown again after jobs B and C.
#include "config/screens/backup_screens.hpp"
#include "config/screens/screens.hpp"
#include "ui/program_state.hpp"
#include "ui/screen_primitives.hpp"

namespace zam::config {

namespace {

void draw_backup_menu() {
  backup::clear_to_blue();
  ui::QOX_BOX(2, 29, 4, 51, ui::kAttrFrame, ui::kAttrNormal);
  ui::draw_centred("BACKUP DATA FILES", 3, ui::kAttrNormal);
  ui::QOX_BOX(7, 3, 17, 79, ui::kAttrFrame, ui::kAttrNormal);
  ui::draw_text_at("A> - Convert & DeCompress 'Local' DATA.LZW File To Current DATA.FIL", 9, 7,
                   ui::kAttrField, 0);
  ui::draw_text_at("B> - Create & Compress An 'INSURANCE BACKUP' File On Another Drive", 11, 7,
                   ui::kAttrField, 0);
  ui::draw_text_at("C> - Retrieve & DeCompress An 'INSURANCE BACKUP' From Another Drive", 13, 7,
                   ui::kAttrField, 0);
  ui::SHOW_FKEY_FOOTER();
  ui::draw_centred("Make Your Selection: (A/B/C): ", 15, ui::kAttrNormal, 1);
}

}  // namespace

void BACKUP_SCREEN() {
  for (;;) {
    draw_backup_menu();
    ui::GET_KEY_FROM("ABC");
    if (backup::leaves_screen()) return;
    backup::After after = backup::After::kMainMenu;
    if (ui::ANSWER_KEY == "B") {
      after = backup::INSURANCE_BACKUP();
    } else if (ui::ANSWER_KEY == "C") {
      after = backup::INSURANCE_RETRIEVAL();
    } else {
      // A, and any other key that ends the choice (F5, the arrows, PgUp, PgDn).
      backup::LOCAL_RESTORE();
    }
    if (after == backup::After::kMainMenu) return;
  }
}

}  // namespace zam::config
