// Main menu choice 8: the six lines printed at the top of every page (the
// firm's name, address and telephone), stored as typed; printing centres them.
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

// Setting n on row n - 24.
constexpr std::array<FormField, kLines> kFields =
    text_column<kLines>({.setting_of = [](int line) { return HEADING_LINE_1 + line; },
                         .first_row = HEADING_LINE_1 - 24,
                         .column = 2,
                         .width = 78,
                         .attribute = ui::kAttrField});

// PgUp goes back a line like Up; each line is shown again over grey hyphens.
constexpr FormOptions kOptions{
    .up_aliases = {ui::kExitPgUp}, .cover_attribute = ui::kAttrGrey, .shown_attribute = ui::kAttrNormal};

void draw_screen() {
  platform::console_color(15, 1);
  platform::console_clear();
  ui::SHOW_FKEY_FOOTER();
  ui::QOX_BOX(2, 5, 4, 76, ui::kAttrNormal, ui::kAttrNormal);
  ui::QOX_BOX(6, 1, 15, 81, ui::kAttrNormal, ui::kAttrNormal);
  ui::QOX_BOX(19, 9, 21, 72, ui::kAttrNotice, ui::kAttrNormal);
  ui::draw_centred("(All Above Entries Will Be Auto-Centered On ALL Print Outs)", 17, ui::kAttrHint);
  ui::draw_text_at("   CHANGE or DELETE ABOVE TEXT - REPLACE WITH YOUR OWN   ", 20, 12, ui::kAttrNormal, 0);
  ui::draw_centred("HEADER DATA - YOUR NAME, ADDRESS & TELEPHONE", 3, ui::kAttrNormal);
  for (const FormField& field : kFields) show_form_field(field, kOptions);
}

}  // namespace

void PAGE_HEADER_SCREEN() {
  draw_screen();
  run_settings_form(kFields, kOptions);
}

}  // namespace zam::config
