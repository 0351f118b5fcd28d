// What the backup jobs B and C share: the drive prompt, the drive test and
// the copy failure.
#include <array>
#include <string>
#include <vector>

#include "config/backup_jobs.hpp"
#include "config/screens/backup_screens.hpp"
#include "fileservices/file_services.hpp"
#include "platform/pc.hpp"
#include "ui/program_state.hpp"
#include "ui/screen_primitives.hpp"

namespace zam::config::backup {
namespace {

constexpr int kPromptTop = 15;
constexpr int kPromptRow = 16;
constexpr int kPromptBottom = 17;
constexpr int kMessageRow = 23;
constexpr platform::Tone kBeep{800, 5};  // about a quarter of a second

void wait_any_key() {
  int character = 0;
  int scan = 0;
  platform::WAIT_KEY(character, scan);
}

}  // namespace

void clear_to_blue() {
  platform::console_color(ui::kColourBrightWhite, ui::kColourBlue);
  platform::console_clear();
  platform::console_color(ui::kColourBrightWhite, ui::kColourBlack);
}

// Tests the key that ended the latest prompt, so it has to be called before another prompt
// replaces EXIT_KEY.
bool leaves_screen() {
  return ui::EXIT_KEY == ui::kExitEsc || ui::EXIT_KEY == ui::kExitF1 || ui::EXIT_KEY == ui::kExitF10;
}

void beep() {
  const std::array<platform::Tone, 1> tones{kBeep};
  platform::play_tones(tones);
}

char ask_drive(std::string_view prompt) {
  std::vector<std::uint8_t> saved;
  platform::SCREEN_SAVE(saved, kPromptTop, 1, kPromptBottom, platform::kScreenCols);
  ui::QOX_BOX(kPromptTop, 7, kPromptBottom, 73, ui::kAttrNotice, ui::kAttrNormal);
  ui::draw_centred(prompt, kPromptRow, ui::kAttrNormal, 1);
  ui::GET_KEY_FROM("ABCDEF");
  platform::SCREEN_RESTORE(saved, kPromptTop, 1, kPromptBottom, platform::kScreenCols);
  // EXIT_KEY is tested first because a function key leaves a two-character code in ANSWER_KEY,
  // which is no drive letter; the size test also keeps the index below valid.
  if (ui::EXIT_KEY != ui::kExitNone || ui::ANSWER_KEY.size() != 1) return 0;
  return ui::ANSWER_KEY[0];
}

char ask_other_drive(std::string_view prompt, void (*before_each)(), bool sound_on_refusal) {
  std::string current;
  files::CURRENT_DRIVE(current);
  for (;;) {
    before_each();
    const char letter = ask_drive(prompt);
    // This test comes before the letter is judged: ask_drive gives 0 for Esc, F1 and F10 but also
    // for keys that merely end the prompt, and those ask again.
    if (leaves_screen()) return 0;
    // With C as the current drive, C is refused and asked for again, while D is returned at once.
    if (letter != 0 && letter != current[0]) return letter;
    if (sound_on_refusal) ui::SOUND_INVALID();
  }
}

// Result 0 is ready, 1 a bad disk and 2 an open door; any other value is reported as a missing
// drive. The message box stays on the screen after the key, so the caller has to draw anew.
bool drive_ready(char drive_letter) {
  int result = 0;
  platform::DRIVE_READY(std::string(1, drive_letter), result);
  if (result == 0) return true;
  const std::string drive = " ERROR: DRIVE " + std::string(1, drive_letter) + ":";
  std::string message;
  switch (result) {
    case 1:
      message = drive + " -- BAD DISK: ";
      break;
    case 2:
      message = drive + " - OPEN DOOR: ";
      break;
    default:
      message = drive + " - NO SUCH DRIVE: ";
      break;
  }
  ui::QOX_BOX(22, 20, 24, 60, ui::kAttrNotice, ui::kAttrReverse);
  ui::draw_centred(message, kMessageRow, ui::kAttrAlert);
  platform::show_cursor(false);
  beep();
  wait_any_key();
  return false;
}

void copy_failure() {
  beep();
  ui::QOX_BOX(22, 19, 24, 61, ui::kAttrNotice, ui::kAttrReverse);
  ui::draw_centred(" COPY FAILURE - UNABLE TO COPY FILE: ", kMessageRow, ui::kAttrAlert, 1);
  // The work file goes before the wait, so it is already dealt with while the message stands.
  discard_work_file();
  wait_any_key();
}

}  // namespace zam::config::backup
