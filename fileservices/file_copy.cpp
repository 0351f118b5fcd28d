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
  struct stat stamp {};
  if (::fstat(in, &stamp) != 0) {
    detail::close_fd(in);
    status = kIncomplete;
    return;
  }
  if (S_ISDIR(stamp.st_mode) || detail::unreadable_file(stamp.st_mode)) {  // no file to read
    detail::close_fd(in);
    status = kAccessDenied;
    return;
  }

  int name_status = kOk;
  const std::string target_path = detail::existing_host_path(target, name_status);
  std::string temp_path;
  int error = 0;
  const int out = name_status == kOk
                      ? detail::create_temp_for(detail::replacement_target(target_path), temp_path, error)
                      : -1;
  if (out < 0) {
    detail::close_fd(in);
    status = kIncomplete;
    return;
  }
  const auto fail = [&] {
    detail::close_fd(in);
    detail::close_fd(out);
    ::unlink(temp_path.c_str());
    status = kIncomplete;
  };

  for (;;) {
    const ssize_t got = detail::read_full(in, g_copy_buffer.data(), kCopyBufferBytes, error);
    if (got < 0 || error != 0) return fail();
    if (got == 0) break;
    const std::size_t put = detail::write_full(out, g_copy_buffer.data(), static_cast<std::size_t>(got), error);
    if (put != static_cast<std::size_t>(got)) return fail();
    if (static_cast<std::size_t>(got) < kCopyBufferBytes) break;
  }

  detail::close_fd(in);
  const struct timespec times[2] = {stamp.st_atim, stamp.st_mtim};
  if (::futimens(out, times) != 0) {
    detail::close_fd(out);
    ::unlink(temp_path.c_str());
    status = kIncomplete;
    return;
  }
  status = detail::commit_temp(out, temp_path, detail::replacement_target(target_path)) == 0 ? kOk : kIncomplete;
}

}  // namespace zam::files
