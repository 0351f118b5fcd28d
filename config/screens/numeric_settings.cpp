// Main menu choice 10: the starting customer and invoice numbers, the copies
// of each invoice, the currency symbol and the decimal separator. Each value
// is put into its allowed range the moment its field is left; nothing is
// refused.
#include <array>
#include <string>
#include <string_view>

#include "config/screens/screens.hpp"
#include "config/screens/settings_form.hpp"
#include "config/setting_rules.hpp"
#include "config/settings.hpp"
#include "platform/pc.hpp"
#include "ui/screen_primitives.hpp"

namespace zam::config {

namespace {

constexpr int kValueColumn = 60;
constexpr int kLabelColumn = 16;
constexpr int kHintRow = 22;
constexpr std::string_view kNumberHint = "Enter Any Number From Three (3) To Nine Million (9,000,000)";
constexpr std::string_view kCopiesHint = "(Enter The Number Of Copies Needed For Printed Invoices)";
constexpr std::string_view kSymbolHint = "(Enter Symbol For Your Currency Or '?' For NO SYMBOL)";
constexpr std::string_view kFractionHint = "(Enter Your Monetary Fraction Designator eg: 1,234.56  1.234,56)";

// clang-format off
constexpr std::array<FormField, 5> kFields = {{
  // setting            row  column        width  allowed classes       attribute        hint           correct                  prepare
    {START_CUSTOMER_ID, 8,   kValueColumn, 7,     ui::kAllowDigits,     ui::kAttrNormal, kNumberHint,   correct_starting_number, trim_trailing_blanks},
    {START_INVOICE_ID,  10,  kValueColumn, 7,     ui::kAllowDigits,     ui::kAttrNormal, kNumberHint,   correct_starting_number, trim_trailing_blanks},
    {INVOICE_COPIES,    12,  kValueColumn, 1,     ui::kAllowDigits,     ui::kAttrNormal, kCopiesHint,   correct_invoice_copies,  trim_blanks},
    {CURRENCY_SYMBOL,   14,  kValueColumn, 1,     ui::kAllowEverything, ui::kAttrNormal, kSymbolHint,   correct_currency_symbol, trim_trailing_blanks},
    {FRACTION_SYMBOL,   16,  kValueColumn, 1,     ui::kAllowEverything, ui::kAttrNormal, kFractionHint, correct_fraction_symbol, trim_trailing_blanks},
}};
// clang-format on

constexpr HintLine kHintLine{.row = kHintRow, .column = 3, .width = 75, .attribute = ui::kAttrHint};

constexpr int kFrameRight = 75;
// The last column of the box's fill: the box ends a column short of its
// right, and the column inside its side is a blank in the frame's colour.
constexpr int kFrameInnerRight = kFrameRight - 3;

// Up on the first field edits it again without a sound; F1 and F10 leave
// (except in the copies field); Esc goes on. A value once left is shown over
// its field's hyphens, so a shorter number leaves no old digits behind, and
// over what the screen drew of a longer stored value (as far as the frame).
constexpr FormOptions kOptions{.leave = {.moves_on_at = INVOICE_COPIES},
                               .sound_on_first_up = false,
                               .hint_line = kHintLine,
                               .cover_attribute = ui::kAttrField,
                               .shown_attribute = ui::kAttrNormal,
                               .drawn_to_column = kFrameInnerRight};

constexpr std::array<std::string_view, 5> kLabels = {
    "Enter 'STARTING' Customer ID Number.....:   -------",
    "Enter 'STARTING' Invoice Number.........:   -------",
    "Print How Many Copies Of Each Invoice?..:   -",
    "Enter Money Symbol ($ \x9C \x9F \x9D) ...........:   -",
    "Money Fraction Symbol (Comma/Decimal) ..:   -",
};

void draw_screen() {
  platform::console_color(15, 1);
  platform::console_clear();
  ui::SHOW_FKEY_FOOTER();
  ui::QOX_BOX(2, 20, 4, 61, ui::kAttrFrame, ui::kAttrNormal);
  ui::QOX_BOX(6, 7, 18, kFrameRight, ui::kAttrFrame, ui::kAttrNormal);
  ui::draw_text_at("SET STARTING NUMBERS & COPIES", 3, 25, ui::kAttrNormal, 0);
  for (std::size_t i = 0; i < kFields.size(); ++i) {
    const FormField& field = kFields[i];
    ui::draw_text_at(kLabels[i], field.row, kLabelColumn, ui::kAttrField, 0);
    std::string shown = SETTING(field.setting);
    field.prepare(shown);
    // Shown whole, as far as the frame: a longer value (as DYN.CNF may bring)
    // would otherwise run over the frame and on into the next row. Once the
    // field is left the form covers the same cells.
    ui::draw_text_at(shown.substr(0, static_cast<std::size_t>(kFrameInnerRight - field.column + 1)),
                     field.row, field.column, ui::kAttrNormal, 0);
  }
}

}  // namespace

void NUMERIC_SCREEN() {
  draw_screen();
  if (run_settings_form(kFields, kOptions) == FormEnd::kLeft) return;
  ui::draw_text_at(std::string(static_cast<std::size_t>(kHintLine.width), ' '), kHintLine.row,
                   kHintLine.column, kHintLine.attribute, 0);
  ui::PRESS_ANY_KEY(kHintRow);
}

}  // namespace zam::config
