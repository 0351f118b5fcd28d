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
// replaced); a drive that is not ready or unknown as host_path says. On a
// drive other than the package's a link is never written through, so a link
// there may be replaced (the link itself, never the file it names).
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

// A finished work file held for the rest of a job (DATA.TMP between the
// steps of a backup): it is locked, so that a start can tell it from one a
// killed job left, and entered for the ending-signal clean-up, which removes
// it. Returns the hold (a handle of the library), or -1 when the file cannot
// be held (no regular file of that name).
int hold_work_file(std::string_view name);
// Lets go of a hold; the file itself stays or goes as the job decided.
void release_work_file(int hold);
// Removes a work file that no run holds, as a start does with what a killed
// job left; one another run holds is left alone.
void remove_unheld_work_file(std::string_view name);

// Keeps a file as one hidden generation under kept_name in its directory
// (the generation before replaces any older one): a second name for the same
// file where the file system allows it, else a copy made as a replacement.
// The file itself stays as it is. A missing file is no error (nothing kept).
void keep_generation(std::string_view name, std::string_view kept_name, int& status);

}  // namespace zam::files
