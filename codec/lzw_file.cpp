// The codec's file entry points: open the two files, run the core over them
// with its work area, close both on every path, and report one status word.
#include "codec/lzw_file.hpp"

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <thread>

#include "codec/lzw_core.hpp"
#include "codec/lzw_team.hpp"
#include "fileservices/file_services.hpp"

namespace zam::codec {
namespace {

constexpr int kInsufficientMemory = 8;  // DOS: not enough memory for the work area

int read_again(int fd, std::uint8_t* block, std::size_t capacity, ssize_t& got) {
  for (;;) {
    got = ::read(fd, block, capacity);
    if (got >= 0) return 0;
    if (errno != EINTR) return errno;
  }
}

// A full disk shows as a short write, as on the system the format comes from.
bool is_disk_full(int error_number) {
  return error_number == ENOSPC || error_number == EDQUOT || error_number == EFBIG;
}

class InputFile final : public LzwReader {
 public:
  InputFile() = default;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile() { close(); }

  // Opens a regular file (through links) and finds its size. A pipe would
  // hold a blocking open for ever, and a device such as /dev/zero never ends,
  // so the open does not wait and anything but a regular file is refused.
  int open(const std::string& path, std::uint64_t& size, struct stat& info, LzwFault& refusal) {
    if (path.empty()) return files::kPathNotFound;
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) return files::status_from_errno(errno);
    if (::fstat(fd_, &info) != 0) return files::status_from_errno(errno);
    if (!S_ISREG(info.st_mode)) {
      refusal = LzwFault::kInputNotRegular;
      return files::kAccessDenied;
    }
    size = static_cast<std::uint64_t>(info.st_size);
    size_ = size;
    return files::kOk;
  }

  // Fills the block (a regular file gives all that is asked, short of its end).
  int read_block(std::uint8_t* block, std::size_t capacity, std::size_t& got) override {
    got = 0;
    while (got < capacity) {
      ssize_t n = 0;
      const int error_number = read_again(fd_, block + got, capacity - got, n);
      if (error_number != 0) {
        failed_ = true;
        got = 0;
        return files::status_from_errno(error_number);
      }
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
    }
    taken_ += got;
    if (got == 0 && taken_ < size_) failed_ = true;  // the file shrank
    if (progress_ != nullptr && progress_->report != nullptr)
      progress_->report(progress_->context, taken_, size_);
    return files::kOk;
  }

  void watch(const LzwProgress* progress) { progress_ = progress; }

  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  bool failed() const { return failed_; }

 private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
  std::uint64_t taken_ = 0;
  bool failed_ = false;
  const LzwProgress* progress_ = nullptr;
};

// Why the output named may not be written over (kNone when it may, or when
// it cannot be looked up: the create reports that): not a regular file, or
// the input itself.
LzwFault output_refusal(const std::string& path, const struct stat& input) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return LzwFault::kNone;
  if (!S_ISREG(info.st_mode)) return LzwFault::kOutputNotRegular;
  if (info.st_dev == input.st_dev && info.st_ino == input.st_ino) return LzwFault::kSameFile;
  return LzwFault::kNone;
}

// The output: a replacement through the file services (a temporary file
// beside the target, renamed over it on commit; the file services refuse a
// target that may not be written).
class OutputFile final : public LzwWriter {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile() { abandon(); }

  int create(const std::string& path) {
    if (path.empty()) return files::kPathNotFound;
    int status = files::kOk;
    int handle = -1;
    files::replace_open_path(path, handle, status);
    if (status != files::kOk) return status;
    fd_ = handle;
    return files::kOk;
  }

  int write_block(const std::uint8_t* block, std::size_t count) override {
    std::size_t done = 0;
    while (done < count) {
      const ssize_t n = ::write(fd_, block + done, count - done);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      failed_ = true;
      if (n == 0 || done > 0 || is_disk_full(errno)) return files::kIncomplete;
      return files::status_from_errno(errno);
    }
    return files::kOk;
  }

  // Makes the written file the target (sync, close, rename, sync the
  // directory).
  int commit() {
    int status = files::kOk;
    files::replace_commit(fd_, status);
    fd_ = -1;
    if (status != files::kOk) failed_ = true;
    return status;
  }

  // Closes and removes whatever was written under the temporary name.
  void abandon() {
    if (fd_ < 0) return;
    files::replace_abandon(fd_);
    fd_ = -1;
  }

  bool failed() const { return failed_; }

 private:
  int fd_ = -1;
  bool failed_ = false;
};

