// zam-lpt: reads what was sent to a printer (LPT1.PRN by default) on a UTF-8
// terminal.
//
//   zam-lpt show [--plain] FILE
//
// Shows the bytes as pages: code page 437 as its glyphs, a form feed or the
// laser page eject ends a page, the other printer control codes are named in
// brackets ([condensed], [ESC &l6D]) or, with --plain, left out.
// Exit 0 when shown; 1 with one line on stderr when the file cannot be read;
// 2 for wrong usage.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "printing/printout_pages.hpp"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr std::size_t kChunk = 1 << 16;

constexpr const char* kUsage =
    "usage: zam-lpt show [--plain] FILE\n"
    "Shows a printer byte stream (for example LPT1.PRN, where the programs print\n"
    "by default) as pages on this terminal: code page 437 as its characters, a\n"
    "form feed or a laser page eject ends a page, other printer control codes\n"
    "are named in brackets, or left out with --plain.\n"
    "Exit status: 0 shown, 1 the file cannot be read (reason on stderr), 2 wrong usage.\n";

bool write_out(const std::string& text) {
  return text.empty() || std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
}

int fail(const std::string& file, const char* reason) {
  std::fprintf(stderr, "zam-lpt: cannot read '%s': %s\n", file.c_str(), reason);
  return kExitFailed;
}

int show(const std::string& file, bool name_codes) {
  // O_NONBLOCK so that a pipe or device in the file's place cannot hang the open.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return fail(file, std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(file, S_ISDIR(st.st_mode) ? "it is a directory" : "not a regular file");
  }
  zam::printing::PrintoutPages pages(name_codes);
  std::vector<char> buffer(kChunk);
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      return fail(file, std::strerror(error));
    }
    pages.feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
    if (!write_out(pages.take_output())) break;
  }
  ::close(fd);
  pages.finish();
  write_out(pages.take_output());
  if (pages.pages_shown() == 0) std::fprintf(stderr, "zam-lpt: '%s' holds no printed page\n", file.c_str());
  return std::fflush(stdout) == 0 ? kExitOk : kExitFailed;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(kUsage, stdout);
    return kExitOk;
  }
  if (args.empty() || args[0] != "show") {
    if (!args.empty()) std::fprintf(stderr, "zam-lpt: unknown command '%s'\n", args[0].c_str());
    std::fputs(kUsage, stderr);
    return kExitUsage;
  }
  bool name_codes = true;
  std::size_t next = 1;
  if (next < args.size() && args[next] == "--plain") {
    name_codes = false;
    ++next;
  }
  if (args.size() != next + 1) {
    std::fputs(kUsage, stderr);
    return kExitUsage;
  }
  return show(args[next], name_codes);
}
