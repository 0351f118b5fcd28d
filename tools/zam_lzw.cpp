// zam-lzw: the DATA.LZW codec on the command line.
//
//   zam-lzw [-f] compress IN OUT      DATA.FIL -> DATA.LZW form
//   zam-lzw [-f] decompress IN OUT    DATA.LZW form -> the original bytes
//   zam-lzw --help | --version
//
// Only regular files are read and written. OUT is never the input itself,
// and an existing OUT is replaced only with -f (--force). Exit 0 on success;
// 1 with one line on stderr naming the file and the reason; 2 for wrong usage.
// On a terminal, a large input shows how far the run has come on stderr.
// ZAM_THREADS sets the number of threads (1: one).
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "codec/lzw_file.hpp"

#ifndef ZAM_VERSION
#error "ZAM_VERSION is set by the build (the project version)"
#endif

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

constexpr const char* kUsage =
    "usage: zam-lzw [-f] compress IN OUT\n"
    "       zam-lzw [-f] decompress IN OUT\n"
    "       zam-lzw --help | --version\n"
    "Compresses a file into the DATA.LZW form, or restores one from it.\n"
    "  -f, --force   replace OUT when it exists\n"
    "IN and OUT are regular files, and OUT is not IN.\n"
    "ZAM_THREADS=N codes on N threads (1: one); by default one a processor, at most 8;\n"
    "never more than the processors it may run on.\n"
    "Exit status: 0 success, 1 failure (reason on stderr), 2 wrong usage.\n";

// The status words of the file services and the codec, in words.
const char* status_words(int status, zam::codec::LzwFault fault) {
  using zam::codec::LzwFault;
  switch (status) {
    case -1:
      if (fault == LzwFault::kDamaged) return "damaged compressed data";
      if (fault == LzwFault::kInput) return "input ended early, the file changed while being read";
      return "incomplete write, the disk is full";
    case 1:
      return "invalid function";
    case 2:
      return "file not found";
    case 3:
      return "path not found";
    case 4:
      return "too many open files";
    case 5:
      return "access denied";
    case 6:
      return "invalid handle";
    case 8:
      return "not enough memory";
    case 15:
      return "invalid drive";
    case 17:
      return "not the same device";
    case 18:
      return "no more files";
    case 19:
      return "write-protected disk";
    case 20:
      return "unknown unit";
    case 21:
      return "drive not ready";
    case 22:
      return "unknown command";
    case 23:
      return "data error";
    case 24:
      return "bad request";
    case 25:
      return "seek error";
    case 26:
      return "media type not recognised";
    case 27:
      return "sector not found";
    case 28:
      return "printer out of paper";
    case 29:
      return "write fault";
    case 30:
      return "read fault";
    case 31:
      return "general failure";
    default:
      return "system error";
  }
}

// How far the run has read, on one line of the terminal that is rewritten in
// place at most ten times a second, and erased at the end.
class ProgressLine {
 public:
  static constexpr std::uint64_t kLargeInput = 4u << 20;

  ProgressLine(const char* verb, const std::string& input) : verb_(verb) {
    struct stat info {};
    active_ = ::isatty(STDERR_FILENO) == 1 && ::stat(input.c_str(), &info) == 0 &&
              static_cast<std::uint64_t>(info.st_size) >= kLargeInput;
  }
  ~ProgressLine() {
    if (shown_) std::fputs("\r\x1b[K", stderr);
  }

  const zam::codec::LzwProgress* reporter() {
    hook_.report = &ProgressLine::report;
    hook_.context = this;
    return active_ ? &hook_ : nullptr;
  }

 private:
  static void report(void* context, std::uint64_t done, std::uint64_t total) {
    auto& self = *static_cast<ProgressLine*>(context);
    const auto now = std::chrono::steady_clock::now();
    if (self.shown_ && now - self.last_ < std::chrono::milliseconds(100)) return;
    self.last_ = now;
    self.shown_ = true;
    const double mib = 1024.0 * 1024.0;
    std::fprintf(stderr, "\rzam-lzw: %s %.1f of %.1f MiB (%u%%)\x1b[K", self.verb_,
                 static_cast<double>(done) / mib, static_cast<double>(total) / mib,
                 total == 0 ? 100u : static_cast<unsigned>(done * 100 / total));
    std::fflush(stderr);
  }

