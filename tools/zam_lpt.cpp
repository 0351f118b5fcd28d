// zam-lpt: reads what was sent to a printer (LPT1.PRN by default): on a UTF-8
// terminal, or as a PDF that looks as the pages would have come out of the
// printer.
//
//   zam-lpt show [--plain] FILE
//   zam-lpt pdf [--paper letter|a4] FILE OUT.pdf
//
// Exit 0 when done; 1 with one line on stderr when the file cannot be read,
// the PDF cannot be made or OUT cannot be written; 2 for wrong usage.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "fileservices/file_services.hpp"
#include "printing/page_model.hpp"
#include "printing/pdf_printout.hpp"
#include "printing/printout_pages.hpp"
#include "tools/cli/cli.hpp"

namespace {

using zam::cli::kExitOk;
constexpr int kExitFailed = 1;
// 65536 bytes a read. A piece can end anywhere, even inside a control code, so whatever takes the
// pieces must carry its state from one to the next.
constexpr std::size_t kChunk = 1 << 16;

constexpr const char* kUsage =
    "usage: zam-lpt show [--plain] FILE\n"
    "       zam-lpt pdf [--paper letter|a4] FILE OUT.pdf\n"
    "       zam-lpt --help | --version\n"
    "Reads a printer byte stream (for example LPT1.PRN, where the programs print\n"
    "by default): code page 437 text, the dot-matrix and laser control codes.\n"
    "\n"
    "Commands:\n"
    "  show   the pages on this terminal: the characters as their glyphs, a form\n"
    "         feed or a laser page eject ends a page, other control codes named\n"
    "         in brackets, or left out with --plain\n"
    "  pdf    the pages as a PDF, one page a printed page, on Letter (default) or\n"
    "         A4, the text searchable; OUT is replaced whole or not at all\n"
    "\n"
    "Exit status: 0 done, 1 the file cannot be read, it holds no printed page\n"
    "(pdf), the font lacks a glyph, or OUT cannot be written (reason on\n"
    "stderr), 2 wrong usage.\n";

// Nothing to write counts as written: a piece may yield no output yet. There is no flush here;
// show() does that once at the end.
bool write_out(const std::string& text) {
  return text.empty() || std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
}

// Returns the exit status, so that a caller can report and leave in one statement.
int fail(const std::string& file, const char* reason) {
  std::fprintf(stderr, "zam-lpt: cannot read '%s': %s\n", file.c_str(), reason);
  return kExitFailed;
}

// Reads a regular file in pieces; a missing file, a directory or a pipe is
// refused at once (O_NONBLOCK so that a pipe or device cannot hang the open).
int read_printout(const std::string& file, const std::function<bool(std::string_view)>& piece) {
  // O_NOCTTY keeps a terminal named as FILE from becoming this process's controlling terminal.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return fail(file, std::strerror(errno));
  struct stat st {};
  // The check is on the open descriptor and not on the name, so the file checked is the file read
  // even if the name is given to another in between.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    // After a failed fstat st is still all zero, which is no directory, so the second wording is
    // used.
    return fail(file, S_ISDIR(st.st_mode) ? "it is a directory" : "not a regular file");
  }
  std::vector<char> buffer(kChunk);
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n == 0) break;
    if (n < 0) {
      // A signal came before any data did; nothing is lost and the read is simply repeated.
      if (errno == EINTR) continue;
      // close() may change errno, so the read's own error is kept first.
      const int error = errno;
      ::close(fd);
      return fail(file, std::strerror(error));
    }
    // A false from piece ends the reading early but is no read error: the result is still kExitOk.
    if (!piece(std::string_view(buffer.data(), static_cast<std::size_t>(n)))) break;
  }
  ::close(fd);
  return kExitOk;
}

int show(const std::string& file, bool name_codes) {
  zam::printing::PrintoutPages pages(name_codes);
  // The output is taken after each piece, so a long printout is shown as it is read and does not
  // pile up in memory.
  const int read = read_printout(file, [&pages](std::string_view bytes) {
    pages.feed(bytes);
    return write_out(pages.take_output());
  });
  if (read != kExitOk) return read;
  // The end of the file may come in the middle of a page, so the output is taken once more after
  // finish().
  pages.finish();
  write_out(pages.take_output());
  // A note and no failure here, unlike in pdf(), where a printout without pages ends with exit 1.
  if (pages.pages_shown() == 0) std::fprintf(stderr, "zam-lpt: '%s' holds no printed page\n", file.c_str());
  return std::fflush(stdout) == 0 ? kExitOk : kExitFailed;
}

