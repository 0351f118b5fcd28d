// The main menu of CNFZAM10: drawn anew each time the program comes back to
// it, it loads the settings once, then reads the number of a choice and runs it.
#pragma once

#include <string_view>

namespace zam::config {

inline constexpr int kMenuChoices = 19;
inline constexpr int kPromptRow = 20;
inline constexpr int kPromptColumn = 59;
inline constexpr int kPromptWidth = 2;

// Draws the whole menu (colours, frames, items, prompt, footer).
void DRAW_MAIN_MENU();

// The menu until the program is left: returns after LAUNCH has handed over or
// failed to start the next program.
void MAIN_MENU();

// The number the prompt's entry stands for: its digits, blanks skipped, read up
// to the first other character; an empty entry is 0.
int entry_value(std::string_view entry);

}  // namespace zam::config
