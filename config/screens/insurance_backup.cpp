// Job B of the backup menu: DATA.FIL compressed onto another drive as DATA.LZW.
#include <string>

#include "config/backup_jobs.hpp"
#include "config/screens/backup_screens.hpp"
#include "fileservices/file_services.hpp"
#include "platform/pc.hpp"
#include "ui/program_state.hpp"
#include "ui/screen_primitives.hpp"

namespace zam::config::backup {

namespace {

// Below the text box, which ends at row 19, and above the failure box on rows 22 to 24, so a
// progress message overwrites neither.
constexpr int kWorkRow = 21;

void draw_screen() {
  clear_to_blue();
  ui::QOX_BOX(2, 23, 4, 57, ui::kAttrFrame, ui::kAttrNormal);
  ui::draw_centred("CREATE INSURANCE BACKUP FILE", 3, ui::kAttrNormal);
  ui::QOX_BOX(7, 3, 19, 78, ui::kAttrFrame, ui::kAttrNormal);
  ui::draw_text_at("[Esc=Quit]", 19, 7, ui::kAttrFrame, 0);
  ui::draw_centred("This routine will make 'Insurance' copies of your 'DATA.FIL' file.   ", 9,
                   ui::kAttrField);
  ui::draw_centred("It will allow you to copy the file to a removable disk drive, or to  ", 10,
                   ui::kAttrField);
  ui::draw_centred("another Hard Drive's 'DEFAULT' Sub Directory. The Data File will be  ", 11,
                   ui::kAttrField);
  ui::draw_centred("'COMPRESSED' as it is copied to the new location. Before it can be   ", 12,
                   ui::kAttrField);
  ui::draw_centred("used again, it must be DeCompressed by using this 'BackUp' routine.  ", 13,
                   ui::kAttrField);
}

}  // namespace

// Runs in two stages once the drive is chosen and confirmed: compress_data_file makes the
// compressed file without being told the drive, then move_backup_to_drive takes it there. A
// failure in either stage ends in copy_failure and the backup menu.
After INSURANCE_BACKUP() {
  // draw_screen is passed along to run before each asking, so the screen is already drawn when a
  // letter comes back.
  const char letter =
      ask_other_drive("Enter 'TARGET' Drive To Receive Backup File: (A/B/C/D/E/F):", draw_screen, true);
  if (letter == 0) return After::kMainMenu;
  const std::string drive(1, letter);

  ui::draw_centred("READY TO COPY & COMPRESS 'DATA.FIL' TO DRIVE " + drive + ":", 15, ui::kAttrField);
  // A and B are taken as drives that need a disk inserted; for C to F row 16 stays without this
  // request.
  if (letter == 'A' || letter == 'B') {
    ui::SOUND_INVALID();
    ui::draw_centred("Insert 'Insurance Backup' Disk Into Drive " + drive + ":", 16, ui::kAttrNormal);
  }
  ui::draw_centred("Ready To Make Backup Copy? (Y/N):", 17, ui::kAttrNormal, 1);
  ui::GET_KEY_FROM("YN");
  // Has to precede the test for Y: Esc, F1 and F10 go to the main menu, whereas N goes back to the
  // backup menu.
  if (leaves_screen()) return After::kMainMenu;
  if (ui::ANSWER_KEY != "Y") return After::kBackupMenu;
  platform::set_cursor_position(20, 1);
  platform::show_cursor(false);

  // Tested after the Y, so that the user has had the chance to insert the disk asked for above.
  if (!drive_ready(letter)) return After::kBackupMenu;

  ui::draw_centred("STANDBY - COMPRESSING 'DATA.FIL' To Save Disk Space:", kWorkRow, ui::kAttrNormal, 1);
  // Brings the standby text into view before the compression, as no key is waited for in between.
  platform::present();
  if (compress_data_file() != 0) {
    copy_failure();
    return After::kBackupMenu;
  }
  ui::SOUND_INVALID();
  ui::draw_centred(
      "COMPRESSION COMPLETE - MOVING & RENAMING 'TEMP' FILE TO '" + insurance_backup_name(letter) + "'",
      kWorkRow, ui::kAttrNormal, 1);
  platform::present();
  if (move_backup_to_drive(letter) != 0) {
    copy_failure();
    return After::kBackupMenu;
  }

  // Blanks the explanation and the questions; 70 columns by rows 9 to 17 stay inside the frame,
  // which spans columns 3 to 78 and rows 7 to 19.
  for (int row = 9; row <= 17; ++row) ui::draw_centred(std::string(70, ' '), row, ui::kAttrNormal);
  ui::draw_centred("COMPLETED SUCCESSFUL BACKUP OF DATA.FIL", 15, ui::kAttrNormal);
  ui::draw_centred("Press Any Key To Continue...", 17, ui::kAttrNormal, 1);
  ui::SOUND_SUCCESS();
  int character = 0;
  int scan = 0;
  platform::WAIT_KEY(character, scan);
  return After::kBackupMenu;
}

}  // namespace zam::config::backup
