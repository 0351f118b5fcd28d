// The pieces of the backup jobs that call one another: a backup made while
// the package is already held (restore saves the state before with it), and
// the archives of ours in a destination.
#pragma once

#include <string>
#include <vector>

#include "archive/archive_names.hpp"
#include "archive/backup.hpp"

namespace zam::archive::detail {

CreateResult create_held(const CreateOptions& options);

struct FoundArchive {
  ArchiveName name;
  std::string path;
  std::uint64_t size = 0;
};

// The regular files of destination whose names are ours, oldest first;
// false (with errno set) when the folder cannot be read.
bool find_archives(const std::string& destination, std::vector<FoundArchive>& found);

// Removes the oldest archives of ours in destination beyond keep, of the
// package the one just made holds, never that one (even when a clock set
// back gave it an older name).
Outcome prune_archives(const std::string& destination, int keep, const std::string& made,
                       std::vector<std::string>& removed);

}  // namespace zam::archive::detail
