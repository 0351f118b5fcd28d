/*
 * Looks for the package's programs in the current directory, turns status words into message text,
 * and abandons the handles still open. The three tasks share no state here; the last works from
 * the library's table of open handles.
 */
#include "fileservices/package_directory.hpp"

#include <sys/stat.h>

#include <string_view>

#include "fileservices/file_services.hpp"
#include "fileservices/internal.hpp"
#include "fileservices/package_files.hpp"

namespace zam::files {

namespace {

// The name goes straight to the host, without the letter-case search of existing_host_path, and
// any lstat failure counts as absent.
bool entry_exists(std::string_view name) {
  struct stat info {};
  return ::lstat(std::string(name).c_str(), &info) == 0;
}

std::string_view words_of(int status) {
  switch (status) {
    case kOk:
      return "done";
    case kInvalidFunction:
      return "invalid function";
    case kFileNotFound:
      return "no such file";
    case kPathNotFound:
      return "no such folder on the way to it";
    case kTooManyOpenFiles:
      return "too many open files";
    case kAccessDenied:
      return "access denied";
    case kInvalidHandle:
      return "invalid handle";
    case kNotEnoughMemory:
      return "not enough memory";
    case 11:
      return "not a program this machine can run";
    case kInvalidAccessCode:
      return "invalid access code";
    case kInvalidDrive:
      return "no such drive";
    case kNotSameDevice:
      return "not the same device";
    case kNoMoreFiles:
      return "no more files";
    case kWriteProtected:
      return "write-protected disk";
    case kDriveNotReady:
      return "drive not ready";
    case kMediaTypeUnknown:
      return "unknown media type";
    case kIncomplete:
      return "incomplete (the disk may be full)";
    case kCannotMakeEntry:
      return "the directory allows no new file, so the files cannot change together";
    // Unlisted codes above kWriteProtected read as device errors, the rest, negative ones
    // included, as general failures.
    default:
      return status > kWriteProtected ? "device error" : "general failure";
  }
}

}  // namespace

bool is_package_directory() {
  return entry_exists(kCnfzam10Exe) || entry_exists(kZamExe);
}

std::string status_in_words(int status) {
  // Negative values are not labelled as DOS errors: -7 ends in "(status -7)".
  const char* kind = status < 0 ? " (status " : " (DOS error ";
  return std::string(words_of(status)) + kind + std::to_string(status) + ")";
}

void abandon_all_files() {
  // open_handles returns a copy of the keys, so entries can leave the table during the loop
  // without invalidating it.
  for (const int handle : detail::open_handles()) replace_abandon(handle);
}

}  // namespace zam::files
