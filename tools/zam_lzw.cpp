// zam-lzw: the DATA.LZW codec on the command line.
//
//   zam-lzw compress IN OUT      DATA.FIL -> DATA.LZW form
//   zam-lzw decompress IN OUT    DATA.LZW form -> the original bytes
//
// Exit 0 on success; 1 with one line on stderr naming the file and the status
// in words; 2 for wrong usage.
#include <cstdio>
#include <cstring>
#include <string>

#include "codec/lzw_file.hpp"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

constexpr const char* kUsage =
    "usage: zam-lzw compress IN OUT\n"
    "       zam-lzw decompress IN OUT\n"
    "Compresses a file into the DATA.LZW form, or restores one from it.\n"
    "Exit status: 0 success, 1 failure (reason on stderr), 2 wrong usage.\n";

// The status words of the file services and the codec, in words.
const char* status_words(int status, zam::codec::LzwFault fault) {
  using zam::codec::LzwFault;
  switch (status) {
    case -1:
      if (fault == LzwFault::kDamaged) return "damaged compressed data";
      if (fault == LzwFault::kInput) return "input ended early, the file changed while being read";
      return "incomplete write, the disk is full";
    case 1: return "invalid function";
    case 2: return "file not found";
    case 3: return "path not found";
    case 4: return "too many open files";
    case 5: return "access denied";
    case 6: return "invalid handle";
    case 8: return "not enough memory";
    case 15: return "invalid drive";
    case 17: return "not the same device";
    case 18: return "no more files";
    case 19: return "write-protected disk";
    case 20: return "unknown unit";
    case 21: return "drive not ready";
    case 22: return "unknown command";
    case 23: return "data error";
    case 24: return "bad request";
    case 25: return "seek error";
    case 26: return "media type not recognised";
    case 27: return "sector not found";
    case 28: return "printer out of paper";
    case 29: return "write fault";
    case 30: return "read fault";
    case 31: return "general failure";
    default: return "system error";
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return kExitOk;
  }
  if (argc != 4) {
    std::fputs(kUsage, stderr);
    return kExitUsage;
  }
  const std::string verb = argv[1];
  const bool compress = verb == "compress";
  if (!compress && verb != "decompress") {
    std::fprintf(stderr, "zam-lzw: unknown command '%s'\n", argv[1]);
    std::fputs(kUsage, stderr);
    return kExitUsage;
  }
  const std::string input = argv[2];
  const std::string output = argv[3];

  int status = 0;
  zam::codec::LzwFault fault = zam::codec::LzwFault::kNone;
  if (compress) {
    zam::codec::lzw_compress_path(input, output, status, &fault);
  } else {
    zam::codec::lzw_decompress_path(input, output, status, &fault);
  }
  if (status == 0) return kExitOk;

  const std::string& file = fault == zam::codec::LzwFault::kOutput ? output : input;
  std::fprintf(stderr, "zam-lzw: %s: %s (status %d)\n", file.c_str(), status_words(status, fault), status);
  return kExitFailed;
}
