// The backup archive reader: any bytes are refused or accepted without a
// crash, a hang or an allocation the data does not justify, and an accepted
// archive holds exactly what its manifest says (package names only, each
// once, of the size and SHA-256 given).
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "archive/archive_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zam::archive;
  const int fd = ::memfd_create("archive", MFD_CLOEXEC);
  if (fd < 0) return 0;
  std::size_t done = 0;
  while (done < size) {
    const ssize_t put = ::write(fd, data + done, size - done);
    if (put <= 0) break;
    done += static_cast<std::size_t>(put);
  }
  detail::ReadRequest request;
  request.keep_contents = true;
  detail::ArchiveContents contents;
  const Outcome outcome = detail::read_archive_fd(fd, "fuzz", request, contents);
  ::close(fd);
  if (!outcome.ok()) {
    if (outcome.reason.empty()) std::abort();
    return 0;
  }
  if (contents.files.size() != contents.manifest.files.size()) std::abort();
  std::set<std::string> names;
  for (const auto& [name, bytes] : contents.files) {
    const ManifestFile* listed = contents.manifest.find(name);
    if (!is_package_file(name) || listed == nullptr || !names.insert(name).second) std::abort();
    zam::files::Sha256 hash;
    hash.update(bytes.data(), bytes.size());
    if (bytes.size() != listed->size || hash.digest() != listed->sha256) std::abort();
  }
  return 0;
}
