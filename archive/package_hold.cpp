#include "archive/package_hold.hpp"

#include "fileservices/file_services.hpp"
#include "fileservices/package_lock.hpp"

namespace zam::archive::detail {

PackageHold::~PackageHold() {
  if (took_) files::release_package_lock();
}

Outcome PackageHold::take() {
  const bool held_before = files::holds_package_lock();
  const files::LockAttempt attempt = files::take_package_lock(".", kLockProgram);
  if (attempt.outcome != files::LockOutcome::kTaken) return Outcome{Fault::kInUse, "", attempt.message};
  took_ = !held_before;
  return {};
}

std::string status_reason(int status) {
  switch (status) {
    case files::kIncomplete:
      return "incomplete write (the disk is full)";
    case files::kFileNotFound:
      return "file not found";
    case files::kPathNotFound:
      return "path not found";
    case files::kTooManyOpenFiles:
      return "too many open files";
    case files::kAccessDenied:
      return "access denied";
    case files::kWriteProtected:
      return "write-protected (a read-only file system)";
    case files::kDriveNotReady:
      return "drive not ready";
    default:
      return "input/output error (status " + std::to_string(status) + ")";
  }
}

}  // namespace zam::archive::detail
