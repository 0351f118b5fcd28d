// Main menu choice 17: the two-page list of the current settings, saved or not,
// on LPT1 whatever the print redirect says.
#include <string>
#include <string_view>

#include "config/screens/screens.hpp"
#include "config/setting_catalogue.hpp"
#include "config/settings.hpp"
#include "platform/clock.hpp"
#include "platform/pc.hpp"
#include "printing/printer_codes.hpp"
#include "printing/printout.hpp"
#include "ui/program_state.hpp"
#include "ui/screen_primitives.hpp"

namespace zam::config {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kIndent = "     ";
constexpr int kSettingLabelWidth = 47;
constexpr int kTaxLabelWidth = 48;
constexpr int kTextLabelWidth = 27;  // heading, footer, symbols, date and clock lines
constexpr int kTitleColumn = 10;
constexpr int kLastLineTitleColumn = 19;
constexpr int kNotPrintedRow = 20;  // over the message box of rows 19 to 21

const std::string kRule = std::string(kIndent) + std::string(70, '-');
constexpr std::string_view kColumnHeading =
    "     NAME OF SETTING                         :     CURRENT SETTING";

std::string without_trailing_blanks(std::string_view text) {
  const auto last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

std::string without_leading_blanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

// "     NAME .....: ": the name after the indent, dots up to two short of the width.
std::string label(std::string_view name, int width) {
  std::string text = std::string(kIndent) + std::string(name);
  const auto dots_end = static_cast<std::size_t>(width - 2);
  if (text.size() < dots_end) text.append(dots_end - text.size(), '.');
  return text + ": ";
}

std::string two_digits(int n) {
  std::string text = std::to_string(n);
  return text.size() < 2 ? "0" + text : text;
}

// The filler as it is, or words for a blank one.
std::string filler(std::string_view value) {
  return without_trailing_blanks(value).empty() ? std::string("BLANK SPACE") : std::string(value);
}

class Printout {
 public:
  void line(std::string_view text) {
    bytes_ += text;
    bytes_ += kLineEnd;
  }
  void blank() { line(""); }
  void at_column(int column, std::string_view text) {
    line(std::string(static_cast<std::size_t>(column - 1), ' ') + std::string(text));
  }
  // The line of setting n: its printout name from the catalogue, dots, value.
  void setting(int n, std::string_view value, int width = kSettingLabelWidth) {
    line(label(printout_label(n), width) + std::string(value));
  }
  void head() {
    line(kRule);
    line(kColumnHeading);
    line(kRule);
    blank();
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

std::string settings_list(const platform::DateTime& today, const printing::PrinterCodes& codes) {
  Printout p;
  // First page.
  p.line(codes.normal);
  p.blank();
  p.at_column(kTitleColumn, "LIST OF CURRENT PROGRAM SETTINGS FOR ZAM II " + two_digits(today.month) + "-" +
                                two_digits(today.day) + "-" + std::to_string(today.year));
  p.blank();
  p.head();
  for (int n = SALE_CATEGORY_1; n <= SALE_CATEGORY_11; ++n) p.setting(n, without_trailing_blanks(SETTING(n)));
  p.setting(SALE_CATEGORY_12, without_trailing_blanks(SETTING(SALE_CATEGORY_12)));
  p.blank();
  p.setting(START_CUSTOMER_ID, without_leading_blanks(SETTING(START_CUSTOMER_ID)));
  p.setting(START_INVOICE_ID, without_leading_blanks(SETTING(START_INVOICE_ID)));
  p.setting(INVOICE_COPIES, SETTING(INVOICE_COPIES));
  p.blank();
  for (int n = PRIMARY_RATE_1; n <= PRIMARY_RATE_ON_SECONDARY; ++n)
    p.setting(n, without_trailing_blanks(SETTING(n)), kTaxLabelWidth);
  p.blank();
  for (int n = TERMS_1; n <= TERMS_10; ++n) p.setting(n, SETTING(n));
  p.blank();
  p.setting(OUTPUT_DEVICE, SETTING(OUTPUT_DEVICE));
  p.setting(LINE_CHAR, SETTING(LINE_CHAR));
  p.setting(LEFT_FILLER, filler(SETTING(LEFT_FILLER)));
  p.setting(RIGHT_FILLER, filler(SETTING(RIGHT_FILLER)));
  p.line(codes.page_eject);

  // Second page.
  p.head();
  for (const int n : {USE_LETTERHEADS, DOUBLE_WIDE_HEADINGS, INVOICE_START_LINE, CENTER_COMMENTS,
                      PRINT_TELEPHONE, ADDRESS_TAB})
    p.setting(n, SETTING(n));
  p.blank();
  p.setting(SIMULATED_FORMFEED, SETTING(SIMULATED_FORMFEED));
  p.setting(PAGE_LENGTH, SETTING(PAGE_LENGTH));
  p.blank();
  p.at_column(kLastLineTitleColumn, "*** LAST LINE TO BE PRINTED ON INVOICE ***");
  p.line(SETTING(INVOICE_LAST_LINE));
  p.blank();
  for (int n = HEADING_LINE_1; n < FOOTER_LINE_1; ++n) p.setting(n, SETTING(n), kTextLabelWidth);
  p.blank();
  for (int n = FOOTER_LINE_1; n < SALES_TAX_COUNT; ++n) p.setting(n, SETTING(n), kTextLabelWidth);
  p.blank();
  // The pound and yen signs are the printer's characters 156 and 157.
  p.setting(CURRENCY_SYMBOL, SETTING(CURRENCY_SYMBOL) + "   ($, \x9C, \x9D, Etc.    ? = No Symbol)",
            kTextLabelWidth);
  p.setting(FRACTION_SYMBOL, SETTING(FRACTION_SYMBOL) + "   (Dec/Comma = 1,111.11 or 1.111,11)",
            kTextLabelWidth);
  p.blank();
  p.setting(DATE_FORMAT, SETTING(DATE_FORMAT) + "   (YY/MM/DD, DD/MM/YY, MM/DD/YY)", kTextLabelWidth);
  p.setting(CLOCK_FORMAT, SETTING(CLOCK_FORMAT) + "   (eg:  1:16pm  OR  13:16)", kTextLabelWidth);
  p.line(codes.page_eject);
  return p.bytes();
}

}  // namespace

void PRINT_SETTINGS() {
  ui::SOUND_INVALID();
  ui::SHOW_MESSAGE_BOX(" HIT 'ENTER' WHEN PRINTER IS READY...");
  // Enter is the only key offered; the keys that end the choice go on too.
  ui::GET_KEY_FROM("\r");
  ui::SHOW_MESSAGE_BOX(" PRINTING CURRENT PROGRAM SETTINGS");
  platform::show_cursor(false);

  // The codes for the printer type (a laser printer is woken first), then the
  // printer-ready wait; where the user gives up nothing is printed.
  ui::EXIT_KEY = ui::kExitNone;
  printing::SET_PRINTER_CODES(SETTING(LPT1_TYPE));
  if (ui::EXIT_KEY == ui::kExitF1) return;
  printing::WAIT_PRINTER_READY();
  if (ui::EXIT_KEY == ui::kExitF1 || ui::EXIT_KEY == ui::kExitF10) return;

  if (printing::send_printout(settings_list(platform::current_date_time(), printing::printer_codes())) != 0) {
    printing::SHOW_NOT_PRINTED(kNotPrintedRow);
  }
}

}  // namespace zam::config
