/*
 * Turns a printout's bytes into a PDF held in memory, or one page of it into a grey image, drawing
 * both through draw_page in points from the top left corner. Fonts come first: each face is
 * checked for the glyphs it needs, then shared read-only by whoever draws. printout_to_pdf runs
 * the bytes through PageBuilder, which hands each finished page to add_page, and cairo writes the
 * document into a string. The PDF is complete only after PdfPrintout::finish, which ends drawing,
 * so it comes after the last page.
 */
#include "printing/pdf_printout.hpp"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>

#include "platform/cp437.hpp"

#ifndef ZAM_FONT_DIR
// A build may set another directory, as a string literal without a closing slash:
// load_printout_fonts joins it to the file names by literal concatenation.
#define ZAM_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace zam::printing {

namespace {

constexpr double kPointsPerInch = 72.0;
constexpr double kPointsPerUnit = kPointsPerInch / kUnitsPerInch;
constexpr double kLinePt = kPointsPerInch / kLinesPerInch;  // 12 pt
// Where a printer's print head or a laser's printable area starts.
constexpr double kLeftMarginPt = 0.25 * kPointsPerInch;
// rows_per_sheet and baseline_pt both count with this margin; they must agree, or the last rows
// would run off the sheet.
constexpr int kTopMarginLines = 2;       // a sheet's first line, unless the printout sets its own
constexpr int kLeastTopMarginLines = 1;  // the edge no printer prints on
constexpr int kBottomMarginLines = 1;
// The baseline sits this far down its line, so that box-drawing glyphs, which
// span the font's whole height, reach the lines above and below.
constexpr double kBaselineInLinePt = 9.4;
// The font's characters are 0.6 em wide; the matrix makes them exactly pica
// or condensed wide at a 12 pt height.
constexpr double kFontHeightPt = 12.0;

// The printable characters of code page 437: what can reach paper.
bool printable(int code) {
  return (code >= 32 && code < 127) || code >= 128;
}

// The library is made on the first call. A failure is kept too: every later call then returns null
// without trying again.
FT_Library freetype() {
  // One library for the program's run: faces made from it live in cairo's
  // font caches until the program ends.
  static FT_Library library = [] {
    FT_Library made = nullptr;
    return FT_Init_FreeType(&made) == 0 ? made : nullptr;
  }();
  return library;
}

std::string hex_code_point(char32_t c) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string text;
  // Four hex digits, highest first, which is enough because code page 437 maps below U+10000:
  // 0x2592 gives "U+2592".
  for (int shift = 12; shift >= 0; shift -= 4) text += kDigits[(c >> shift) & 15];
  return "U+" + text;
}

// cairo tells user data apart by the key's address, so the content does not matter but the object
// must be unique and stay in place.
const cairo_user_data_key_t kFaceKey{};

// Once open_face succeeds, the cairo face owns the FreeType one: ft is then a plain pointer for
// reading metrics, good as long as the cairo face lives.
struct Face {
  cairo_font_face_t* cairo = nullptr;
  FT_Face ft = nullptr;
  std::array<unsigned, 256> glyphs{};  // glyph index of each code page 437 byte
};

// Opens a face and checks that it has every printable glyph.
bool open_face(const std::string& path, Face& face, std::string& error) {
  if (freetype() == nullptr) {
    error = "FreeType cannot start";
    return false;
  }
  if (FT_New_Face(freetype(), path.c_str(), 0, &face.ft) != 0) {
    error = "cannot load the font '" + path + "'";
    return false;
  }
  for (int code = 0; code < 256; ++code) {
    // Control codes keep glyph index 0 and are not required of the font.
    if (!printable(code)) continue;
    const char32_t c = platform::cp437_to_unicode(static_cast<std::uint8_t>(code));
    face.glyphs[static_cast<std::size_t>(code)] = FT_Get_Char_Index(face.ft, c);
    // FreeType returns index 0 for a character the font lacks. Refusing the font here keeps a
    // printout from coming out with empty boxes in it.
    if (face.glyphs[static_cast<std::size_t>(code)] == 0) {
      error = "the font '" + path + "' has no glyph for " + hex_code_point(c) + " (code page 437 character " +
              std::to_string(code) + ")";
      FT_Done_Face(face.ft);
      face.ft = nullptr;
      return false;
    }
  }
  face.cairo = cairo_ft_font_face_create_for_ft_face(face.ft, 0);
  // cairo keeps the face in its caches; the FreeType face goes with it.
  if (cairo_font_face_set_user_data(face.cairo, &kFaceKey, face.ft, [](void* ft) {
        FT_Done_Face(static_cast<FT_Face>(ft));
      }) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(face.cairo);
    FT_Done_Face(face.ft);
    error = "cairo cannot take the font '" + path + "'";
    return false;
  }
  return true;
}

// Characters drawn in one call. The three lists grow together: each glyph has one cluster, which
// says how many bytes of utf8 it stands for.
struct Run {
  std::string utf8;
  std::vector<cairo_glyph_t> glyphs;
  std::vector<cairo_text_cluster_t> clusters;
};

}  // namespace

