// The drives of HOST.CNF on this machine: which one is current, and whether a
// removable drive has a medium (DRIVE_READY itself is in platform/pc.hpp).
#pragma once

#include <string>

namespace zam::platform {

// The letter of the current drive: the first drive of the map (C, then A, B,
// D, E, F) whose directory is the current directory; C when none is.
char current_drive_letter();
// True when a file system is mounted on directory (what makes a REMOVABLE
// drive ready): its device differs from its parent's, it is the root, or the
// mount table names it (a bind mount).
bool is_mount_point(const std::string& directory);

}  // namespace zam::platform
