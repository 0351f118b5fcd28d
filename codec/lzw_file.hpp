// DATA.LZW file to file: the codec's entry points by name, with one status
// word back (0 success, a positive DOS error number, -1 damaged compressed
// data or a short write such as a full disk). Nothing is drawn or thrown.
//
// The output is written under a temporary name in its own directory, synced
// and renamed over the target only when the whole run succeeded, so a failed
// run leaves an older file of that name untouched and no partial file behind.
// The file services make and commit the replacement, so their rules hold
// here too: an output that may not be written (no write bit for anyone, even
// for the superuser) is refused with 5 and kept. Only regular files are read
// and written: an input or output that is a device, a pipe or a directory
// (also through a link) is refused with 5 before anything is read, and so is
// an output that is the input file itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zam::codec {

// Which side a failure came from, for callers that name the file in a message.
enum class LzwFault {
  kNone,
  kInput,             // the input could not be opened, sized or read
  kOutput,            // the output could not be created, written, synced or renamed
  kDamaged,           // the compressed input is damaged
  kInputNotRegular,   // the input is a device, a pipe or a directory
  kOutputNotRegular,  // the output is a device, a pipe or a directory
  kSameFile,          // the output is the input file itself (device and inode)
};

// The refusals above that the names alone decide (kNone when there is none;
// a missing input or output is left to the run to report).
LzwFault lzw_check_paths(const std::string& input_path, const std::string& output_path);

// DOS names ("DATA.FIL", "A:DATA.LZW"), cut at 79 characters and mapped to
// host paths through the drive map.
void LZW_COMPRESS(std::string_view input_name, std::string_view output_name, int& status);
void LZW_DECOMPRESS(std::string_view input_name, std::string_view output_name, int& status);

// Told after each block read how much of the input has been read, on the
// thread that called the codec.
struct LzwProgress {
  void (*report)(void* context, std::uint64_t done, std::uint64_t total) = nullptr;
  void* context = nullptr;
};

// Host paths of any length (the command-line tool).
void lzw_compress_path(const std::string& input_path, const std::string& output_path, int& status,
                       LzwFault* fault = nullptr, const LzwProgress* progress = nullptr);
void lzw_decompress_path(const std::string& input_path, const std::string& output_path, int& status,
                         LzwFault* fault = nullptr, const LzwProgress* progress = nullptr);

// The threads the entry points code with: ZAM_THREADS when it is a number
// from 1 up (at most 16), else one a processor, at most 8; never more than
// the processors this process may run on.
unsigned lzw_threads();

}  // namespace zam::codec
