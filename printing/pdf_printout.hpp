// Printouts as PDF: the pages of the page model drawn as a printer would have
// put them on paper, in DejaVu Sans Mono (a monospaced font with every glyph
// of code page 437), through cairo's PDF surface. The text is real text
// (subset fonts embedded, with their Unicode map), so a reader can search and
// copy it; pica is 10 characters an inch, condensed about 17, 6 lines an inch.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "printing/page_model.hpp"

namespace zam::printing {

enum class Paper { kLetter, kA4 };

struct PaperSize {
  double width_pt = 0;
  double height_pt = 0;
};
PaperSize paper_size(Paper paper);
// How many lines a sheet holds between the margins a printer leaves.
int rows_per_sheet(Paper paper);

// The regular and bold faces, checked when they are loaded: a face that lacks
// a glyph of a printable code page 437 character is refused, naming it.
class PrintoutFonts;
// The package's fonts (fonts-dejavu-core); nullptr with the reason in error.
std::shared_ptr<const PrintoutFonts> load_printout_fonts(std::string& error);
// A face from any file, checked the same way (for tests and other fonts).
std::shared_ptr<const PrintoutFonts> load_printout_fonts(const std::string& regular, const std::string& bold,
                                                         std::string& error);

// A PDF made page by page; the bytes are handed over by finish().
class PdfPrintout {
 public:
  PdfPrintout(Paper paper, std::shared_ptr<const PrintoutFonts> fonts);
  ~PdfPrintout();
  PdfPrintout(const PdfPrintout&) = delete;
  PdfPrintout& operator=(const PdfPrintout&) = delete;

  void add_page(const PrintedPage& page);
  int pages() const { return pages_; }
  // The whole PDF; false with the reason when cairo failed.
  bool finish(std::string& pdf, std::string& error);

 private:
  struct Surface;
  std::unique_ptr<Surface> surface_;
  Paper paper_;
  std::shared_ptr<const PrintoutFonts> fonts_;
  int pages_ = 0;
};

// A whole printer byte stream as PDF, one page a printed page: ok false with
// the reason in error when the fonts or cairo failed; pages 0 (and no PDF)
// when the stream prints nothing.
struct PdfResult {
  bool ok = false;
  std::string pdf;
  std::string error;
  int pages = 0;
};
PdfResult printout_to_pdf(std::string_view bytes, Paper paper);

// One page drawn by the same code into a grey image (0 black .. 255 white),
// row after row, pixels_per_inch as given; for checking what text cannot.
struct GreyImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
  std::uint8_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};
GreyImage render_page(const PrintedPage& page, Paper paper, std::shared_ptr<const PrintoutFonts> fonts,
                      double pixels_per_inch, const std::string& png_path = "");

// Where a character of a page lands, in points from the sheet's top left (its
// left edge and its baseline).
double char_left_pt(const PrintedChar& c);
double baseline_pt(const PrintedPage& page, int row);

}  // namespace zam::printing
