// A printout made into PDF and read back with poppler-utils (pdfinfo,
// pdffonts, pdftotext), compared with the page model it was drawn from:
// the page count and size, the fonts embedded, every page's words line by
// line, and no text past the sheet's right edge.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "printing/page_model.hpp"
#include "printing/pdf_printout.hpp"
#include "tests/support/file_bytes.hpp"
#include "tests/support/run_tool.hpp"

namespace zam::test_support {

inline bool have_poppler() {
  return std::system(
             "command -v pdftotext >/dev/null && command -v pdffonts >/dev/null && "
             "command -v pdfinfo >/dev/null") == 0;
}

// What a shell command prints ("" when it fails).
inline std::string command_output(const std::string& command, const std::filesystem::path& scratch) {
  const std::filesystem::path out = scratch / "command.out";
  const int status = std::system((command + " >" + shell_quoted(out.string()) + " 2>/dev/null").c_str());
  std::string text = read_file_bytes(out);
  std::filesystem::remove(out);
  return status == 0 ? text : "";
}

// The words of each line that has any.
inline std::vector<std::vector<std::string>> words_by_line(const std::string& text) {
  std::vector<std::vector<std::string>> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::vector<std::string> found;
    for (std::string word; words >> word;) found.push_back(word);
    if (!found.empty()) lines.push_back(found);
  }
  return lines;
}

struct PdfReadBack {
  int pages = 0;
  std::string page_size;           // as pdfinfo says it: "612 x 792 pts (letter)"
  std::string fonts;               // pdffonts' table
  std::vector<std::string> texts;  // pdftotext -layout of each page
  double rightmost_pt = 0;         // the right edge of the rightmost word
};

inline PdfReadBack read_back(const std::filesystem::path& pdf, const std::filesystem::path& scratch) {
  PdfReadBack back;
  const std::string file = shell_quoted(pdf.string());
  std::istringstream info(command_output("pdfinfo " + file, scratch));
  for (std::string line; std::getline(info, line);) {
    if (line.rfind("Pages:", 0) == 0) back.pages = std::stoi(line.substr(6));
    if (line.rfind("Page size:", 0) == 0) back.page_size = line.substr(line.find_first_not_of(' ', 10));
  }
  back.fonts = command_output("pdffonts " + file, scratch);
  for (int n = 1; n <= back.pages; ++n) {
    const std::string page = " -f " + std::to_string(n) + " -l " + std::to_string(n) + " ";
    back.texts.push_back(command_output("pdftotext -layout -enc UTF-8" + page + file + " -", scratch));
  }
  // pdftotext -bbox: one <word xMin=".." yMin=".." xMax=".." ...> a word.
  const std::string boxes = command_output("pdftotext -bbox " + file + " -", scratch);
  for (std::size_t at = boxes.find("xMax=\""); at != std::string::npos; at = boxes.find("xMax=\"", at + 1)) {
    back.rightmost_pt = std::max(back.rightmost_pt, std::stod(boxes.substr(at + 6)));
  }
  return back;
}

// Makes the PDF of a printout on both papers and checks it against the pages
// of the model.
inline void expect_pdf_is_the_printout(std::string_view bytes, const std::filesystem::path& scratch) {
  if (!have_poppler()) GTEST_SKIP() << "poppler-utils are not installed";
  for (const printing::Paper paper : {printing::Paper::kLetter, printing::Paper::kA4}) {
    SCOPED_TRACE(paper == printing::Paper::kA4 ? "A4" : "Letter");
    const auto model = printing::read_pages(bytes, printing::rows_per_sheet(paper));
    const printing::PdfResult pdf = printing::printout_to_pdf(bytes, paper);
    ASSERT_TRUE(pdf.ok) << pdf.error;
    const std::filesystem::path file = scratch / "printout.pdf";
    write_file_bytes(file, pdf.pdf);
    const PdfReadBack back = read_back(file, scratch);
    EXPECT_EQ(back.pages, static_cast<int>(model.size()));
    EXPECT_EQ(pdf.pages, static_cast<int>(model.size()));
    EXPECT_EQ(back.page_size.substr(0, back.page_size.find(" pts")),
              paper == printing::Paper::kA4 ? "595.276 x 841.89" : "612 x 792");
    // Every font embedded as a subset: the "emb" and "sub" columns say yes.
    std::istringstream fonts(back.fonts);
    int font_rows = 0;
    std::string line;
    std::getline(fonts, line);
    std::getline(fonts, line);
    while (std::getline(fonts, line)) {
      ++font_rows;
      EXPECT_NE(line.find("DejaVuSansMono"), std::string::npos) << line;
      EXPECT_NE(line.find(" yes yes "), std::string::npos) << line;
    }
    EXPECT_GT(font_rows, 0);
    ASSERT_EQ(back.texts.size(), model.size());
    for (std::size_t n = 0; n < model.size(); ++n) {
      EXPECT_EQ(words_by_line(back.texts[n]), words_by_line(model[n].text())) << "page " << n + 1;
    }
    EXPECT_LT(back.rightmost_pt, printing::paper_size(paper).width_pt);
  }
}

}  // namespace zam::test_support