// Gives up one reference to each cairo face. A surface still using a face holds its own, so the
// FreeType face is freed only when cairo drops the last one.
class PrintoutFonts {
 public:
  Face regular;
  Face bold;
  ~PrintoutFonts() {
    if (regular.cairo != nullptr) cairo_font_face_destroy(regular.cairo);
    if (bold.cairo != nullptr) cairo_font_face_destroy(bold.cairo);
  }
};

std::shared_ptr<const PrintoutFonts> load_printout_fonts(const std::string& regular, const std::string& bold,
                                                         std::string& error) {
  auto fonts = std::make_shared<PrintoutFonts>();
  // Stops at the first face that fails, so error names that font; a regular face already opened is
  // released with fonts.
  if (!open_face(regular, fonts->regular, error) || !open_face(bold, fonts->bold, error)) return nullptr;
  return fonts;
}

std::shared_ptr<const PrintoutFonts> load_printout_fonts(std::string& error) {
  return load_printout_fonts(ZAM_FONT_DIR "/DejaVuSansMono.ttf", ZAM_FONT_DIR "/DejaVuSansMono-Bold.ttf",
                             error);
}

PaperSize paper_size(Paper paper) {
  // In points: 8.5 by 11 inches is 612 by 792. Anything but A4 gets this Letter size.
  return paper == Paper::kA4 ? PaperSize{595.276, 841.890} : PaperSize{612.0, 792.0};
}

int rows_per_sheet(Paper paper) {
  // Part of a line at the foot is dropped. Letter: 792 / 12 = 66 lines, less 3 for the margins, 63
  // rows; A4: 841.89 / 12 = 70.2, so 70 lines and 67 rows.
  const int lines = static_cast<int>(paper_size(paper).height_pt / kLinePt);
  return lines - kTopMarginLines - kBottomMarginLines;
}

double char_left_pt(const PrintedChar& c) {
  return kLeftMarginPt + c.x * kPointsPerUnit;
}

// The page's own margin wins when it is set, but 0 is raised to 1. With none set, row 0 has its
// baseline at (2 + 0) * 12 + 9.4 = 33.4 pt.
double baseline_pt(const PrintedPage& page, int row) {
  const int top =
      page.top_margin_lines < 0 ? kTopMarginLines : std::max(page.top_margin_lines, kLeastTopMarginLines);
  return (top + row) * kLinePt + kBaselineInLinePt;
}

