// The archives of ours in a destination: listed newest first, and pruned to
// the newest N of the package. A file is ours only when its name is exactly
// of our form and it is a regular file; nothing else in the folder is ever
// touched.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "archive/archive_reader.hpp"
#include "archive/backup_internal.hpp"

namespace zam::archive {
namespace detail {

bool find_archives(const std::string& destination, std::vector<FoundArchive>& found) {
  found.clear();
  DIR* dir = ::opendir(destination.c_str());
  if (dir == nullptr) return false;
  while (const dirent* entry = ::readdir(dir)) {
    const std::optional<ArchiveName> name = parse_archive_name(entry->d_name);
    if (!name) continue;
    const std::string path = destination + "/" + entry->d_name;
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    found.push_back(FoundArchive{*name, path, static_cast<std::uint64_t>(info.st_size)});
  }
  ::closedir(dir);
  std::sort(found.begin(), found.end(),
            [](const FoundArchive& a, const FoundArchive& b) { return a.name < b.name; });
  return true;
}

// The package directory an archive's manifest names; "" when it cannot be read.
std::string package_of(const std::string& path) {
  ReadRequest request;
  request.manifest_only = true;
  ArchiveContents contents;
  if (!read_archive_path(path, request, contents).ok()) return {};
  return contents.manifest.package;
}

Outcome prune_archives(const std::string& destination, int keep, const std::string& made,
                       std::vector<std::string>& removed) {
  std::vector<FoundArchive> found;
  if (!find_archives(destination, found)) return Outcome{Fault::kPrune, destination, std::strerror(errno)};
  // The archive just made always stays and counts as one of the kept. Only
  // archives of the same package are pruned: a folder several machines back
  // up to holds the others' archives too, and one that cannot be read says
  // not whose it is, so it stays.
  const std::string package = package_of(made);
  std::erase_if(found, [&](const FoundArchive& archive) {
    return archive.path == made || package.empty() || package_of(archive.path) != package;
  });
  const std::size_t others = static_cast<std::size_t>(keep > 0 ? keep - 1 : 0);
  if (found.size() <= others) return {};
  const std::size_t surplus = found.size() - others;
  for (std::size_t i = 0; i < surplus; ++i) {
    if (::unlink(found[i].path.c_str()) != 0 && errno != ENOENT)
      return Outcome{Fault::kPrune, found[i].path, std::strerror(errno)};
    removed.push_back(found[i].path);
  }
  return {};
}

}  // namespace detail

ListResult list_backups(const std::string& destination) {
  ListResult result;
  const std::string folder = destination.empty() ? std::string(kDefaultDestination) : destination;
  std::vector<detail::FoundArchive> found;
  if (!detail::find_archives(folder, found)) {
    // A package never backed up has no backups folder yet: nothing to list.
    if (destination.empty() && errno == ENOENT) return result;
    result.outcome = Outcome{Fault::kDestination, folder, std::strerror(errno)};
    return result;
  }
  for (auto it = found.rbegin(); it != found.rend(); ++it) {
    ListedArchive listed;
    listed.name = it->name.text();
    listed.path = it->path;
    listed.time = it->name.time_text();
    listed.size = it->size;
    detail::ReadRequest request;
    request.manifest_only = true;
    detail::ArchiveContents contents;
    if (detail::read_archive_path(it->path, request, contents).ok()) {
      listed.files = static_cast<int>(contents.manifest.files.size());
    }
    result.archives.push_back(std::move(listed));
  }
  return result;
}

}  // namespace zam::archive
