// The codec's file entry points: open the two files, run the core over them
// with its work area, close both on every path, and report one status word.
#include "codec/lzw_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <new>

#include "codec/lzw_core.hpp"
#include "fileservices/file_services.hpp"

namespace zam::codec {
namespace {

constexpr int kInsufficientMemory = 8;  // DOS: not enough memory for the work area
constexpr mode_t kNewFileMode = 0666;   // normal attributes; the umask applies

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

  int open(const std::string& path, std::uint64_t& size) {
    if (path.empty()) return files::kPathNotFound;
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return files::status_from_errno(errno);
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return files::status_from_errno(errno);
    if (S_ISDIR(st.st_mode)) return files::status_from_errno(EISDIR);
    // A pipe or a device has no size: it is read to its end.
    size = S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : kLzwSizeUnknown;
    size_ = size;
    return files::kOk;
  }

  int read_block(std::uint8_t* block, std::size_t capacity, std::size_t& got) override {
    ssize_t n = 0;
    const int error_number = read_again(fd_, block, capacity, n);
    if (error_number != 0) {
      failed_ = true;
      got = 0;
      return files::status_from_errno(error_number);
    }
    got = static_cast<std::size_t>(n);
    taken_ += got;
    if (got == 0 && size_ != kLzwSizeUnknown && taken_ < size_) failed_ = true;  // the file shrank
    return files::kOk;
  }

  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  bool failed() const { return failed_; }

 private:
  int fd_ = -1;
  std::uint64_t size_ = kLzwSizeUnknown;
  std::uint64_t taken_ = 0;
  bool failed_ = false;
};

class OutputFile final : public LzwWriter {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile() { abandon(); }

  int create(const std::string& path) {
    if (path.empty()) return files::kPathNotFound;
    target_ = path;
    // Replace what a symbolic link points at, not the link.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
      if (char* resolved = ::realpath(path.c_str(), nullptr)) {
        target_ = resolved;
        std::free(resolved);
      }
    }
    bool exists = false;
    if (::stat(target_.c_str(), &st) == 0) {
      exists = true;
      if (S_ISDIR(st.st_mode)) return files::status_from_errno(EISDIR);
      if (!S_ISREG(st.st_mode)) {
        // A device or a pipe: written in place.
        fd_ = ::open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd_ < 0) return files::status_from_errno(errno);
        return files::kOk;
      }
      // Truncating a file one may not write is refused, so replacing it is too.
      if (::access(target_.c_str(), W_OK) != 0) return files::status_from_errno(errno);
    } else if (errno != ENOENT) {
      return files::status_from_errno(errno);
    }

    const std::size_t slash = target_.rfind('/');
    const std::string directory = slash == std::string::npos ? std::string(".") : target_.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    const std::string stem = (slash == std::string::npos ? std::string() : directory) + "." + base + ".part" +
                             std::to_string(static_cast<long>(::getpid()));
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
      std::string name = stem + (attempt == 0 ? std::string() : "-" + std::to_string(attempt));
      fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
      if (fd_ >= 0) {
        temporary_ = std::move(name);
      } else if (errno != EEXIST) {
        // Creating a file fails with "no such file" only when a directory of its path is missing.
        return errno == ENOENT ? files::kPathNotFound : files::status_from_errno(errno);
      }
    }
    if (fd_ < 0) return files::status_from_errno(EEXIST);
    directory_ = directory;
    if (exists) (void)::fchmod(fd_, st.st_mode & 07777);  // keep the replaced file's permissions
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

  // Makes the written file the target: sync, close, rename, sync the directory.
  int commit() {
    if (temporary_.empty()) {
      const int result = ::close(fd_);
      fd_ = -1;
      return result == 0 ? files::kOk : status_of_failure(errno);
    }
    if (::fsync(fd_) != 0) return status_of_failure(errno);
    const int result = ::close(fd_);
    fd_ = -1;
    if (result != 0) return status_of_failure(errno);
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) return status_of_failure(errno);
    temporary_.clear();
    const int dir_fd = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd >= 0) {
      (void)::fsync(dir_fd);
      ::close(dir_fd);
    }
    return files::kOk;
  }

  // Closes and removes whatever was written under the temporary name.
  void abandon() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
  }

  bool failed() const { return failed_; }

 private:
  int status_of_failure(int error_number) {
    failed_ = true;
    return is_disk_full(error_number) ? files::kIncomplete : files::status_from_errno(error_number);
  }

  int fd_ = -1;
  std::string target_;
  std::string temporary_;  // empty when writing in place
  std::string directory_;
  bool failed_ = false;
};

template <typename Work>
void run_codec(const std::string& input_path, const std::string& output_path, int& status, LzwFault* fault,
               int (*core)(Work&, std::uint64_t, LzwReader&, LzwWriter&)) {
  LzwFault where = LzwFault::kNone;
  try {
    InputFile input;
    std::uint64_t size = 0;
    status = input.open(input_path, size);
    if (status != files::kOk) {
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
          status = core(*work, size, input, output);
          input.close();
          if (status != files::kOk) {
            where = output.failed() ? LzwFault::kOutput : input.failed() ? LzwFault::kInput : LzwFault::kDamaged;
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
    input_path = files::host_path(input_name, status);
    if (status != files::kOk) return false;
    output_path = files::host_path(output_name, status);
    return status == files::kOk;
  } catch (...) {
    status = kInsufficientMemory;
    return false;
  }
}

}  // namespace

void lzw_compress_path(const std::string& input_path, const std::string& output_path, int& status,
                       LzwFault* fault) {
  run_codec<LzwCompressWork>(input_path, output_path, status, fault, &lzw_compress);
}

void lzw_decompress_path(const std::string& input_path, const std::string& output_path, int& status,
                         LzwFault* fault) {
  run_codec<LzwDecompressWork>(input_path, output_path, status, fault, &lzw_decompress);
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
