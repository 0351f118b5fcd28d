// Main menu choice 18: back to the original defaults, after a confirmation.
#include "config/screens/screens.hpp"
#include "config/settings.hpp"
#include "fileservices/file_services.hpp"
#include "ui/program_state.hpp"
#include "ui/screen_primitives.hpp"

namespace zam::config {

namespace {
constexpr int kQuestionRow = 9;
constexpr int kDoneRow = 12;
}  // namespace

void RESET_SETTINGS() {
  ui::SOUND_INVALID();
  std::string question = "Resets EVERYTHING To The Original Default Settings. Continue? (Y/N):";
  int column = 0;
  ui::ASK_YES_NO(question, kQuestionRow, column);
  if (ui::ANSWER_KEY != "Y") return;

  int status = 0;
  files::close_all_files(status);
  files::FILE_DELETE(kSettingsFile, status);  // a missing ZAM.CNF is no error
  ui::SOUND_SUCCESS();
  std::string done = "ALL SETTINGS HAVE BEEN RESET TO THE ORIGINAL DEFAULT SETTING:";
  column = 0;
  ui::ASK_YES_NO(done, kDoneRow, column);  // only holds the message until Y, N or Enter
  LOAD_SETTINGS();
}

}  // namespace zam::config
