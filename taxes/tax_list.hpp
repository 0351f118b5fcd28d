// The secondary tax list as it is printed: two pages of 48 tax codes, one line
// per code with its name and twelve rates, in condensed print. These are the
// texts only; sending them (and stopping on Esc) is the printout screen's work.
#pragma once

#include <string>
#include <string_view>

namespace zam::taxes {

inline constexpr int kCodesPerPrintedPage = 48;
inline constexpr int kPrintedPages = 2;
// Every line of a tax code is this long: code, name, twelve rates of 9.
inline constexpr std::size_t kTaxListLineLength = 129;

// Lines 1-8 of a page, each ended by CR LF: the condensed-print code, two empty
// lines, the two titles, an empty line, the column headings and their rule.
std::string tax_list_page_head(std::string_view condensed_code);

// The line of tax code 1..96 (no line end): the code and a dash in 8 columns,
// the stored name (a NUL as a blank) in 13, "----------" for an all-blank name,
// then each rate's text in 9 columns, ".00" for a zero rate.
std::string tax_list_line(int code);

}  // namespace zam::taxes