// The file services' status words in words.
const char* status_reason(int status) {
  switch (status) {
    case 2:
      return "No such file or directory";
    case 3:
      return "No such directory";
    case 5:
      return "Permission denied, or not a regular file";
    case 29:
    // Also the status write_pdf() sets itself when fewer bytes were written than asked.
    case 39:
      return "Write fault (the disk may be full)";
    default:
      return "Input/output error";
  }
}

// The bytes go to a handle from replace_open_path, and OUT is replaced at the commit. Any failure
// before that abandons the handle, which leaves an older PDF in place.
int write_pdf(const std::string& out, const std::string& pdf) {
  int handle = 0;
  int status = 0;
  zam::files::replace_open_path(out, handle, status);
  if (status == 0) {
    std::int64_t done = 0;
    zam::files::FILE_WRITE_BLOCK(handle, pdf.data(), static_cast<std::int64_t>(pdf.size()), done, status);
    // A short write can come with status 0: 600 of 1000 bytes done becomes status 39, so the part
    // is abandoned and not committed.
    if (status == 0 && done != static_cast<std::int64_t>(pdf.size())) status = 39;
    if (status == 0) {
      // The commit can fail as well and sets status, which is why it is tested again below.
      zam::files::replace_commit(handle, status);
    } else {
      zam::files::replace_abandon(handle);
    }
  }
  if (status == 0) return kExitOk;
  std::fprintf(stderr, "zam-lpt: cannot write '%s': %s\n", out.c_str(), status_reason(status));
  return kExitFailed;
}

// Compares device and inode, so another spelling of the path or a link to the same file is found
// out. When either name does not exist the answer is false, the usual case for a new PDF.
bool same_file(const std::string& a, const std::string& b) {
  struct stat sa {};
  struct stat sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// OUT is not opened until the fonts are loaded, the printout is read and the PDF is complete in
// memory, so a failure in any of these leaves it untouched.
int pdf(const std::string& file, const std::string& out, zam::printing::Paper paper) {
  if (same_file(file, out)) {
    std::fprintf(stderr, "zam-lpt: '%s' is the printout itself; give another name for the PDF\n",
                 out.c_str());
    return kExitFailed;
  }
  std::string error;
  auto fonts = zam::printing::load_printout_fonts(error);
  if (fonts == nullptr) {
    std::fprintf(stderr, "zam-lpt: %s\n", error.c_str());
    return kExitFailed;
  }
  // document is declared before pages because the builder's callback keeps a reference to it; it
  // must outlive the builder.
  zam::printing::PdfPrintout document(paper, fonts);
  zam::printing::PageBuilder pages(
      [&document](const zam::printing::PrintedPage& page) { document.add_page(page); },
      zam::printing::rows_per_sheet(paper));
  const int read = read_printout(file, [&pages](std::string_view bytes) {
    pages.feed(bytes);
    return true;
  });
  if (read != kExitOk) return read;
  // Has to come before the pages are counted: a last page that no eject ended can still be handed
  // to document here.
  pages.finish();
  if (document.pages() == 0) {
    std::fprintf(stderr, "zam-lpt: '%s' holds no printed page; no PDF written\n", file.c_str());
    return kExitFailed;
  }
  std::string bytes;
  if (!document.finish(bytes, error)) {
    std::fprintf(stderr, "zam-lpt: cannot make the PDF: %s\n", error.c_str());
    return kExitFailed;
  }
  return write_pdf(out, bytes);
}

int run_show(const zam::cli::Invocation& call) {
  return show(call.args[0], !call.has("--plain"));
}

int run_pdf(const zam::cli::Invocation& call) {
  // Letter holds when --paper is not given. The names match in all small or all capital letters;
  // "Letter" is refused as wrong usage.
  zam::printing::Paper paper = zam::printing::Paper::kLetter;
  if (call.has("--paper")) {
    const std::string name = call.value("--paper");
    if (name == "a4" || name == "A4") {
      paper = zam::printing::Paper::kA4;
    } else if (name != "letter" && name != "LETTER") {
      return zam::cli::usage_error(*call.tool, "--paper: letter or a4, not '" + name + "'");
    }
  }
  return pdf(call.args[0], call.args[1], paper);
}

constexpr zam::cli::Option kShowOptions[] = {{"--plain", false}};
constexpr zam::cli::Option kPdfOptions[] = {{"--paper", true}};
// run_show and run_pdf index args directly, relying on the exact operand counts given here: one
// for show, two for pdf.
constexpr zam::cli::Verb kVerbs[] = {
    {"show", 1, 1, kShowOptions, run_show},
    {"pdf", 2, 2, kPdfOptions, run_pdf},
};
constexpr zam::cli::Tool kTool{"zam-lpt", kUsage, kVerbs, false};

}  // namespace

int main(int argc, char** argv) {
  return zam::cli::run_tool(kTool, argc, argv);
}
