// The primary tax rate of each sale category and, with two taxes, the primary
// rate charged on the secondary tax. Rates are texts such as ".05" (5 percent).
#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "config/screens/screens.hpp"
#include "config/screens/settings_form.hpp"
#include "config/setting_rules.hpp"
#include "config/settings.hpp"
#include "platform/pc.hpp"
#include "platform/text.hpp"
#include "ui/program_state.hpp"
#include "ui/screen_primitives.hpp"

namespace zam::config {

namespace {

constexpr int kLabelWidth = 18;
constexpr int kRateWidth = 7;
constexpr int kFirstRow = 6;
constexpr int kLabelColumn = 16;
constexpr int kRateColumn = 58;
constexpr std::string_view kEditorHint = "F5 = Secondary Tax Screen";

// The label of rate line 1..12: its category name in upper case, filled with
// "." or cut to 18 characters.
std::string rate_label(int line) {
  std::string label = SETTING(line <= 11 ? SALE_CATEGORY_1 + line - 1 : SALE_CATEGORY_12);
  text::make_upper_case(label);
  label.resize(kLabelWidth, '.');
  return label;
}

// Whether the leading number of the text is zero (so also for an empty text or
// one that does not start with a number).
bool reads_as_zero(std::string_view text) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return true;
  if (text[i] == '-' || text[i] == '+') ++i;
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '1' && c <= '9') {
      return false;
    } else if (c != '0') {
      break;
    }
  }
  return true;
}

// A stored rate as the screen first shows it: at most 7 characters from its
// first non-blank one, ".0" when it reads as zero.
void tidy_rate(std::string& rate) {
  const std::size_t first = rate.find_first_not_of(' ');
  rate = first == std::string::npos ? std::string() : rate.substr(first, kRateWidth);
  if (reads_as_zero(rate)) rate = ".0";
}

// Trailing blanks removed, upper case: before and after each field.
void clean(std::string& rate) {
  clean_tax_text(rate);
}

// Settings 72-83 on rows 6-17, then setting 84 on row 18 (two taxes only).
constexpr std::array<FormField, 13> kFields = form_fields<13>([](int i) {
  return FormField{.setting = PRIMARY_RATE_1 + i,
                   .row = kFirstRow + i,
                   .column = kRateColumn,
                   .width = kRateWidth,
                   .allowed_classes = ui::kAllowDigitsAndPunctuation,
                   .attribute = ui::kAttrField,
                   .correct = &clean,
                   .prepare = &clean};
});

// F5 leaves for the secondary tax editor; PgUp goes back as Up does.
constexpr FormOptions kOptions{.leave = {.keys = {ui::kExitEsc, ui::kExitF1, ui::kExitF10, ui::kExitF5}},
                               .up_aliases = {ui::kExitPgUp},
                               .shown_attribute = ui::kAttrField};

int last_rate_setting() {
  return SETTING(SALES_TAX_COUNT) == "2" ? PRIMARY_RATE_ON_SECONDARY : PRIMARY_RATE_12;
}

void draw_rates_screen() {
  platform::console_color(15, 1);
  platform::console_clear();
  platform::console_color(14, 0);
  ui::SHOW_FKEY_FOOTER();
  const bool two_taxes = SETTING(SALES_TAX_COUNT) == "2";
  if (two_taxes) ui::draw_centred(kEditorHint, 25, ui::kAttrReverse);
  ui::QOX_BOX(1, 21, 3, 58, ui::kAttrFrame, ui::kAttrNormal);
  ui::draw_centred(" RESET PRIMARY SALESTAX PARAMETERS ", 2, ui::kAttrNormal);
  ui::QOX_BOX(5, 12, 19, 68, ui::kAttrFrame, ui::kAttrNormal);
  for (int line = 1; line <= 12; ++line) {
    ui::draw_text_at("Tax Rate Charged On " + rate_label(line) + ":   -------", kFirstRow + line - 1,
                     kLabelColumn, ui::kAttrGrey, 0);
  }
  if (two_taxes) {
    ui::draw_text_at("Tax Rate Charged Upon 'OTHER TAX'.....:   -------", kFirstRow + 12, kLabelColumn,
                     ui::kAttrGrey, 0);
  }
  for (int n = PRIMARY_RATE_1; n <= PRIMARY_RATE_ON_SECONDARY; ++n) tidy_rate(SETTING(n));
  for (int n = PRIMARY_RATE_1; n <= last_rate_setting(); ++n) {
    std::string shown = SETTING(n);
    shown.erase(shown.find_last_not_of(' ') + 1);
    ui::draw_text_at(shown, kFirstRow + n - PRIMARY_RATE_1, kRateColumn, ui::kAttrNormal, 0);
  }
  ui::draw_centred("Enter Sales Tax Percentage Rate For Each Sales Category", 21, ui::kAttrHint);
  ui::draw_centred("(.05=5 Percent  .0625=6.25 Percent  .10=10 Percent  .00=No Tax)", 23, ui::kAttrHint);
}

}  // namespace

void PRIMARY_RATES_SCREEN() {
  draw_rates_screen();
  const std::size_t count = SETTING(SALES_TAX_COUNT) == "2" ? 13 : 12;
  const FormEnd end = run_settings_form(std::span(kFields).first(count), kOptions);
  if (end == FormEnd::kLeft && ui::EXIT_KEY != ui::kExitF5) return;
  if (end == FormEnd::kLeft || SETTING(SALES_TAX_COUNT) == "2") SECONDARY_TAX_EDITOR();
}

}  // namespace zam::config
