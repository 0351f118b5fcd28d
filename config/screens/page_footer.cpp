// Main menu choice 7: the six lines printed at the bottom of every page
// (mottos, thank-you messages), stored as typed.
#include <array>
#include <string>

#include "config/screens/screens.hpp"
#include "config/screens/settings_form.hpp"
#include "config/settings.hpp"
#include "platform/pc.hpp"
#include "ui/screen_primitives.hpp"

namespace zam::config {

namespace {

constexpr int kLines = 6;
constexpr int kWidth = 66;

// Setting n on row n - 30.
constexpr std::array<FormField, kLines> kFields =
    text_column<kLines>({.setting_of = [](int line) { return FOOTER_LINE_1 + line; },
                         .first_row = FOOTER_LINE_1 - 30,
                         .column = 12,
                         .width = kWidth,
                         .attribute = ui::kAttrNormal});

// Unlike the header screen, PgUp moves on here like any other key, and a
// line is not drawn again once left.
constexpr FormOptions kOptions{};

void draw_screen() {
  platform::console_color(15, 1);
  platform::console_clear();
  ui::SHOW_FKEY_FOOTER();
  ui::QOX_BOX(2, 5, 4, 76, ui::kAttrNormal, ui::kAttrNormal);
  ui::QOX_BOX(6, 1, 15, 80, ui::kAttrNormal, ui::kAttrNormal);
  for (int i = 0; i < kLines; ++i) {
    ui::draw_text_at("Line #" + std::to_string(i + 1) + ":", kFields[static_cast<std::size_t>(i)].row, 3,
                     ui::kAttrField, 0);
  }
  ui::QOX_BOX(19, 9, 21, 72, ui::kAttrNotice, ui::kAttrNormal);
  ui::draw_text_at("   CHANGE or DELETE ABOVE TEXT - REPLACE WITH YOUR OWN   ", 20, 12, ui::kAttrNormal, 0);
  ui::draw_centred("FOOTER DATA - MOTTOS, THANK YOU MESSAGES, ETC.", 3, ui::kAttrNormal);
  for (const FormField& field : kFields) {
    const std::string shown = SETTING(field.setting) + std::string(kWidth, '-');
    ui::draw_text_at(shown.substr(0, kWidth), field.row, field.column, ui::kAttrNormal, 0);
  }
}

}  // namespace

void PAGE_FOOTER_SCREEN() {
  draw_screen();
  run_settings_form(kFields, kOptions);
}

}  // namespace zam::config
