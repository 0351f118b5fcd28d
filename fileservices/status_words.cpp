// The one table that turns a host errno value into the library's status word.
#include <cerrno>

#include "fileservices/file_services.hpp"

namespace zam::files {

// errno                                   status word
// 0                                       0 success
// ENOENT                                  2 file not found
// ENOTDIR, ENAMETOOLONG, ELOOP            3 path not found (a part of the path is
//                                           no directory, too long or a link loop)
// EMFILE, ENFILE                          4 too many open files
// EACCES, EPERM, EISDIR, EEXIST,          5 access denied (a directory where a file
//   ENOTEMPTY, ETXTBSY, EBUSY, EAGAIN       is wanted, a name that exists, a file
//                                           busy or locked)
// EBADF                                   6 invalid handle
// ENOMEM                                  8 not enough memory
// EINVAL                                  1 invalid function
// EXDEV                                   17 not the same device (rename across
//                                           file systems)
// EROFS                                   19 write-protected disk
// ENXIO, ENODEV, ENOMEDIUM, ESTALE,       21 drive not ready (no medium, a vanished
//   ENOTCONN, EHOSTDOWN, ETIMEDOUT          device or an unreachable network file
//                                           system)
// EMEDIUMTYPE                             26 media type not recognised
// ENOSPC, EDQUOT, EFBIG                   -1 incomplete: the disk (or the allowed
//                                           file size) is full, which DOS reports
//                                           as a short write
// EIO and anything else                   31 general failure
int status_from_errno(int error_number) {
  switch (error_number) {
    case 0:
      return kOk;
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EEXIST:
    case ENOTEMPTY:
    case ETXTBSY:
    case EBUSY:
    case EAGAIN:
      return kAccessDenied;
    case EBADF:
      return kInvalidHandle;
    case ENOMEM:
      return kNotEnoughMemory;
    case EINVAL:
      return kInvalidFunction;
    case EXDEV:
      return kNotSameDevice;
    case EROFS:
      return kWriteProtected;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
    case ESTALE:
    case ENOTCONN:
    case EHOSTDOWN:
    case ETIMEDOUT:
      return kDriveNotReady;
    case EMEDIUMTYPE:
      return kMediaTypeUnknown;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kIncomplete;
    default:
      return kGeneralFailure;
  }
}

}  // namespace zam::files
