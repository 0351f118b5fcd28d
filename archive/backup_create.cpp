// Making a backup. The package is held (locked) throughout, so no program of
// ours writes in between. Each package file is opened once and read twice:
// first for its SHA-256 (the manifest comes first in the archive, so ordinary
// tools show it at once and listing reads nothing else), then into the
// archive, hashed again, so a file that changed meanwhile is caught. The
// archive is written through the file services' replacement: a hidden,
// locked temporary beside its final name, synced, read back whole and
// checked against the manifest, and only then renamed. A kill at any step
// leaves at most that hidden temporary (removed by the next backup there),
// never a half archive under a final name, and the package untouched.
#include <archive.h>
#include <archive_entry.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <vector>

#include "archive/archive_names.hpp"
#include "archive/archive_reader.hpp"
#include "archive/backup.hpp"
#include "archive/backup_internal.hpp"
#include "archive/package_hold.hpp"
#include "fileservices/file_services.hpp"

namespace zam::archive {
namespace {

constexpr std::size_t kChunk = 1 << 20;
constexpr int kBlockBytes = 64 * 1024;  // what the archive library hands the file services at a time
constexpr int kMaxSequence = 9999;

// A package file taken into the archive: open from the first read to the last.
struct Source {
  std::string name;  // the package's name for it ("DATA.FIL")
  int fd = -1;
  struct stat info {};
  files::Digest sha256{};
};

class Sources {
 public:
  ~Sources() {
    for (const Source& source : list) ::close(source.fd);
  }
  std::vector<Source> list;
};

Outcome read_error(const std::string& name, int error) {
  return Outcome{Fault::kPackageFile, name, std::strerror(error)};
}

// Opens every package file there is; links and other kinds of file are
// passed over (with why), anything unreadable refuses the backup.
Outcome open_sources(Sources& sources, std::vector<std::string>& passed_over) {
  for (const std::string_view name : kPackageFiles) {
    const std::string stored = files::stored_file_name(name);
    struct stat info {};
    if (::lstat(stored.c_str(), &info) != 0) {
      if (errno == ENOENT) continue;
      return read_error(std::string(name), errno);
    }
    if (S_ISLNK(info.st_mode)) {
      passed_over.push_back(std::string(name) +
                            ": a link, not taken (back up the file it names where it lies)");
      continue;
    }
    if (!S_ISREG(info.st_mode)) {
      passed_over.push_back(std::string(name) + ": not a regular file, not taken");
      continue;
    }
    const int fd = ::open(stored.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return read_error(std::string(name), errno);
    Source source;
    source.name = std::string(name);
    source.fd = fd;
    if (::fstat(fd, &source.info) != 0 || !S_ISREG(source.info.st_mode) ||
        source.info.st_ino != info.st_ino) {
      ::close(fd);
      return Outcome{Fault::kPackageFile, source.name, "it changed while it was opened"};
    }
    if (static_cast<std::uint64_t>(source.info.st_size) > detail::kMaxFileBytes) {
      ::close(fd);
      return Outcome{Fault::kPackageFile, source.name, "larger than any package file can be"};
    }
    sources.list.push_back(source);
  }
  if (sources.list.empty()) {
    return Outcome{Fault::kPackageFile, ".", "no package file here (is this the package directory?)"};
  }
  return {};
}

// Reads a source whole from its start, giving each piece to use; the count
// read, or -1 with errno set.
template <typename Use>
std::int64_t read_whole(const Source& source, std::vector<char>& chunk, Use use) {
  std::int64_t at = 0;
  for (;;) {
    const ssize_t got = ::pread(source.fd, chunk.data(), chunk.size(), at);
    if (got < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (got == 0) return at;
    if (!use(chunk.data(), static_cast<std::size_t>(got))) return at;
    at += got;
  }
}

Outcome hash_sources(Sources& sources, std::vector<char>& chunk, const Progress& progress,
                     std::uint64_t total) {
  std::uint64_t done = 0;
  for (Source& source : sources.list) {
    files::Sha256 hash;
    const std::int64_t read = read_whole(source, chunk, [&](const char* bytes, std::size_t count) {
      hash.update(bytes, count);
      done += count;
      progress("reading", done, total);
      return true;
    });
    if (read < 0) return read_error(source.name, errno);
    if (read != source.info.st_size)
      return Outcome{Fault::kPackageFile, source.name, "it changed while it was read"};
    source.sha256 = hash.digest();
  }
  return {};
}

std::string current_directory() {
  char path[PATH_MAX];
  return ::getcwd(path, sizeof path) != nullptr ? std::string(path) : std::string(".");
}

Manifest manifest_of(const Sources& sources, std::time_t now) {
  Manifest manifest;
  manifest.created = static_cast<std::int64_t>(now);
  manifest.created_text = local_time_text(now);
  manifest.package = current_directory();
  for (const Source& source : sources.list) {
    ManifestFile file;
    file.name = source.name;
    file.size = static_cast<std::uint64_t>(source.info.st_size);
    file.mtime = static_cast<std::int64_t>(source.info.st_mtim.tv_sec);
    file.mtime_nsec = static_cast<std::int64_t>(source.info.st_mtim.tv_nsec);
    file.sha256 = source.sha256;
    manifest.files.push_back(file);
  }
  return manifest;
}

// The destination folder, made when it is the default one and missing.
Outcome prepare_destination(const std::string& destination, bool is_default) {
  struct stat info {};
  if (::stat(destination.c_str(), &info) != 0) {
    if (errno != ENOENT || !is_default)
      return Outcome{Fault::kDestination, destination, std::strerror(errno)};
    if (::mkdir(destination.c_str(), 0777) != 0 && errno != EEXIST) {
      return Outcome{Fault::kDestination, destination, std::strerror(errno)};
    }
    if (::stat(destination.c_str(), &info) != 0)
      return Outcome{Fault::kDestination, destination, std::strerror(errno)};
  }
  if (!S_ISDIR(info.st_mode)) return Outcome{Fault::kDestination, destination, "not a directory"};
  return {};
}

bool is_temp_of_ours(const std::string& name) {
  const std::size_t mark = name.rfind(".~");
  if (name.size() < 2 || name.front() != '.' || mark == std::string::npos || name.size() - mark != 8)
    return false;
  return parse_archive_name(std::string_view(name).substr(1, mark - 1)).has_value();
}

// Temporary archives a killed run left in the destination: hidden, of our
// names, and not locked by a run still writing them.
void remove_stale_temps(const std::string& destination) {
  DIR* dir = ::opendir(destination.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(dir)) {
    if (is_temp_of_ours(entry->d_name)) stale.push_back(destination + "/" + entry->d_name);
  }
  ::closedir(dir);
  for (const std::string& path : stale) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat held {};
    struct stat named {};
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::lstat(path.c_str(), &named) == 0 && named.st_ino == held.st_ino && named.st_dev == held.st_dev) {
      ::unlink(path.c_str());
    }
    ::close(fd);
  }
}

// The next sequence for stamp in destination: one past the highest of ours
// there, so an archive made later never sorts before one made earlier in
// the same second (even when --keep removed the earlier names).
int next_sequence(const std::string& destination, const std::string& stamp) {
  std::vector<detail::FoundArchive> found;
  detail::find_archives(destination, found);
  int highest = 0;
  for (const detail::FoundArchive& archive : found) {
    if (archive.name.stamp == stamp) highest = std::max(highest, archive.name.sequence);
  }
  return highest + 1;
}

bool name_is_free(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) != 0 && errno == ENOENT;
}

struct WriterDeleter {
  void operator()(struct archive* writer) const { archive_write_free(writer); }
};
using Writer = std::unique_ptr<struct archive, WriterDeleter>;

// zstd when the archive library has it built in (not through an outside
// program), else gzip.
bool zstd_built_in() {
  static const bool built_in = [] {
    Writer probe(archive_write_new());
    return probe && archive_write_add_filter_zstd(probe.get()) == ARCHIVE_OK;
  }();
  return built_in;
}

struct Sink {
  int handle = -1;
  int status = files::kOk;
};

la_ssize_t write_sink(struct archive* writer, void* context, const void* bytes, size_t count) {
  Sink& sink = *static_cast<Sink*>(context);
  std::int64_t done = 0;
  files::FILE_WRITE_BLOCK(sink.handle, bytes, static_cast<std::int64_t>(count), done, sink.status);
  if (sink.status != files::kOk) {
    archive_set_error(writer, EIO, "write failed");
    return -1;
  }
  return static_cast<la_ssize_t>(done);
}

void describe(struct archive_entry* entry, const std::string& name, std::uint64_t size, std::int64_t mtime,
              mode_t mode, uid_t uid, gid_t gid) {
  archive_entry_set_pathname(entry, name.c_str());
  archive_entry_set_filetype(entry, AE_IFREG);
  archive_entry_set_perm(entry, mode & 0777);
  archive_entry_set_size(entry, static_cast<la_int64_t>(size));
  archive_entry_set_mtime(entry, static_cast<std::time_t>(mtime), 0);
  archive_entry_set_uid(entry, uid);
  archive_entry_set_gid(entry, gid);
}

class ArchiveWriting {
 public:
  ArchiveWriting(Sources& sources, const std::string& manifest, const Progress& progress, std::uint64_t total,
                 std::int64_t created, std::vector<char>& chunk)
      : sources_(sources),
        manifest_(manifest),
        progress_(progress),
        total_(total),
        created_(created),
        chunk_(chunk) {}

