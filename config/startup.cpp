#include "config/startup.hpp"

#include "config/compress_request.hpp"
#include "config/main_menu.hpp"
#include "config/main_module.hpp"
#include "config/request_file.hpp"
#include "config/settings.hpp"
#include "fileservices/file_services.hpp"
#include "fileservices/package_files.hpp"
#include "ui/screen_primitives.hpp"

namespace zam::config {

namespace {
constexpr int kPressKeyRow = 23;
}  // namespace

void CNFZAM10() {
  // The screen is always the 80 x 25 text screen here; what the previous
  // program left on it stays until something is drawn.
  reset_main_module();
  create_program_tables();

  // What a run that was killed left behind goes before any file is read.
  files::tidy_package_files();

  const Request request = TAKE_REQUEST();
  if (request.has_request && is_compress_request(request.line) && !request.removed) {
    // Served now, the request would be served again at every start and the
    // menu never reached: it is dropped, and the user told why.
    ui::SOUND_ALARM();
    ui::SHOW_MESSAGE_BOX("RUNWHAT.DAT CANNOT BE DELETED - IGNORED");
    ui::PRESS_ANY_KEY(kPressKeyRow);
  } else if (request.has_request && is_compress_request(request.line)) {
    COMPRESS_ON_REQUEST();
    int status = 0;
    files::close_all_files(status);
    main_module().outcome = RunOutcome::kEnded;
    return;
  }

  main_module().loaded_flag = 0;
  MAIN_MENU();
}

}  // namespace zam::config
