// The two program-wide values the field editors and key prompts report
// through, owned here so both programs and every test fixture share them.
#include "ui/program_state.hpp"

namespace zam::ui {

int EXIT_KEY = kExitNone;
std::string ANSWER_KEY;

void reset_program_state() {
  EXIT_KEY = kExitNone;
  ANSWER_KEY.clear();
}

}  // namespace zam::ui