template <typename Work>
void run_codec(const std::string& input_path, const std::string& output_path, int& status, LzwFault* fault,
               const LzwProgress* progress,
               int (*core)(Work&, std::uint64_t, LzwReader&, LzwWriter&, const LzwOptions&)) {
  LzwFault where = LzwFault::kNone;
  try {
    InputFile input;
    std::uint64_t size = 0;
    struct stat input_info {};
    LzwFault refusal = LzwFault::kNone;
    status = input.open(input_path, size, input_info, refusal);
    if (status == files::kOk) refusal = output_refusal(output_path, input_info);
    if (refusal != LzwFault::kNone) {
      status = files::kAccessDenied;
      where = refusal;
    } else if (status != files::kOk) {
      where = LzwFault::kInput;
    } else {
      OutputFile output;
      status = output.create(output_path);
      if (status != files::kOk) {
        where = LzwFault::kOutput;
      } else {
        // The work area: zero-filled, held for this call only.
        std::unique_ptr<Work> work(new (std::nothrow) Work());
        if (!work) {
          status = kInsufficientMemory;
        } else {
          LzwOptions options;
          options.threads = lzw_threads();
          input.watch(progress);
          status = core(*work, size, input, output, options);
          input.close();
          if (status != files::kOk) {
            where = output.failed()  ? LzwFault::kOutput
                    : input.failed() ? LzwFault::kInput
                                     : LzwFault::kDamaged;
          } else {
            status = output.commit();
            if (status != files::kOk) where = LzwFault::kOutput;
          }
        }
      }
    }
  } catch (...) {
    status = kInsufficientMemory;
  }
  if (fault != nullptr) *fault = where;
}

bool map_names(std::string_view input_name, std::string_view output_name, std::string& input_path,
               std::string& output_path, int& status) {
  if (input_name.empty() || output_name.empty()) {
    status = files::kPathNotFound;
    return false;
  }
  try {
    status = files::kOk;
    // A file whose name differs only in letter case is the file meant, as
    // everywhere in the file services.
    input_path = files::host_path(files::stored_file_name(input_name), status);
    if (status != files::kOk) return false;
    output_path = files::host_path(files::stored_file_name(output_name), status);
    return status == files::kOk;
  } catch (...) {
    status = kInsufficientMemory;
    return false;
  }
}

}  // namespace

LzwFault lzw_check_paths(const std::string& input_path, const std::string& output_path) {
  struct stat input {};
  if (::stat(input_path.c_str(), &input) != 0) return LzwFault::kNone;
  if (!S_ISREG(input.st_mode)) return LzwFault::kInputNotRegular;
  return output_refusal(output_path, input);
}

void lzw_compress_path(const std::string& input_path, const std::string& output_path, int& status,
                       LzwFault* fault, const LzwProgress* progress) {
  run_codec<LzwCompressWork>(input_path, output_path, status, fault, progress, &lzw_compress);
}

void lzw_decompress_path(const std::string& input_path, const std::string& output_path, int& status,
                         LzwFault* fault, const LzwProgress* progress) {
  run_codec<LzwDecompressWork>(input_path, output_path, status, fault, progress, &lzw_decompress);
}

unsigned lzw_threads() {
  constexpr unsigned kMachineMost = 8;
  // The processors this process may run on: more threads than those only
  // wait on one another (a round waits on a helper that is not running).
  unsigned processors = std::thread::hardware_concurrency();
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
    processors = static_cast<unsigned>(CPU_COUNT(&allowed));
  if (processors == 0) processors = 1;
  unsigned wanted = processors < kMachineMost ? processors : kMachineMost;
  if (const char* text = std::getenv("ZAM_THREADS"); text != nullptr && *text != '\0') {
    unsigned value = 0;
    const char* const end = text + std::strlen(text);
    const auto [rest, error] = std::from_chars(text, end, value);
    if (error == std::errc() && rest == end && value >= 1) wanted = value;
    if (error == std::errc::result_out_of_range) wanted = kLzwMaxThreads;
  }
  return detail::thread_count(wanted < processors ? wanted : processors);
}

void LZW_COMPRESS(std::string_view input_name, std::string_view output_name, int& status) {
  std::string input_path;
  std::string output_path;
  if (map_names(input_name, output_name, input_path, output_path, status)) {
    lzw_compress_path(input_path, output_path, status);
  }
}

void LZW_DECOMPRESS(std::string_view input_name, std::string_view output_name, int& status) {
  std::string input_path;
  std::string output_path;
  if (map_names(input_name, output_name, input_path, output_path, status)) {
    lzw_decompress_path(input_path, output_path, status);
  }
}

}  // namespace zam::codec
