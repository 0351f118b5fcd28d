/*
 * Streams a compressed tar once from front to back and holds it against the manifest, which must
 * be its first member. read_archive_path opens the file and hands its descriptor to
 * read_archive_fd, which sets up libarchive and lets Reading walk the members. The manifest has to
 * come first because later members are looked up in it by name. Trouble found while reading comes
 * back as kDamaged; failing to open, seek or get memory gives kArchive. After a failure out may
 * hold part of the archive, so it counts only when the outcome is ok.
 */
#include "archive/archive_reader.hpp"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace zam::archive::detail {
namespace {

constexpr std::size_t kReadChunk = 1 << 20;

// The context libarchive passes back to read_source. The buffer lives here because the library
// goes on using the block after the callback returns, until it asks for the next one.
struct Source {
  int fd = -1;
  std::vector<char> buffer = std::vector<char>(kReadChunk);
};

la_ssize_t read_source(struct archive* reader, void* context, const void** block) {
  Source& source = *static_cast<Source*>(context);
  for (;;) {
    const ssize_t got = ::read(source.fd, source.buffer.data(), source.buffer.size());
    // A count of 0 goes back as it is: to libarchive it means the end of the file.
    if (got >= 0) {
      *block = source.buffer.data();
      return got;
    }
    if (errno == EINTR) continue;
    // Kept on the reader so that library_error can give the system's reason later.
    archive_set_error(reader, errno, "%s", std::strerror(errno));
    return -1;
  }
}

struct ReaderDeleter {
  void operator()(struct archive* reader) const { archive_read_free(reader); }
};

Outcome damaged(const std::string& label, std::string reason) {
  return Outcome{Fault::kDamaged, label, std::move(reason)};
}

std::string library_error(struct archive* reader) {
  const char* text = archive_error_string(reader);
  return text != nullptr && *text != '\0' ? text : "unreadable";
}

// Why an entry is refused before its data is read; "" when it may be read.
std::string entry_refusal(struct archive_entry* entry, const std::string& name) {
  // Both tests look anywhere in the name, so "A..B" is refused as well as "../A".
  if (name.find('/') != std::string::npos || name.find("..") != std::string::npos) {
    return "'" + name + "' names a folder; an archive of ours holds bare package names";
  }
  // A hard link has no file type of its own in libarchive, so the link targets are asked for
  // besides the type.
  if (archive_entry_hardlink(entry) != nullptr || archive_entry_symlink(entry) != nullptr ||
      archive_entry_filetype(entry) != AE_IFREG) {
    return name + " is no regular file (a link, a folder or a device)";
  }
  // Later code casts the size to unsigned and allocates by it, so a missing or negative one must
  // stop here.
  if (!archive_entry_size_is_set(entry) || archive_entry_size(entry) < 0) return name + " has no size";
  return {};
}

// One pass over one archive. It keeps references to the caller's label, request and result, and
// the reader only moves forward, so an object serves for a single run().
class Reading {
 public:
  Reading(struct archive* reader, const std::string& label, const ReadRequest& request, ArchiveContents& out)
      : reader_(reader), label_(label), request_(request), out_(out) {}

