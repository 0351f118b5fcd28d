// Main menu choice 13: the ten terms and conditions offered on invoices.
// Completing the screen stores every term in upper case, blank-filled to
// exactly 25 characters; leaving it with F1 or F10 keeps them as typed.
#include <array>
#include <string>

#include "config/screens/screens.hpp"
#include "config/screens/settings_form.hpp"
#include "config/setting_rules.hpp"
#include "config/settings.hpp"
#include "platform/pc.hpp"
#include "platform/text.hpp"
#include "ui/screen_primitives.hpp"

namespace zam::config {

namespace {

constexpr int kTerms = 10;
constexpr int kTermColumn = 46;

constexpr std::array<FormField, kTerms> kFields =
    text_column<kTerms>({.setting_of = [](int line) { return TERMS_1 + line; },
                         .first_row = 8,
                         .column = kTermColumn,
                         .width = kTermWidth,
                         .attribute = ui::kAttrField,
                         .correct = trim_trailing_blanks});

// F1 and F10 leave at once and are kept in ANSWER_KEY as character 0 and
// their scan code.
constexpr FormOptions kOptions{.leave = {.style = LeaveStyle::kCorrectedAnswered}};

// Trims and cuts every stored term to its field before drawing it, so the
// walk starts from what the screen shows.
void trim_terms_and_draw_screen() {
  platform::console_color(15, 1);
  platform::console_clear();
  ui::SHOW_FKEY_FOOTER();
  ui::QOX_BOX(2, 22, 4, 57, ui::kAttrFrame, ui::kAttrNormal);
  ui::draw_centred(" CHANGE THE TERMS & CONDITIONS ", 3, ui::kAttrNormal);
  ui::QOX_BOX(7, 7, 18, 75, ui::kAttrFrame, ui::kAttrNormal);
  for (int i = 1; i <= kTerms; ++i) {
    ui::draw_text_at("Enter New Terms For Selection #" + std::to_string(i) + ":", i + 7, 11, ui::kAttrGrey,
                     0);
  }
  for (const FormField& field : kFields) {
    std::string& term = SETTING(field.setting);
    trim_trailing_blanks(term);
    term = term.substr(0, kTermWidth);
    ui::draw_text_at(term, field.row, field.column, ui::kAttrNormal, 0);
  }
}

}  // namespace

void TERMS_SCREEN() {
  trim_terms_and_draw_screen();
  if (run_settings_form(kFields, kOptions) == FormEnd::kLeft) return;
  for (const FormField& field : kFields) {
    fill_term(SETTING(field.setting));
  }
}

}  // namespace zam::config
