// The pieces of the backup screen (main menu choice 15): its menu, its three
// jobs and what jobs B and C share (the drive prompt, the drive test, the
// copy failure, the directory listing).
#pragma once

#include <string_view>

namespace zam::config::backup {

// Where a job goes when it ends.
enum class After {
  kBackupMenu,  // the backup menu again
  kMainMenu,    // back to the main menu (Esc, F1, F10, or job A's end)
};

// Job A: restore the local DATA.LZW over DATA.FIL (always ends in the main menu).
void LOCAL_RESTORE();
// Job B: make an insurance backup on another drive.
After INSURANCE_BACKUP();
// Job C: retrieve an insurance backup from another drive.
After INSURANCE_RETRIEVAL();

// Set the colours 15 on 1, clear the screen, set 15 on 0.
void clear_to_blue();

// After a prompt of jobs B and C: whether the key that ended it leaves the
// screen (Esc and F1 to the main menu, F10 with the key handed back). The
// answer text then holds F1's or F10's two-character key code.
bool leaves_screen();

// The drive prompt of jobs B and C in its red box over rows 15 to 17, which
// are saved before and restored after. Returns the letter typed, or 0 for a
// key that ended the prompt (leaves_screen tells which).
char ask_drive(std::string_view prompt);

// The drive of job B or C, asked until it is not the current drive; 0 when
// the prompt was left. before_each runs before every asking (job B draws its
// screen again, job C sounds); with sound_on_refusal the current drive is
// refused with the invalid-entry sound.
char ask_other_drive(std::string_view prompt, void (*before_each)(), bool sound_on_refusal);

// The drive test: true when the drive is ready; otherwise its message in the
// box on rows 22 to 24, a beep and a key.
bool drive_ready(char drive_letter);

// The copy failure box on rows 22 to 24, a beep, DATA.TMP deleted, a key.
void copy_failure();

// The speaker's plain beep.
void beep();

// Shows the files of a drive on a cleared screen, as a directory listing does.
void SHOW_DRIVE_FILES(char drive_letter);

}  // namespace zam::config::backup
