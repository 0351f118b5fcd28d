#include "config/launcher.hpp"

#include "config/main_module.hpp"
#include "config/request_file.hpp"
#include "config/settings.hpp"
#include "fileservices/file_services.hpp"
#include "fileservices/package_lock.hpp"
#include "platform/pc.hpp"
#include "ui/program_state.hpp"
#include "ui/screen_primitives.hpp"

namespace zam::config {

namespace {

constexpr int kMissingRow = 15;
constexpr int kNoticeTop = 7;
constexpr int kNoticeLeft = 15;
constexpr int kNoticeBottom = 11;
constexpr int kNoticeRight = 66;
constexpr int kNoticeRow = 9;
constexpr int kParkRow = 25;
constexpr int kParkColumn = 80;
constexpr int kPressKeyRow = 23;

// A file that could not be written keeps its old contents on disk; the user
// chooses between leaving all the same and staying with the edits in memory.
bool leave_anyway(std::string question) {
  ui::SOUND_ALARM();
  int column = 0;
  ui::ASK_YES_NO(question, kMissingRow, column);
  return ui::ANSWER_KEY == "Y";
}

// The settings are on disk by now; the user is told the program would not
// start, and the run ends once a key has been pressed.
void report_start_failure(const std::string& program) {
  ui::SOUND_ALARM();
  ui::SHOW_MESSAGE_BOX("CANNOT START " + program + " - SETTINGS SAVED");
  ui::PRESS_ANY_KEY(kPressKeyRow);
}

}  // namespace

std::string loading_name(std::string_view program) {
  if (program == kInventoryProgram) return std::string(kInventoryRequest);
  return std::string(program);
}

LaunchResult LAUNCH(const std::string& program) {
  MainModuleValues& values = main_module();
  values.program_to_start = program;

  int exists = 0;
  files::FILE_EXISTS(program, exists);
  if (exists == 0) {
    ui::SOUND_INVALID();
    std::string question = "MISSING FILE - " + program + ":";
    int column = 0;
    ui::ASK_YES_NO(question, kMissingRow, column);
    return LaunchResult::kMissing;
  }

  ui::QOX_BOX(kNoticeTop, kNoticeLeft, kNoticeBottom, kNoticeRight, ui::kAttrNotice, ui::kAttrNormal);
  ui::draw_centred(" SAVING ALL SETTINGS - LOADING \"" + loading_name(program) + "\"", kNoticeRow,
                   ui::kAttrWorking);
  platform::present();

  // The settings first (both files or neither), then the request for ZAMTWO,
  // so that a request is never there before the settings it goes with.
  SaveReport report = SAVE_SETTINGS();
  // A mixed pair is never handed to the next program: the save is tried
  // again, or the program stays (the next start finishes the pair).
  while (report.mixed()) {
    if (!leave_anyway(report.problem_text() + " - Try Again? (Y/N):")) return LaunchResult::kCancelled;
    report = SAVE_SETTINGS();
  }
  if (!report.ok() && !leave_anyway(report.problem_text() + " - Start " + program + "? (Y/N):")) {
    return LaunchResult::kCancelled;
  }
  if (program == kInventoryProgram && WRITE_INVENTORY_REQUEST() != files::kOk &&
      !leave_anyway("UNABLE TO WRITE " + std::string(kRequestFile) + " - Start " + program +
                    " Anyway? (Y/N):")) {
    return LaunchResult::kCancelled;
  }
  int close_status = 0;
  files::close_all_files(close_status);

  release_program_tables();
  platform::set_cursor_position(kParkRow, kParkColumn);
  platform::show_cursor(false);

  const int start_status = files::start_package_program(program);
  if (start_status == 0) {
    values.outcome = RunOutcome::kHandedOver;
    return LaunchResult::kStarted;
  }
  values.outcome = RunOutcome::kStartFailed;
  values.start_status = start_status;
  report_start_failure(program);
  return LaunchResult::kStartFailed;
}

}  // namespace zam::config