  // Writes the archive to the replacement handle; the outcome and, for a
  // write that failed, the file services' status in sink.
  Outcome run(int handle, const std::string& label) {
    sink_.handle = handle;
    Writer writer(archive_write_new());
    if (!writer) return Outcome{Fault::kWrite, label, "not enough memory"};
    archive_write_set_format_pax_restricted(writer.get());
    if (zstd_built_in() ? archive_write_add_filter_zstd(writer.get()) != ARCHIVE_OK
                        : archive_write_add_filter_gzip(writer.get()) != ARCHIVE_OK) {
      return library_fault(writer.get(), label);
    }
    archive_write_set_bytes_per_block(writer.get(), kBlockBytes);
    archive_write_set_bytes_in_last_block(writer.get(), 1);  // no padding after the compressed stream
    if (archive_write_open(writer.get(), &sink_, nullptr, write_sink, nullptr) != ARCHIVE_OK) {
      return library_fault(writer.get(), label);
    }
    std::unique_ptr<struct archive_entry, void (*)(struct archive_entry*)> entry(archive_entry_new(),
                                                                                 archive_entry_free);
    if (!entry) return Outcome{Fault::kWrite, label, "not enough memory"};
    describe(entry.get(), std::string(kManifestName), manifest_.size(), created_, 0644, ::getuid(),
             ::getgid());
    if (archive_write_header(writer.get(), entry.get()) != ARCHIVE_OK ||
        archive_write_data(writer.get(), manifest_.data(), manifest_.size()) !=
            static_cast<la_ssize_t>(manifest_.size())) {
      return library_fault(writer.get(), label);
    }
    for (Source& source : sources_.list) {
      const Outcome outcome = write_source(writer.get(), entry.get(), source, label);
      if (!outcome.ok()) return outcome;
    }
    if (archive_write_close(writer.get()) != ARCHIVE_OK) return library_fault(writer.get(), label);
    return {};
  }