  Outcome run() {
    struct archive_entry* entry = nullptr;
    int result = archive_read_next_header(reader_, &entry);
    // ARCHIVE_EOF is positive and would slip past the error test below, so it is asked for first.
    // Results down to ARCHIVE_WARN still come with a usable entry and are let through.
    if (result == ARCHIVE_EOF) return damaged(label_, "the archive is empty");
    if (result < ARCHIVE_WARN)
      return damaged(label_, "not an archive of ours (" + library_error(reader_) + ")");
    Outcome outcome = read_manifest(entry);
    // With manifest_only the file members stay unread, so an ok outcome then says nothing about
    // them.
    if (!outcome.ok() || request_.manifest_only) return outcome;

    // Runs parallel to manifest.files, by index. If three files are listed and the archive holds
    // the first and third, seen ends as true, false, true and the last loop reports the second.
    std::vector<bool> seen(out_.manifest.files.size(), false);
    for (;;) {
      result = archive_read_next_header(reader_, &entry);
      if (result == ARCHIVE_EOF) break;
      if (result < ARCHIVE_WARN)
        return damaged(label_, "the archive is damaged (" + library_error(reader_) + ")");
      const char* path = archive_entry_pathname(entry);
      const std::string name = path != nullptr ? path : "";
      const std::string refusal = entry_refusal(entry, name);
      if (!refusal.empty()) return damaged(label_, refusal);
      if (name == kManifestName) return damaged(label_, "the archive holds a second manifest");
      if (!is_package_file(name)) return damaged(label_, "'" + name + "' is no package file");
      std::size_t index = 0;
      while (index < out_.manifest.files.size() && out_.manifest.files[index].name != name) ++index;
      if (index == out_.manifest.files.size()) return damaged(label_, name + " is not in the manifest");
      if (seen[index]) return damaged(label_, name + " is in the archive twice");
      seen[index] = true;
      outcome = read_file(entry, out_.manifest.files[index]);
      if (!outcome.ok()) return outcome;
    }
    for (std::size_t i = 0; i < seen.size(); ++i) {
      if (!seen[i])
        return damaged(label_, out_.manifest.files[i].name + " is in the manifest but not in the archive");
    }
    return {};
  }

 private:
  Outcome read_manifest(struct archive_entry* entry) {
    const char* path = archive_entry_pathname(entry);
    const std::string name = path != nullptr ? path : "";
    if (name != kManifestName)
      return damaged(label_, "the archive does not begin with " + std::string(kManifestName));
    const std::string refusal = entry_refusal(entry, name);
    if (!refusal.empty()) return damaged(label_, refusal);
    // The size is the entry's own claim, so it is bounded before memory is taken for it.
    if (static_cast<std::uint64_t>(archive_entry_size(entry)) > kMaxManifestBytes) {
      return damaged(label_, "the manifest is too large to be one of ours");
    }
    std::string text(static_cast<std::size_t>(archive_entry_size(entry)), '\0');
    std::size_t done = 0;
    // archive_read_data may return less than was asked for, so it is called until the text is
    // full.
    while (done < text.size()) {
      const la_ssize_t got = archive_read_data(reader_, text.data() + done, text.size() - done);
      if (got < 0) return damaged(label_, "the archive is damaged (" + library_error(reader_) + ")");
      if (got == 0) return damaged(label_, "the manifest is cut short");
      done += static_cast<std::size_t>(got);
    }
    std::string why;
    std::optional<Manifest> manifest = parse_manifest(text, why);
    if (!manifest) return damaged(label_, why);
    out_.manifest = std::move(*manifest);
    // The raw text is kept beside the parsed form because check_written compares it with the text
    // it wrote.
    out_.manifest_text = std::move(text);
    total_ = out_.manifest.total_bytes();
    return {};
  }

