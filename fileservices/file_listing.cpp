// The files of a directory by DOS name, each with its size and time.
#include "fileservices/file_listing.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>

#include "fileservices/file_services.hpp"

namespace zam::files {
namespace {

ListedFile listed(const std::string& name, const struct stat& info) {
  ListedFile file;
  file.name = name;
  file.size = info.st_size;
  std::tm local{};
  const std::time_t when = info.st_mtim.tv_sec;
  if (::localtime_r(&when, &local) != nullptr) {
    file.year = local.tm_year + 1900;
    file.month = local.tm_mon + 1;
    file.day = local.tm_mday;
    file.hour = local.tm_hour;
    file.minute = local.tm_min;
  }
  return file;
}

}  // namespace

void list_files(std::string_view pattern, std::vector<ListedFile>& files, int& status) {
  files.clear();
  FIND_FIRST(pattern, kAttrNormal, status);
  if (status == kNoMoreFiles) {
    status = kOk;
    return;
  }
  if (status != kOk) return;

  // The directory part of the name, mapped once, to read each entry's time.
  const std::size_t split = pattern.find_last_of("\\/:");
  std::string directory = ".";
  if (split != std::string_view::npos) {
    directory = host_path(pattern.substr(0, split + 1), status);
    if (status != kOk) return;
  }
  if (directory.back() != '/') directory += '/';

  for (; status == kOk; FIND_NEXT(status)) {
    const std::string name = FOUND_NAME();
    struct stat info {};
    if (::stat((directory + name).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;  // gone meanwhile
    files.push_back(listed(name, info));
  }
  status = kOk;
  std::sort(files.begin(), files.end(),
            [](const ListedFile& a, const ListedFile& b) { return a.name < b.name; });
}

}  // namespace zam::files
