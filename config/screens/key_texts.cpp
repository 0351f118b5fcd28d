// Main menu choice 14: the twenty texts the package types for ALT+1 .. ALT+0
// and ALT+F1 .. ALT+F10, one line each, edited from top to bottom.
#include <array>
#include <string>
#include <string_view>

#include "config/screens/screens.hpp"
#include "config/screens/settings_form.hpp"
#include "config/settings.hpp"
#include "platform/pc.hpp"
#include "ui/screen_primitives.hpp"

namespace zam::config {

namespace {

constexpr int kLines = 20;
constexpr int kTextWidth = 67;
constexpr int kLabelColumn = 3;
constexpr int kTextColumn = 12;
constexpr int kFirstRow = 4;  // setting n on row n - 85

constexpr std::array<std::string_view, kLines> kLabels = {
    "ALT + 1: ", "ALT + 2: ", "ALT + 3: ", "ALT + 4: ", "ALT + 5: ", "ALT + 6: ", "ALT + 7: ",
    "ALT + 8: ", "ALT + 9: ", "ALT+ 10: ", "ALT+ F1: ", "ALT+ F2: ", "ALT+ F3: ", "ALT+ F4: ",
    "ALT+ F5: ", "ALT+ F6: ", "ALT+ F7: ", "ALT+ F8: ", "ALT+ F9: ", "ALT+F10: ",
};

constexpr std::array<FormField, kLines> kFields =
    text_column<kLines>({.setting_of = [](int line) { return ALT_KEY_TEXT_1 + line; },
                         .first_row = kFirstRow,
                         .column = kTextColumn,
                         .width = kTextWidth,
                         .attribute = ui::kAttrField,
                         .correct = trim_trailing_blanks});

// F1 and F10 leave with the text as edited, before its trailing blanks go;
// a line left otherwise is shown again over a fresh row of hyphens.
constexpr FormOptions kOptions{.leave = {.style = LeaveStyle::kAsTyped},
                               .cover_attribute = ui::kAttrGrey,
                               .shown_attribute = ui::kAttrField};

void draw_screen() {
  platform::console_color(15, 1);
  platform::console_clear();
  ui::QOX_BOX(3, 1, 24, 81, ui::kAttrFrame, ui::kAttrNormal);
  ui::draw_text_at("[Keys]", 3, 4, ui::kAttrFrame, 0);
  ui::draw_text_at("[Text Assigned To Keys]", 3, 30, ui::kAttrFrame, 0);
  ui::draw_centred(" ASSIGNING TEXT TO 'ALTERNATE-PLUS' KEYS ", 1, ui::kAttrReverse);
  for (std::size_t i = 0; i < kFields.size(); ++i) {
    ui::draw_text_at(std::string(kLabels[i]) + std::string(kTextWidth, '-'), kFields[i].row, kLabelColumn,
                     ui::kAttrGrey, 0);
  }
  ui::SHOW_FKEY_FOOTER();
  ui::draw_centred("To Print, Press 'PRINT SCREEN' Key", 25, ui::kAttrReverse);
  for (const FormField& field : kFields) {
    // Cut to the line: a longer text from DYN.CNF would run on into the next row.
    ui::draw_text_at(SETTING(field.setting).substr(0, kTextWidth), field.row, field.column, ui::kAttrField,
                     0);
  }
}

}  // namespace

void KEY_TEXT_SCREEN() {
  draw_screen();
  run_settings_form(kFields, kOptions);
}

}  // namespace zam::config
