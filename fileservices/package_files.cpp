#include "fileservices/package_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <array>

#include "fileservices/file_services.hpp"
#include "fileservices/internal.hpp"
#include "fileservices/staged_files.hpp"
#include "fileservices/text_file.hpp"

namespace zam::files {
namespace {

// HOST.CNF too: zam-backup's restore replaces it with the rest, so a restore
// killed in its middle may leave a temporary of it.
constexpr std::array<std::string_view, 11> kPackageFiles = {
    kZamCnf,  kMoretaxDat, kRunwhatDat,   kInvntoryDat, kDataFil,  kDataLzw,
    kDataTmp, kDynCnf,     kDataLzwCheck, kDataFilKept, "HOST.CNF"};

// Empties a request file that could not be deleted, so that it carries no
// request any more; true when it is now empty.
bool empty_in_place(std::string_view name) {
  int status = kOk;
  const std::string path = detail::existing_host_path(name, status);
  if (status != kOk) return false;
  const int fd = detail::open_retry(path.c_str(), O_WRONLY | O_NOCTTY);
  if (fd < 0) return false;
  struct stat info {};
  const bool emptied = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 0222) != 0 &&
                       detail::counted_ftruncate(fd, 0) == 0 && detail::counted_fsync(fd) == 0;
  detail::close_fd(fd);
  return emptied;
}

}  // namespace

TakenRequest take_request_file(std::string_view name, std::size_t max_lines, std::int64_t max_bytes) {
  TakenRequest taken;
  int exists = 0;
  FILE_EXISTS(name, exists);
  if (exists == 0) return taken;
  const TextFileLines text = read_text_lines(name, max_lines, max_bytes);
  if (!text.opened) return taken;
  taken.present = true;
  taken.lines = text.lines;
  // The request is answered once: the file goes whatever it held.
  int status = kOk;
  FILE_DELETE(name, status);
  taken.removed = status == kOk || status == kFileNotFound || empty_in_place(name);
  return taken;
}

void tidy_beside(std::string_view name) {
  int status = kOk;
  const std::string path = detail::existing_host_path(name, status);
  if (status != kOk) return;
  const bool follow = detail::link_rule_for(name) == detail::LinkRule::kFollow;
  const std::string target = follow ? detail::replacement_target(path) : path;
  const std::size_t slash = target.rfind('/');
  const std::string directory = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  if (base.size() > detail::kMaxTempBase) base.resize(detail::kMaxTempBase);
  detail::tidy_directory(directory, base);
}

void tidy_package_files() {
  for (const std::string_view name : kPackageFiles) tidy_beside(name);
  // The backup jobs' work file never outlives a job: one no run holds was
  // left by a job that was killed.
  remove_unheld_work_file(kDataTmp);
}

}  // namespace zam::files
