// The program-wide values through which every field editor and key prompt
// reports how it ended (EXIT_KEY) and what was answered (ANSWER_KEY).
#pragma once

#include <string>

namespace zam::ui {

inline constexpr int kExitNone = 0;
inline constexpr int kExitEnter = 13;
inline constexpr int kExitTab = 9;
inline constexpr int kExitEsc = -27;
inline constexpr int kExitF1 = -59;
inline constexpr int kExitF5 = -63;
inline constexpr int kExitF10 = -68;
inline constexpr int kExitHome = -71;
inline constexpr int kExitUp = -72;
inline constexpr int kExitPgUp = -73;
inline constexpr int kExitLeft = -75;
inline constexpr int kExitRight = -77;
inline constexpr int kExitEnd = -79;
inline constexpr int kExitDown = -80;
inline constexpr int kExitPgDn = -81;

extern int EXIT_KEY;
extern std::string ANSWER_KEY;

// Back to the start-of-program values (for test fixtures).
void reset_program_state();

}  // namespace zam::ui
