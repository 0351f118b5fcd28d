// FILE_COPY: copies a file through one 4096-byte buffer and gives the copy the
// source's modification time.
//
// The copy is written as a replacement of the target (a temporary file beside
// it, synced and renamed over it when complete), so a failed copy, a full disk
// or a medium pulled out half-way leaves any old target (an earlier backup)
// whole instead of half-written.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "fileservices/file_services.hpp"
#include "fileservices/internal.hpp"

namespace zam::files {
namespace {

constexpr std::size_t kCopyBufferBytes = 4096;

std::array<unsigned char, kCopyBufferBytes> g_copy_buffer{};

}  // namespace

void FILE_COPY(std::string_view source, std::string_view target, int& status) {
  if (detail::cut_dos_name(source).empty() || detail::cut_dos_name(target).empty()) {
    status = kIncomplete;
    return;
  }
  const std::string source_path = detail::existing_host_path(source, status);
  if (status != kOk) return;
  const int in = detail::open_retry(source_path.c_str(), O_RDONLY | O_NOCTTY);
  if (in < 0) {
    status = detail::path_status(source_path, errno);
    return;
  }
  int error = 0;
  struct stat stamp {};
  if (::fstat(in, &stamp) != 0) {
    detail::close_fd(in);
    status = kIncomplete;
    return;
  }
  if (!S_ISREG(stamp.st_mode) || detail::unreadable_file(stamp.st_mode)) {  // no file to read
    detail::close_fd(in);
    status = kAccessDenied;
    return;
  }

  int name_status = kOk;
  const std::string target_path = detail::existing_host_path(target, name_status);
  detail::Replacement out;
  if (name_status != kOk || detail::open_replacement(target_path, false, out) != kOk) {
    detail::close_fd(in);
    status = kIncomplete;
    return;
  }
  const auto fail = [&] {
    detail::close_fd(in);
    detail::abandon_replacement(out);
    status = kIncomplete;
  };

  // Only as much as the source held when it was opened is copied, so a
  // source that grows meanwhile cannot make the copy endless.
  std::int64_t left = stamp.st_size;
  while (left > 0) {
    const ssize_t got = detail::read_full(in, g_copy_buffer.data(), kCopyBufferBytes, error);
    if (got < 0 || error != 0) return fail();
    if (got == 0) break;
    const std::size_t take = static_cast<std::size_t>(std::min<std::int64_t>(got, left));
    const std::size_t put = detail::write_full(out.fd, g_copy_buffer.data(), take, error);
    if (put != take) return fail();
    left -= static_cast<std::int64_t>(take);
    if (static_cast<std::size_t>(got) < kCopyBufferBytes) break;
  }

  detail::close_fd(in);
  const struct timespec times[2] = {stamp.st_atim, stamp.st_mtim};
  if (::futimens(out.fd, times) != 0) {
    detail::abandon_replacement(out);
    status = kIncomplete;
    return;
  }
  status = detail::commit_replacement(out) == 0 ? kOk : kIncomplete;
}

}  // namespace zam::files
