// Checking an archive, and restoring the package from one. A restore reads
// the archive whole before it changes anything, holds the package, saves its
// current state as a new archive (so a wrong restore can be undone), reads
// the archive again into memory (it may have changed since it was checked),
// and replaces every file it holds together through the file services'
// paired replacement: each is written and synced before any is renamed, so
// the package is left all old or all new. A package file the archive does
// not hold is left as it is.
#include <sys/stat.h>

#include <new>

#include "archive/archive_reader.hpp"
#include "archive/backup.hpp"
#include "archive/backup_internal.hpp"
#include "archive/package_hold.hpp"
#include "fileservices/file_services.hpp"

namespace zam::archive {
namespace {

bool package_file_present(std::string_view name) {
  struct stat info {};
  return ::lstat(files::stored_file_name(name).c_str(), &info) == 0;
}

}  // namespace

VerifyResult verify_backup(const std::string& archive, const Progress& progress) {
  VerifyResult result;
  detail::ReadRequest request;
  request.progress = progress;
  detail::ArchiveContents contents;
  result.outcome = detail::read_archive_path(archive, request, contents);
  if (result.outcome.ok()) result.manifest = std::move(contents.manifest);
  return result;
}

RestoreResult restore_backup(const std::string& archive, const Progress& progress) {
  RestoreResult result;
  result.outcome = verify_backup(archive, progress).outcome;
  if (!result.outcome.ok()) return result;

  detail::PackageHold hold;
  result.outcome = hold.take();
  if (!result.outcome.ok()) return result;

  bool anything_now = false;
  for (const std::string_view name : kPackageFiles) anything_now = anything_now || package_file_present(name);
  if (anything_now) {
    CreateOptions save;
    save.progress = progress;
    const CreateResult saved = detail::create_held(save);
    if (!saved.outcome.ok()) {
      result.outcome = saved.outcome;
      result.outcome.reason = "the package as it is could not be saved first: " + saved.outcome.reason;
      return result;
    }
    result.saved = saved.archive;
  }

  try {
    detail::ReadRequest request;
    request.keep_contents = true;
    request.progress = progress;
    request.phase = "restoring";
    detail::ArchiveContents contents;
    result.outcome = detail::read_archive_path(archive, request, contents);
    if (!result.outcome.ok()) return result;

    std::vector<files::WholeFile> set;
    for (const auto& [name, bytes] : contents.files) set.push_back(files::WholeFile{name, bytes, false});
    for (const std::string_view name : kPackageFiles) {
      if (contents.manifest.find(name) == nullptr && package_file_present(name))
        result.left.emplace_back(name);
    }
    if (set.empty()) return result;
    const std::vector<int> statuses = files::replace_files_together(set);
    for (std::size_t i = 0; i < statuses.size(); ++i) {
      if (statuses[i] != files::kOk) {
        result.outcome =
            Outcome{Fault::kRestore, std::string(set[i].name), detail::status_reason(statuses[i])};
        return result;
      }
    }
    for (const files::WholeFile& file : set) result.restored.emplace_back(file.name);
  } catch (const std::bad_alloc&) {
    result.outcome = Outcome{Fault::kRestore, archive, "not enough memory to hold the archive's files"};
  }
  return result;
}

}  // namespace zam::archive
