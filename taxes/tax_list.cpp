/*
 * Builds the text of the printed tax list from the in-memory tax table, without sending anything
 * to a printer. A page is one head followed by one line per tax code, and the line function leaves
 * its line end to the caller. Names and rates are fitted to fixed widths, which must stay in step
 * with the spacing of the heading strings.
 */
#include "taxes/tax_list.hpp"

#include "taxes/tax_table.hpp"

namespace zam::taxes {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kHeadings =
    "Number  Tax Name      Cat1     Cat2     Cat3     Cat4     Cat5     Cat6     Cat7     Cat8     Cat9    "
    "Cat10"
    "    Cat11    Cat12";
constexpr std::string_view kRule =
    "======  ==========   =====    =====    =====    =====    =====    =====    =====    =====    =====    "
    "====="
    "    =====    =====";
constexpr std::size_t kNameColumns = 13;
constexpr std::size_t kRateColumns = 9;

// text cut or padded with blanks to width
std::string fitted(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

}  // namespace

std::string tax_list_page_head(std::string_view condensed_code) {
  std::string head(condensed_code);
  head += kLineEnd;
  head += kLineEnd;
  head += kLineEnd;
  head += std::string(49, ' ') + "SECONDARY SALES TAX SETTINGS";
  head += kLineEnd;
  head += std::string(42, ' ') + "Tax Code Numbers, Names & Percentage Rates";
  head += kLineEnd;
  head += kLineEnd;
  head += kHeadings;
  head += kLineEnd;
  head += kRule;
  head += kLineEnd;
  return head;
}

// The widths add up to 8 + 13 + 12 x 9 = 129. The prefix has one blank less from code 10 on, so
// that one-digit and two-digit codes both fill 8 columns.
std::string tax_list_line(int code) {
  const TAX_SET& set = tax_set(code);
  std::string line = std::to_string(code) + (code < 10 ? "  --   " : " --   ");
  std::string name(set.name.data(), set.name.size());
  for (char& c : name) {
    if (c == '\0') c = ' ';
  }
  // This comes after the NULs are made blanks, so a set that was never named gets the dashes too.
  if (name.find_first_not_of(' ') == std::string::npos) name = "----------";
  line += fitted(name, kNameColumns);
  // Zero is caught here because rate_text would give "0". A rate of 600 prints as ".06" and six
  // blanks.
  for (const std::int64_t rate : set.rate) line += fitted(rate == 0 ? ".00" : rate_text(rate), kRateColumns);
  return line;
}

}  // namespace zam::taxes