  Outcome read_file(struct archive_entry* entry, const ManifestFile& listed) {
    const std::uint64_t size = static_cast<std::uint64_t>(archive_entry_size(entry));
    // Comparing sizes first makes a mismatch cheap to find, before any of the member's data is
    // read.
    if (size != listed.size) {
      return damaged(label_, listed.name + " is " + std::to_string(size) + " bytes, the manifest says " +
                                 std::to_string(listed.size));
    }
    // Whole seconds are compared: the writer stores 0 nanoseconds in the tar entry, and the finer
    // part stands only in the manifest.
    if (archive_entry_mtime(entry) != listed.mtime) {
      return damaged(label_, listed.name + "'s time differs from the manifest's");
    }
    std::string* keep = nullptr;
    if (request_.keep_contents) {
      if (size > kMaxFileBytes)
        return damaged(label_, listed.name + " is larger than any package file can be");
      out_.files.emplace_back(listed.name, std::string());
      // This pointer holds while the member is read, since the next emplace_back, which may move
      // the strings, comes with the next member.
      keep = &out_.files.back().second;
      keep->reserve(static_cast<std::size_t>(size));
    }
    files::Sha256 hash;
    std::uint64_t read = 0;
    for (;;) {
      const la_ssize_t got = archive_read_data(reader_, chunk_.data(), chunk_.size());
      if (got < 0) return damaged(label_, "the archive is damaged (" + library_error(reader_) + ")");
      if (got == 0) break;
      const std::size_t count = static_cast<std::size_t>(got);
      read += count;
      // Tested before the piece is hashed or kept, so the kept bytes never outgrow the size
      // reserved for them.
      if (read > size) return damaged(label_, listed.name + " is longer than its entry says");
      hash.update(chunk_.data(), count);
      if (keep != nullptr) keep->append(chunk_.data(), count);
      // Counts across members: for files of 100 and 50 bytes, total_ is 150 and the reports reach
      // 100 after the first and 150 after the second.
      done_ += count;
      request_.progress(request_.phase, done_, total_);
    }
    if (read != size) return damaged(label_, listed.name + " is cut short");
    if (hash.digest() != listed.sha256)
      return damaged(label_, listed.name + " does not match its SHA-256 in the manifest");
    return {};
  }

  struct archive* reader_;
  const std::string& label_;
  const ReadRequest& request_;
  ArchiveContents& out_;
  std::vector<char> chunk_ = std::vector<char>(kReadChunk);
  std::uint64_t done_ = 0;
  std::uint64_t total_ = 0;
};

}  // namespace

Outcome read_archive_fd(int fd, const std::string& label, const ReadRequest& request, ArchiveContents& out) {
  // Cleared first, so nothing from an earlier read stays in out when this one fails early.
  out = ArchiveContents{};
  try {
    std::unique_ptr<struct archive, ReaderDeleter> reader(archive_read_new());
    if (!reader) return Outcome{Fault::kArchive, label, "not enough memory"};
    // Formats and filters must be registered before archive_read_open, which uses them to
    // recognise the data.
    archive_read_support_format_tar(reader.get());
    archive_read_support_filter_zstd(reader.get());
    archive_read_support_filter_gzip(reader.get());
    Source source;
    source.fd = fd;
    // The descriptor may stand anywhere, as when create has just written the archive through it.
    // One that cannot seek, such as a pipe, is refused here.
    if (::lseek(fd, 0, SEEK_SET) != 0) return Outcome{Fault::kArchive, label, std::strerror(errno)};
    if (archive_read_open(reader.get(), &source, nullptr, read_source, nullptr) != ARCHIVE_OK) {
      return damaged(label, "not an archive of ours (" + library_error(reader.get()) + ")");
    }
    return Reading(reader.get(), label, request, out).run();
  } catch (const std::bad_alloc&) {
    // Drops contents gathered so far, which with keep_contents can be large.
    out = ArchiveContents{};
    return Outcome{Fault::kArchive, label, "not enough memory to read it"};
  }
}

Outcome read_archive_path(const std::string& path, const ReadRequest& request, ArchiveContents& out) {
  // O_NONBLOCK keeps open from waiting for a pipe's writer, and O_NOCTTY keeps a terminal from
  // becoming the controlling one.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Outcome{Fault::kArchive, path, std::strerror(errno)};
  struct stat info {};
  // Asking the open descriptor rather than the path makes sure the file tested is the file read.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return Outcome{Fault::kArchive, path, "not a regular file"};
  }
  // read_archive_fd leaves the descriptor open for its caller, so it is closed here whatever the
  // outcome.
  const Outcome outcome = read_archive_fd(fd, path, request, out);
  ::close(fd);
  return outcome;
}

}  // namespace zam::archive::detail