 private:
  Outcome write_source(struct archive* writer, struct archive_entry* entry, const Source& source,
                       const std::string& label) {
    archive_entry_clear(entry);
    describe(entry, source.name, static_cast<std::uint64_t>(source.info.st_size), source.info.st_mtim.tv_sec,
             source.info.st_mode, source.info.st_uid, source.info.st_gid);
    if (archive_write_header(writer, entry) != ARCHIVE_OK) return library_fault(writer, label);
    files::Sha256 hash;
    bool written = true;
    const std::int64_t read = read_whole(source, chunk_, [&](const char* bytes, std::size_t count) {
      if (archive_write_data(writer, bytes, count) != static_cast<la_ssize_t>(count)) {
        written = false;
        return false;
      }
      hash.update(bytes, count);
      done_ += count;
      progress_("writing", done_, total_);
      return true;
    });
    if (!written) return library_fault(writer, label);
    if (read < 0) return read_error(source.name, errno);
    if (read != source.info.st_size || hash.digest() != source.sha256) {
      return Outcome{Fault::kPackageFile, source.name, "it changed while it was read"};
    }
    return {};
  }

  Outcome library_fault(struct archive* writer, const std::string& label) const {
    if (sink_.status != files::kOk) return Outcome{Fault::kWrite, label, detail::status_reason(sink_.status)};
    const char* text = archive_error_string(writer);
    return Outcome{Fault::kWrite, label, text != nullptr ? text : "the archive library failed"};
  }

