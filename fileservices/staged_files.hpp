// Steps for work that builds a file under another name and puts it in place
// only once it has been checked (the backup jobs): reading a finished file
// back from its medium, and renaming a finished file over the one it replaces.
#pragma once

#include <cstdint>
#include <string_view>

namespace zam::files {

// Syncs the file of a handle the library opened (a replacement's temporary
// file too) to its medium, asks the system to drop the file's cached pages,
// so that what is read next comes from the medium where the system allows it,
// and moves to the start of the file for reading. Status as FILE_COMMIT.
void read_back(int handle, int& status);

// The size of the file of a handle the library opened; a handle of anything
// but a regular file (a device that reads for ever, a pipe) gives 5.
void regular_file_size(int handle, std::int64_t& size, int& status);

// Whether a file may be put in place under this name: 0 when nothing has the
// name or a regular file that may be written has it; 5 for a directory, a
// device, a pipe or a file that may not be written (nothing not ours is
// replaced); a drive that is not ready or unknown as host_path says.
void check_replaceable(std::string_view name, int& status);

// Whether two names reach one and the same existing file (two drives mapped
// to one directory, a link); false when either is missing.
bool same_file(std::string_view first, std::string_view second);

// Puts the finished file in place of target, on the same drive, in one
// rename: the finished file is synced first and the directory after, so that
// after a crash at any moment target is either the old file or the new one,
// whole, and never missing. A missing target is no error. A target that is
// not a regular file, or one that may not be written (no write bit for
// anyone, or not this user's to write), is refused with 5 and kept, as is a
// finished file that is not a regular file. A target that is a symbolic link
// has the file it names replaced. On failure both files are left as they were.
void rename_over(std::string_view finished, std::string_view target, int& status);

}  // namespace zam::files
