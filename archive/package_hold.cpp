/*
 * Takes the package lock after checking the current directory, and releases it on destruction only
 * if this object was the one to acquire it.
 */
#include "archive/package_hold.hpp"

#include "fileservices/file_services.hpp"
#include "fileservices/package_directory.hpp"
#include "fileservices/package_lock.hpp"

namespace zam::archive::detail {

PackageHold::~PackageHold() {
  if (took_) files::release_package_lock();
}

Outcome PackageHold::take() {
  if (!files::is_package_directory()) return Outcome{Fault::kNotPackage, "", files::kNotAPackageDirectory};
  // Has to be asked before the attempt, which makes it true. Call take once per object: a second
  // call would clear took_.
  const bool held_before = files::holds_package_lock();
  const files::LockAttempt attempt = files::take_package_lock(".", kLockProgram);
  if (attempt.outcome != files::LockOutcome::kTaken) return Outcome{Fault::kInUse, "", attempt.message};
  took_ = !held_before;
  return {};
}

std::string status_reason(int status) {
  return files::status_in_words(status);
}

}  // namespace zam::archive::detail
