// Pieces shared by the file service sources: name resolution, the table of
// handles the library opened, and small POSIX helpers that retry on EINTR.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zam::files::detail {

// The DOS name as the library keeps it: up to the first zero byte, at most 79
// characters.
std::string_view cut_dos_name(std::string_view name);

// The host path of a DOS name, resolved for an existing file: the exact name
// when it exists, else the one entry of its directory whose name differs only
// in letter case, else the name as given. Status as host_path.
std::string existing_host_path(std::string_view dos_name, int& status);

// The status for error, an errno value from a call on path: a missing file is
// 2, but a missing directory on the way to it is 3 path not found.
int path_status(const std::string& path, int error);

// The drive letter a DOS name names ('A'..'Z'), or 0 for the current drive.
char drive_letter(std::string_view dos_name);

// The letter of the current drive: the drive whose directory is the current
// directory (C first), else C.
char current_drive_letter();

// Open files of the library. A replacement keeps the paths of its temporary
// file and of the file it replaces, and whether a write through it failed.
struct OpenFile {
  bool replacement = false;
  bool write_failed = false;
  std::string temp_path;
  std::string target_path;
};

void register_handle(int fd, OpenFile file);
OpenFile* find_handle(int fd);
void forget_handle(int fd);
// Marks a failed write so that a replacement through this handle is not committed.
void note_write_failure(int fd);
// Every handle now open, in no particular order.
std::vector<int> open_handles();

// The DOS attributes as the host's permission bits keep them, for every user
// (the superuser too, whom the kernel would let do anything): a regular file
// with no write bit for anyone is read-only (not written, truncated or
// deleted); one with no read bit for anyone cannot be read.
bool read_only_file(mode_t mode);
bool unreadable_file(mode_t mode);

int open_retry(const char* path, int flags, mode_t mode = 0);
// Reads up to size bytes, stopping early only at end of file; -1 on error
// (errno set) when nothing was read.
ssize_t read_full(int fd, void* buffer, std::size_t size, int& error);
// Writes up to size bytes, stopping early only on error; error is 0 when all
// were written.
std::size_t write_full(int fd, const void* buffer, std::size_t size, int& error);
// Closes a descriptor; the errno of a failed close, else 0.
int close_fd(int fd);
// Syncs the directory that holds path (its entries after a rename or create).
int sync_parent_directory(const std::string& path);

// The file a replacement writes to: a symbolic link is followed, so the file
// it names is the one replaced.
std::string replacement_target(const std::string& path);
// Creates the temporary file for target in target's directory, with target's
// permission bits when it exists (else the usual ones of a new file). A target
// that may not be written is refused before anything is made: one with no
// write bit for anyone (EACCES, for the superuser too), or one this user may
// not write (EACCES, or EROFS on a read-only file system). Returns the
// descriptor, or -1 with error set.
int create_temp_for(const std::string& target, std::string& temp_path, int& error);
// Syncs and closes the temporary file and renames it over target, then syncs
// the directory. On failure the temporary file is removed and target is left
// as it was. Returns 0 or an errno value.
int commit_temp(int fd, const std::string& temp_path, const std::string& target);

}  // namespace zam::files::detail
