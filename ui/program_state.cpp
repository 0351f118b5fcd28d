#include "ui/program_state.hpp"

namespace zam::ui {

int EXIT_KEY = kExitNone;
std::string ANSWER_KEY;

void reset_program_state() {
  EXIT_KEY = kExitNone;
  ANSWER_KEY.clear();
}

}  // namespace zam::ui
