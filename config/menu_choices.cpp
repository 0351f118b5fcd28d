#include "config/menu_choices.hpp"

#include <array>
#include <string>

#include "config/launcher.hpp"
#include "config/main_menu.hpp"
#include "config/screens/screens.hpp"
#include "config/settings.hpp"
#include "ui/program_state.hpp"
#include "ui/screen_primitives.hpp"

namespace zam::config {

namespace {

using ScreenProcedure = void (*)();

constexpr int kTimeDateChoice = 19;

// The screen each of choices 7 to 19 opens, in menu order. Choices 1 to 6
// start programs or are reserved and have no screen; a new screen fills its
// choice's slot here and nowhere else (an empty slot would answer like a
// reserved choice).
constexpr std::array<ScreenProcedure, kMenuChoices + 1> kScreens = [] {
  std::array<ScreenProcedure, kMenuChoices + 1> screens{};
  screens[7] = &PAGE_FOOTER_SCREEN;
  screens[8] = &PAGE_HEADER_SCREEN;
  screens[9] = &PRINTER_SETUP_SCREEN;
  screens[10] = &NUMERIC_SCREEN;
  screens[11] = &SALE_CATEGORY_SCREEN;
  screens[12] = &SALES_TAX_SETTINGS;
  screens[13] = &TERMS_SCREEN;
  screens[14] = &KEY_TEXT_SCREEN;
  screens[15] = &BACKUP_SCREEN;
  screens[16] = &ERASE_DATA_SCREEN;
  screens[17] = &PRINT_SETTINGS;
  screens[18] = &RESET_SETTINGS;
  screens[kTimeDateChoice] = &TIME_DATE_SCREEN;
  return screens;
}();

MenuOutcome refuse() {
  ui::SOUND_INVALID();
  return MenuOutcome::kRedraw;
}

}  // namespace

MenuOutcome RUN_MENU_LAUNCH(std::string_view program) {
  switch (LAUNCH(std::string(program))) {
    case LaunchResult::kMissing:
      return MenuOutcome::kPrompt;
    case LaunchResult::kCancelled:
      return MenuOutcome::kRedraw;
    case LaunchResult::kStarted:
    case LaunchResult::kStartFailed:
      break;
  }
  return MenuOutcome::kLeave;
}

bool menu_choice_available(int number) {
  if (number < 1 || number > kMenuChoices) return false;
  if (number <= 6) return number != 3 && number != 4;
  return kScreens[static_cast<std::size_t>(number)] != nullptr;
}

MenuOutcome RUN_MENU_CHOICE(std::string_view entry) {
  // Compared as text: an entry with a leading zero matches no item.
  int number = 0;
  for (int n = 1; n <= kMenuChoices; ++n) {
    if (entry == std::to_string(n)) number = n;
  }
  switch (number) {
    case 0:
      return MenuOutcome::kRedraw;
    case 1:
      return RUN_MENU_LAUNCH(kMainProgram);
    case 2:
      return RUN_MENU_LAUNCH(kInventoryProgram);
    case 3:
    case 4:
      return refuse();
    case 5:
      return RUN_MENU_LAUNCH(kToolsProgram);
    case 6:
      return RUN_MENU_LAUNCH(kConvertProgram);
    default:
      break;
  }
  const ScreenProcedure screen = kScreens[static_cast<std::size_t>(number)];
  if (screen == nullptr) return refuse();
  screen();
  // F10 from the Time/Date screen leaves as F10 at the prompt does, a missing
  // ZAM.EXE included: back at the prompt, over the screen as it stands.
  if (number == kTimeDateChoice && ui::EXIT_KEY == ui::kExitF10) return RUN_MENU_LAUNCH(kMainProgram);
  return MenuOutcome::kRedraw;
}

}  // namespace zam::config
