// Job A of the backup menu: the local DATA.LZW decompressed in place of DATA.FIL.
#include "config/backup_jobs.hpp"
#include "config/screens/backup_screens.hpp"
#include "fileservices/file_services.hpp"
#include "fileservices/package_files.hpp"
#include "platform/pc.hpp"
#include "ui/program_state.hpp"
#include "ui/screen_primitives.hpp"

namespace zam::config::backup {

namespace {

// Replaces the DATA.FIL work file with the records packed in DATA.LZW, after a warning that the
// user must accept. Declining leaves before the archive is looked for. Past that point the title
// and a result box are drawn, and the archive must exist before restore_local_backup is called.
// Its status picks the closing message, and both outcomes end at the same wait for a key.
void draw_title() {
  ui::QOX_BOX(2, 14, 4, 67, ui::kAttrFrame, ui::kAttrNormal);
  ui::draw_centred(" DECOMPRESS AND RENAME BACKUP FILE TO DATA FILE ", 3, ui::kAttrNormal);
}

void result_box() {
  ui::QOX_BOX(7, 12, 18, 68, ui::kAttrFrame, ui::kAttrNormal);
}

}  // namespace

void LOCAL_RESTORE() {
  clear_to_blue();
  draw_title();
  ui::QOX_BOX(8, 3, 18, 77, ui::kAttrFrame, ui::kAttrNormal);
  ui::draw_centred("This routine will replace your current DATA.FIL work file with the", 10, ui::kAttrField);
  ui::draw_centred("compressed records in the DATA.LZW backup file in your current Sub", 11, ui::kAttrField);
  ui::draw_centred("Directory. This routine SHOULD NOT be run casually unless you have", 12, ui::kAttrField);
  ui::draw_centred("other 'RECENT' backups of your current DATA.FIL file. This routine", 13, ui::kAttrField);
  ui::draw_centred("will replace your current workfile with the records in 'DATA.LZW'.", 14, ui::kAttrField);
  ui::draw_centred("CONTINUE? (Y/N): ", 16, ui::kAttrNormal, 1);
  ui::SHOW_FKEY_FOOTER();
  ui::GET_KEY_FROM("YN\r");  // Enter counts as Y
  // An exit key is tested as well as the answer, so leaving the prompt by one counts as a refusal
  // whatever ANSWER_KEY holds.
  if (ui::EXIT_KEY != ui::kExitNone || ui::ANSWER_KEY != "Y") return;

  draw_title();
  result_box();
  int exists = 0;
  // FILE_EXISTS reports through its second argument, and 0 means missing. Asking first means a
  // missing archive ends in a message without the restore being started.
  files::FILE_EXISTS(files::kDataLzw, exists);
  if (exists == 0) {
    ui::SOUND_ALARM();
    ui::draw_centred(" MISSING FILE - DATA.LZW ", 9, ui::kAttrNormal);
    ui::draw_centred("UNABLE TO BACKUP DATA.FIL", 10, ui::kAttrNormal);
  } else {
    ui::draw_centred("Copying & DeCompressing DATA.LZW To DATA.FIL", 9, ui::kAttrNormal, 1);
    ui::SHOW_WORKING(12);
    const int status = restore_local_backup();
    // Drawn a second time to clear the progress text on row 9 and the working notice placed at row
    // 12, so the outcome on row 10 stands alone.
    result_box();
    if (status == 0) {
      ui::draw_centred("Successful Backup", 10, ui::kAttrField);
    } else {
      ui::SOUND_ALARM();
      ui::draw_centred("ERROR: UNABLE TO COMPLETE BACKUP", 10, ui::kAttrAlert);
    }
  }
  ui::draw_centred("Press 'ENTER' To Continue...", 16, ui::kAttrField, 1);
  int character = 0;
  int scan = 0;
  // The key's codes are received because the call needs somewhere to put them; neither is looked
  // at.
  platform::WAIT_KEY(character, scan);
}

}  // namespace zam::config::backup
