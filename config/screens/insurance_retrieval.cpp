// Job C of the backup menu: an insurance backup from another drive made the
// current DATA.FIL.
#include <string>

#include "config/backup_jobs.hpp"
#include "config/screens/backup_screens.hpp"
#include "fileservices/file_services.hpp"
#include "platform/pc.hpp"
#include "ui/program_state.hpp"
#include "ui/screen_primitives.hpp"

namespace zam::config::backup {

namespace {

constexpr int kWorkRow = 21;
constexpr int kQuestionRow = 15;

void draw_screen() {
  clear_to_blue();
  ui::QOX_BOX(2, 14, 4, 66, ui::kAttrFrame, ui::kAttrNormal);
  ui::draw_centred("DECOMPRESS, COPY & USE INSURANCE BACKUP FILE", 3, ui::kAttrNormal);
  ui::QOX_BOX(7, 3, 20, 78, ui::kAttrFrame, ui::kAttrNormal);
  ui::draw_text_at("[Esc=Quit]", 20, 8, ui::kAttrFrame, 0);
  ui::draw_centred("This routine will DECOMPRESS, Copy and ReName your 'DATA.LZW'  ", 9, ui::kAttrField);
  ui::draw_centred("Insurance Backup File from another drive to your current file  ", 10, ui::kAttrField);
  ui::draw_centred("directory. Please Note: IT WILL REPLACE YOUR CURRENT DATA FILE.", 11, ui::kAttrField);
}

// A yes/no pop-up on the question row, centred.
void ask(std::string question) {
  int column = 0;
  ui::ASK_YES_NO(question, kQuestionRow, column);
}

// One InsuranceRetrieval carries the job through both steps: install is reached only when fetch
// returned 0. The object is local, so it is destroyed before the caller shows a failure and
// discards the work file.
bool retrieve(char letter) {
  InsuranceRetrieval retrieval;
  ui::draw_centred("STANDBY - COPYING 'DATA.LZW' FROM DRIVE " + std::string(1, letter) + ":", kWorkRow,
                   ui::kAttrNormal, 1);
  platform::present();
  if (retrieval.fetch(letter) != 0) return false;
  ui::draw_centred("STANDBY - DECOMPRESSING AND RENAMING 'DATA.LZW' TO 'DATA.FIL'", kWorkRow, ui::kAttrNormal,
                   1);
  platform::present();
  return retrieval.install() == 0;
}

}  // namespace

// Each pass handles one disk. The loop repeats only when the user says DATA.LZW is not in the
// listing; every other path returns.
After INSURANCE_RETRIEVAL() {
  for (;;) {
    draw_screen();
    // SOUND_INVALID runs before each asking, the first included, so sound_on_refusal is false: a
    // refused current drive would otherwise sound twice. The screen is not redrawn between
    // askings, since ask_drive restores the rows under its box.
    const char letter = ask_other_drive(
        "Enter 'SOURCE' Drive Of Insurance Backup File: (A/B/C/D/E/F):", ui::SOUND_INVALID, false);
    if (letter == 0) return After::kMainMenu;
    const std::string drive(1, letter);

    ui::draw_centred("READY TO COPY AND DECOMPRESS 'DATA.LZW' FROM DRIVE " + drive + ":", 13, ui::kAttrField);
    if (letter == 'A' || letter == 'B') {
      ui::SOUND_INVALID();
      ui::draw_centred("Insert DATA.LZW 'Insurance Backup' Disk Into Drive " + drive + ":", 15,
                       ui::kAttrNormal);
    }
    ui::draw_centred("Ready To Copy " + drive + ":DATA.LZW File? (Y/N): ", 17, ui::kAttrNormal, 1);
    ui::GET_KEY_FROM("YN");
    // Esc, F1 and F10 are sorted out first; any remaining answer but Y, such as N, returns to the
    // backup menu.
    if (leaves_screen()) return After::kMainMenu;
    if (ui::ANSWER_KEY != "Y") return After::kBackupMenu;

    // Comes before the listing, so a drive that is not ready gets its own message and is not
    // listed.
    if (!drive_ready(letter)) return After::kBackupMenu;

    // Clears the job's screen, so the question below and the later progress messages stand over
    // the listing.
    SHOW_DRIVE_FILES(letter);
    ask("IS 'DATA.LZW' IN THIS FILE DIRECTORY? (Y/N): ");
    // Esc here still leaves for the main menu, unlike at the ENTER question below, where the same
    // key starts the job over.
    if (leaves_screen()) return After::kMainMenu;
    if (ui::ANSWER_KEY != "Y") {
      // Whatever ends this question (Esc and the function keys too), the
      // job starts over for the disk now in the drive.
      ask("INSTALL CORRECT DISK - Press 'ENTER' When Ready: ");
      continue;
    }

    // False stands for a failed copy as well as a failed installation, so both show the same copy
    // failure message.
    if (!retrieve(letter)) {
      copy_failure();
      return After::kBackupMenu;
    }
    ui::QOX_BOX(16, 19, 19, 62, ui::kAttrFrame, ui::kAttrNormal);
    ui::draw_centred("BACKUP COMPLETE -- NO ERRORS DETECTED", 17, ui::kAttrNormal);
    ui::draw_centred("Press Any Key To Continue...", 18, ui::kAttrNormal, 1);
    ui::SOUND_SUCCESS();
    int character = 0;
    int scan = 0;
    platform::WAIT_KEY(character, scan);
    return After::kBackupMenu;
  }
}

}  // namespace zam::config::backup