  Sources& sources_;
  const std::string& manifest_;
  const Progress& progress_;
  std::uint64_t total_;
  std::int64_t created_;
  std::vector<char>& chunk_;
  Sink sink_;
  std::uint64_t done_ = 0;
};

// The archive under its temporary name, synced and read back: it must hold
// the manifest as written and every file whole.
Outcome check_written(int handle, const std::string& label, const std::string& manifest,
                      const Progress& progress) {
  int status = files::kOk;
  files::FILE_COMMIT(handle, status);
  if (status != files::kOk) return Outcome{Fault::kWrite, label, detail::status_reason(status)};
  // Synced pages may be dropped, so the check reads what the disk holds.
  (void)::posix_fadvise(handle, 0, 0, POSIX_FADV_DONTNEED);
  detail::ReadRequest request;
  request.progress = progress;
  request.phase = "checking";
  detail::ArchiveContents contents;
  const Outcome outcome = detail::read_archive_fd(handle, label, request, contents);
  if (!outcome.ok()) return Outcome{Fault::kReadBack, label, "it did not read back whole: " + outcome.reason};
  if (contents.manifest_text != manifest) {
    return Outcome{Fault::kReadBack, label, "it did not read back whole: the manifest differs"};
  }
  return {};
}

Outcome write_archive(Sources& sources, const Manifest& manifest, const std::string& destination,
                      const Progress& progress, std::string& made) {
  remove_stale_temps(destination);
  const std::string base = stamp_of(static_cast<std::time_t>(manifest.created));
  std::string path;
  for (int sequence = next_sequence(destination, base); sequence <= kMaxSequence && path.empty();
       ++sequence) {
    const ArchiveName name{base, sequence, zstd_built_in() ? ".tar.zst" : ".tar.gz"};
    const std::string candidate = destination + "/" + name.text();
    if (name_is_free(candidate)) path = candidate;
  }
  if (path.empty()) return Outcome{Fault::kWrite, destination, "no free archive name for this second"};

  int handle = -1;
  int status = files::kOk;
  files::replace_open_path(path, handle, status);
  if (status != files::kOk) return Outcome{Fault::kWrite, path, detail::status_reason(status)};
  const std::string text = manifest_text(manifest);
  std::vector<char> chunk(kChunk);
  const std::uint64_t total = manifest.total_bytes();
  Outcome outcome = ArchiveWriting(sources, text, progress, total, manifest.created, chunk).run(handle, path);
  if (outcome.ok()) outcome = check_written(handle, path, text, progress);
  if (!outcome.ok()) {
    files::replace_abandon(handle);
    return outcome;
  }
  // Another run writing to the same folder (a share several machines back
  // up to) may have taken the name since it was chosen: the next one is
  // taken then, never its archive replaced.
  for (int sequence = next_sequence(destination, base);; ++sequence) {
    bool taken = false;
    files::replace_commit_new(handle, path, taken, status);
    if (!taken) break;
    if (sequence > kMaxSequence) {
      files::replace_abandon(handle);
      return Outcome{Fault::kWrite, destination, "no free archive name for this second"};
    }
    path = destination + "/" + ArchiveName{base, sequence, zstd_built_in() ? ".tar.zst" : ".tar.gz"}.text();
  }
  if (status != files::kOk) return Outcome{Fault::kWrite, path, detail::status_reason(status)};
  made = path;
  return {};
}

}  // namespace

bool is_package_file(std::string_view name) {
  return std::find(kPackageFiles.begin(), kPackageFiles.end(), name) != kPackageFiles.end();
}

namespace detail {

CreateResult create_held(const CreateOptions& options) {
  CreateResult result;
  try {
    Sources sources;
    result.outcome = open_sources(sources, result.passed_over);
    if (!result.outcome.ok()) return result;
    const bool is_default = options.destination.empty();
    std::string destination = is_default ? std::string(kDefaultDestination) : options.destination;
    while (destination.size() > 1 && destination.back() == '/') destination.pop_back();
    result.outcome = prepare_destination(destination, is_default);
    if (!result.outcome.ok()) return result;

    std::uint64_t total = 0;
    for (const Source& source : sources.list) total += static_cast<std::uint64_t>(source.info.st_size);
    std::vector<char> chunk(kChunk);
    result.outcome = hash_sources(sources, chunk, options.progress, total);
    if (!result.outcome.ok()) return result;
    result.manifest = manifest_of(sources, std::time(nullptr));
    result.outcome = write_archive(sources, result.manifest, destination, options.progress, result.archive);
    if (!result.outcome.ok() || options.keep <= 0) return result;
    result.outcome = prune_archives(destination, options.keep, result.archive, result.removed);
  } catch (const std::bad_alloc&) {
    result.outcome = Outcome{Fault::kWrite, result.archive, "not enough memory"};
  }
  return result;
}

}  // namespace detail

CreateResult create_backup(const CreateOptions& options) {
  detail::PackageHold hold;
  CreateResult result;
  result.outcome = hold.take();
  if (!result.outcome.ok()) return result;
  return detail::create_held(options);
}

}  // namespace zam::archive
