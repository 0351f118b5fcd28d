// Holding the package for the length of a backup or restore: the package
// lock, taken unless this process holds it already, and given up at the end
// only by the one that took it.
#pragma once

#include "archive/backup.hpp"

namespace zam::archive::detail {

class PackageHold {
 public:
  PackageHold() = default;
  ~PackageHold();
  PackageHold(const PackageHold&) = delete;
  PackageHold& operator=(const PackageHold&) = delete;

  // kNone; kNotPackage when the current directory is no package directory
  // (a restore in the wrong folder would scatter a package's files there);
  // kInUse with who holds the package.
  Outcome take();

 private:
  bool took_ = false;
};

// The status word of a file service in words ("the disk is full").
std::string status_reason(int status);

}  // namespace zam::archive::detail
