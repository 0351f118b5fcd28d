// Main menu choice 11: the names of the twelve sale categories (category 12
// is setting 57). Completing the screen stores every name blank-filled to
// exactly 11 characters; leaving it with F1 or F10 keeps them unfilled.
#include <array>
#include <string>

#include "config/screens/screens.hpp"
#include "config/screens/settings_form.hpp"
#include "config/setting_rules.hpp"
#include "config/settings.hpp"
#include "platform/pc.hpp"
#include "ui/screen_primitives.hpp"

namespace zam::config {

namespace {

constexpr int kCategories = 12;
constexpr int kNameWidth = kCategoryWidth;
constexpr int kNameColumn = 54;

constexpr int category_setting(int i) {
  return i < kCategories ? SALE_CATEGORY_1 + i - 1 : SALE_CATEGORY_12;
}

constexpr std::array<FormField, kCategories> kFields =
    text_column<kCategories>({.setting_of = [](int line) { return category_setting(line + 1); },
                              .first_row = 8,
                              .column = kNameColumn,
                              .width = kNameWidth,
                              .attribute = ui::kAttrField,
                              .correct = trim_trailing_blanks});

// F1 and F10 leave at once and are kept in ANSWER_KEY as character 0 and
// their scan code.
constexpr FormOptions kOptions{.leave = {.style = LeaveStyle::kCorrectedAnswered}};

// Cuts every stored name to its field before drawing it, so the walk and the
// final fill start from what the screen shows.
void cut_names_and_draw_screen() {
  platform::console_color(15, 1);
  platform::console_clear();
  ui::SHOW_FKEY_FOOTER();
  ui::QOX_BOX(2, 24, 4, 56, ui::kAttrFrame, ui::kAttrNormal);
  ui::draw_text_at(" RENAME ALL SALES CATEGORIES ", 3, 25, ui::kAttrNormal, 0);
  ui::QOX_BOX(6, 11, 21, 69, ui::kAttrFrame, ui::kAttrNormal);
  for (int i = 1; i <= kCategories; ++i) {
    ui::draw_text_at("Enter New Name For Sales Category #" + std::to_string(i) + ":  -----------", i + 7, 15,
                     ui::kAttrGrey, 0);
  }
  for (const FormField& field : kFields) {
    std::string& name = SETTING(field.setting);
    name = name.substr(0, kNameWidth);
    std::string shown = name;
    trim_trailing_blanks(shown);
    ui::draw_text_at(shown, field.row, field.column, ui::kAttrNormal, 0);
  }
}

}  // namespace

void SALE_CATEGORY_SCREEN() {
  cut_names_and_draw_screen();
  if (run_settings_form(kFields, kOptions) == FormEnd::kLeft) return;
  for (const FormField& field : kFields) {
    fill_category_name(SETTING(field.setting));
  }
}

}  // namespace zam::config