  const char* verb_;
  bool active_ = false;
  bool shown_ = false;
  std::chrono::steady_clock::time_point last_{};
  zam::codec::LzwProgress hook_;
};

int usage_error(const char* what, const char* argument) {
  if (what != nullptr) std::fprintf(stderr, "zam-lzw: %s '%s'\n", what, argument);
  std::fputs(kUsage, stderr);
  return kExitUsage;
}

// The refusals that name a file before anything is coded, in words (nullptr
// for every other fault), and the file each is about. The names are checked
// before the run and the run checks them again, and both say it alike.
const char* refusal_words(zam::codec::LzwFault fault) {
  using zam::codec::LzwFault;
  switch (fault) {
    case LzwFault::kInputNotRegular:
    case LzwFault::kOutputNotRegular:
      return "not a regular file";
    case LzwFault::kSameFile:
      return "is the input file itself";
    default:
      return nullptr;
  }
}

const std::string& refused_file(zam::codec::LzwFault fault, const std::string& input,
                                const std::string& output) {
  return fault == zam::codec::LzwFault::kInputNotRegular ? input : output;
}

int failed(const std::string& file, const char* reason) {
  std::fprintf(stderr, "zam-lzw: %s: %s\n", file.c_str(), reason);
  return kExitFailed;
}

}  // namespace

int main(int argc, char** argv) {
  bool force = false;
  std::vector<std::string> operands;
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (options_done || arg[0] != '-' || arg[1] == '\0') {
      operands.emplace_back(arg);
    } else if (std::strcmp(arg, "--") == 0) {
      options_done = true;
    } else if (std::strcmp(arg, "-f") == 0 || std::strcmp(arg, "--force") == 0) {
      force = true;
    } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      if (argc != 2) return usage_error(nullptr, nullptr);
      std::fputs(kUsage, stdout);
      return kExitOk;
    } else if (std::strcmp(arg, "--version") == 0 || std::strcmp(arg, "-V") == 0) {
      if (argc != 2) return usage_error(nullptr, nullptr);
      std::fputs("zam-lzw " ZAM_VERSION "\n", stdout);
      return kExitOk;
    } else {
      return usage_error("unknown option", arg);
    }
  }
  if (operands.size() != 3) return usage_error(nullptr, nullptr);
  const bool compress = operands[0] == "compress";
  if (!compress && operands[0] != "decompress") return usage_error("unknown command", operands[0].c_str());
  const std::string& input = operands[1];
  const std::string& output = operands[2];

  using zam::codec::LzwFault;
  const LzwFault refused = zam::codec::lzw_check_paths(input, output);
  if (const char* why = refusal_words(refused)) return failed(refused_file(refused, input, output), why);
  struct stat info {};
  if (!force && ::stat(input.c_str(), &info) == 0 && ::lstat(output.c_str(), &info) == 0) {
    return failed(output, "already exists (-f replaces it)");
  }

  int status = 0;
  LzwFault fault = LzwFault::kNone;
  {
    ProgressLine progress(compress ? "compressing" : "decompressing", input);
    if (compress) {
      zam::codec::lzw_compress_path(input, output, status, &fault, progress.reporter());
    } else {
      zam::codec::lzw_decompress_path(input, output, status, &fault, progress.reporter());
    }
  }
  if (status == 0) return kExitOk;
  if (const char* why = refusal_words(fault)) return failed(refused_file(fault, input, output), why);
  const std::string& file = fault == LzwFault::kOutput ? output : input;
  std::fprintf(stderr, "zam-lzw: %s: %s (status %d)\n", file.c_str(), status_words(status, fault), status);
  return kExitFailed;
}
