// What each choice of the main menu runs. Screens are procedures without
// arguments; a choice whose screen is not part of this program yet sounds
// SOUND_INVALID and redraws the menu, as the reserved choices 3 and 4 do.
#pragma once

#include <string_view>

namespace zam::config {

enum class MenuOutcome {
  kRedraw,  // back to the top of the main menu, drawn anew
  kPrompt,  // back to the prompt (the missing-file message has gone)
  kLeave,   // the program has been left
};

// Runs the choice whose text is entry (compared as text with "1" .. "19").
MenuOutcome RUN_MENU_CHOICE(std::string_view entry);

// LAUNCH of program, told as what the menu does next.
MenuOutcome RUN_MENU_LAUNCH(std::string_view program);

// Whether the choice's screen is part of this program (for the report and tests).
bool menu_choice_available(int number);

}  // namespace zam::config