namespace {

void show_run(cairo_t* cr, const Face& face, bool condensed, Run& run) {
  if (run.glyphs.empty()) return;
  const double width = (condensed ? kCondensedAdvance : kPicaAdvance) * kPointsPerUnit;
  // The face's advance is 1233/2048 em; scale it to the pitch's width.
  const double em_width = static_cast<double>(face.ft->max_advance_width) / face.ft->units_per_EM;
  cairo_matrix_t matrix;
  // Width and height scale separately: pica needs 7.2 / 0.602 = 11.96 across, condensed 4.2 /
  // 0.602 = 6.98, both 12 down. Condensed text is thus narrower but just as tall.
  cairo_matrix_init_scale(&matrix, width / em_width, kFontHeightPt);
  cairo_set_font_face(cr, face.cairo);
  cairo_set_font_matrix(cr, &matrix);
  // The text goes along with the glyphs so that the PDF can be searched and copied from. Zero
  // flags mean the clusters run in the same order as the glyphs.
  cairo_show_text_glyphs(cr, run.utf8.data(), static_cast<int>(run.utf8.size()), run.glyphs.data(),
                         static_cast<int>(run.glyphs.size()), run.clusters.data(),
                         static_cast<int>(run.clusters.size()), cairo_text_cluster_flags_t{});
  // Emptied for the caller, which goes on filling the same run.
  run = Run{};
}

// Draws one page: each line's characters in the order printed, in runs of one
// face and pitch, blanks left as gaps.
void draw_page(cairo_t* cr, const PrintedPage& page, const PrintoutFonts& fonts) {
  // Needed for each drawing: render_page has just filled the sheet with white and leaves that as
  // the source.
  cairo_set_source_rgb(cr, 0, 0, 0);
  for (const PrintedLine& line : page.lines) {
    const double baseline = baseline_pt(page, line.row);
    Run run;
    bool run_bold = false;
    bool run_condensed = false;
    for (const PrintedChar& c : line.chars) {
      // A blank does not end a run: every glyph carries its own position, so the gap appears by
      // itself.
      if (c.code == ' ' || c.code == 0xFF) continue;
      // The run is drawn with its old face and pitch before the new ones are noted below.
      // Characters struck at one place are all drawn, so overstrikes show as on paper.
      if (!run.glyphs.empty() && (c.bold != run_bold || c.condensed != run_condensed)) {
        show_run(cr, run_bold ? fonts.bold : fonts.regular, run_condensed, run);
      }
      run_bold = c.bold;
      run_condensed = c.condensed;
      const Face& face = c.bold ? fonts.bold : fonts.regular;
      const std::size_t before = run.utf8.size();
      platform::append_cp437_as_utf8(run.utf8, c.code);
      // The glyph index belongs to one face, so it must come from the same face show_run will set
      // for this run.
      run.glyphs.push_back({face.glyphs[c.code], char_left_pt(c), baseline});
      // The growth of utf8 is the cluster's length: 1 byte for a letter, 3 for a box-drawing
      // character.
      run.clusters.push_back({static_cast<int>(run.utf8.size() - before), 1});
    }
    show_run(cr, run_bold ? fonts.bold : fonts.regular, run_condensed, run);
  }
}

cairo_status_t append_to_string(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

// cairo keeps the address of bytes for its writes, so the struct lives on the heap and does not
// move. The destructor body runs before bytes goes, so cairo can still write while the surface
// closes.
struct PdfPrintout::Surface {
  std::string bytes;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  ~Surface() {
    if (cr != nullptr) cairo_destroy(cr);
    if (surface != nullptr) cairo_surface_destroy(surface);
  }
};

PdfPrintout::PdfPrintout(Paper paper, std::shared_ptr<const PrintoutFonts> fonts)
    : surface_(std::make_unique<Surface>()), paper_(paper), fonts_(std::move(fonts)) {
  const PaperSize size = paper_size(paper_);
  surface_->surface =
      cairo_pdf_surface_create_for_stream(append_to_string, &surface_->bytes, size.width_pt, size.height_pt);
  // Must come before anything is drawn on the surface.
  cairo_pdf_surface_restrict_to_version(surface_->surface, CAIRO_PDF_VERSION_1_5);
  surface_->cr = cairo_create(surface_->surface);
}

PdfPrintout::~PdfPrintout() = default;

void PdfPrintout::add_page(const PrintedPage& page) {
  if (fonts_ == nullptr) return;
  draw_page(surface_->cr, page, *fonts_);
  // Ends the sheet and starts an empty one for the next page.
  cairo_show_page(surface_->cr);
  ++pages_;
}

bool PdfPrintout::finish(std::string& pdf, std::string& error) {
  // The context goes first, and is set to null so that ~Surface does not destroy it again. No page
  // can be added from here on.
  cairo_destroy(surface_->cr);
  surface_->cr = nullptr;
  cairo_surface_finish(surface_->surface);
  // Read after the surface is finished, since closing it writes the rest of the document and may
  // itself fail. On failure pdf is left as it was.
  const cairo_status_t status = cairo_surface_status(surface_->surface);
  if (status != CAIRO_STATUS_SUCCESS || fonts_ == nullptr) {
    error = fonts_ == nullptr ? "no fonts" : cairo_status_to_string(status);
    return false;
  }
  pdf.swap(surface_->bytes);
  return true;
}

PdfResult printout_to_pdf(std::string_view bytes, Paper paper) {
  PdfResult result;
  auto fonts = load_printout_fonts(result.error);
  if (fonts == nullptr) return result;
  PdfPrintout pdf(paper, fonts);
  PageBuilder builder([&pdf](const PrintedPage& page) { pdf.add_page(page); }, rows_per_sheet(paper));
  builder.feed(bytes);
  // May still hand on the last page, so the page count is read after it.
  builder.finish();
  result.pages = pdf.pages();
  // A printout with nothing on paper is a success with no pages, and result.pdf is left alone.
  if (result.pages == 0) {
    result.ok = true;
    return result;
  }
  result.ok = pdf.finish(result.pdf, result.error);
  return result;
}

GreyImage render_page(const PrintedPage& page, Paper paper, std::shared_ptr<const PrintoutFonts> fonts,
                      double pixels_per_inch, const std::string& png_path) {
  GreyImage image;
  if (fonts == nullptr) return image;
  const PaperSize size = paper_size(paper);
  const double scale = pixels_per_inch / kPointsPerInch;
  // Fractions of a pixel are cut: A4 at 144 pixels an inch is 1190.55 by 1683.78, giving 1190 by
  // 1683.
  image.width = static_cast<int>(size.width_pt * scale);
  image.height = static_cast<int>(size.height_pt * scale);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.width, image.height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  // From here drawing is in points, so draw_page places everything as it does in the PDF.
  cairo_scale(cr, scale, scale);
  draw_page(cr, page, *fonts);
  cairo_destroy(cr);
  // Pending drawing must reach the pixels before they are read directly.
  cairo_surface_flush(surface);
  if (!png_path.empty()) cairo_surface_write_to_png(surface, png_path.c_str());
  const unsigned char* data = cairo_image_surface_get_data(surface);
  // cairo may pad its rows, so they are stepped by stride, while image.pixels is packed, one byte
  // a pixel. White paper reads 255, solid ink 0.
  const int stride = cairo_image_surface_get_stride(surface);
  image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // RGB24 in native order: the green byte stands for the grey.
      const unsigned char* pixel = data + static_cast<std::ptrdiff_t>(y) * stride + x * 4;
      image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                   static_cast<std::size_t>(x)] = pixel[1];
    }
  }
  // Only now, as data points into the surface.
  cairo_surface_destroy(surface);
  return image;
}

}  // namespace zam::printing
