// The page length that goes with a simulated form feed (60 to 66 lines), asked
// when the printed output screen switches the form feed on.
#include <string>

#include "config/screens/screens.hpp"
#include "config/setting_rules.hpp"
#include "config/settings.hpp"
#include "ui/field_input.hpp"
#include "ui/screen_primitives.hpp"

namespace zam::config {

namespace {}  // namespace

// Asks for the page length used with a simulated form feed, drawing its box over the current
// screen without clearing it first. The entry is edited in a copy of PAGE_LENGTH and checked by
// page_length_allowed, and the question repeats until a length passes.
void FORMFEED_SCREEN() {
  ui::QOX_BOX(2, 4, 20, 77, ui::kAttrFrame, ui::kAttrNormal);
  ui::draw_text_at("SIMULATED FORMFEED", 5, 13, ui::kAttrWorking, 0);
  ui::draw_centred("For Use ONLY With 'Not So Compatible' Dot Matrix Printers", 7, ui::kAttrNormal);
  ui::draw_text_at("NOTE: A Full 11\" Page = 66 Lines. But Some Printers Reduce That ", 9, 8, ui::kAttrGrey,
                   0);
  ui::draw_text_at("Number By Adding Automatic Top/Bottom Margins, Page Breaks, etc.. ", 10, 8, ui::kAttrGrey,
                   0);
  ui::draw_text_at("Check Your Printer Manual On How To Eliminate Or Change Those", 11, 8, ui::kAttrGrey, 0);
  ui::draw_text_at("Options Before Changing This '66 Lines Per Page' (Normal) Setting.", 12, 8, ui::kAttrGrey,
                   0);
  ui::draw_centred("Select The Length Of Your Printed Page: (60 to 66):", 15, ui::kAttrNormal, 1);

  // Editing a copy keeps the stored length intact during failed attempts: typing 70 over 66 sounds
  // the alarm, yet the setting still reads 66.
  std::string length = SETTING(PAGE_LENGTH);
  for (;;) {
    int exit_code = 0;
    ui::FIELD_INPUT(length, 2, 15, 66, ui::kAllowDigits, 1, ui::kAttrField, exit_code);
    // The one way out of the loop, so the assignment below it can rely on a checked value. The key
    // that ended the field plays no part.
    if (page_length_allowed(length)) break;
    ui::SOUND_INVALID();
    // The first attempt offers the stored length for editing; after a refusal the field starts
    // empty.
    length.clear();
  }
  SETTING(PAGE_LENGTH) = length;
}

}  // namespace zam::config
