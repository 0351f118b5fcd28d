// Pieces shared by the file service sources: name resolution, the table of
// handles the library opened, and small POSIX helpers that retry on EINTR.
#pragma once

#include <signal.h>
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
// file and of the file it replaces, whether a write through it failed, and
// its entry in the table a catchable ending signal abandons (-1: none).
struct OpenFile {
  bool replacement = false;
  bool write_failed = false;
  std::string temp_path;
  std::string target_path;
  int signal_slot = -1;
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
// Syncs the directory after a rename that has been made. The rename stands
// whatever the sync says (the file's data was synced before it), so a caller
// must not report the file as not replaced: the failure is not passed on.
void settle_rename(const std::string& path);

// The write, sync and rename calls beneath the library, counted for the
// fault injection of tests (fileservices/fault_injection.hpp).
ssize_t counted_write(int fd, const void* buffer, std::size_t size);
ssize_t counted_pwrite(int fd, const void* buffer, std::size_t size, off_t offset);
int counted_ftruncate(int fd, off_t length);
int counted_fsync(int fd);
int counted_rename(const char* old_path, const char* new_path);
int counted_renameat2(const char* old_path, const char* new_path, unsigned flags);
// Renames old_path to new_path unless a file of that name is there (EEXIST
// then); 0 or an errno value.
int rename_no_replace(const std::string& old_path, const std::string& new_path);
// A rename of two names in one directory (never through a link on the way).
int counted_renameat(int directory_fd, const char* old_name, const char* new_name);

// The file a replacement writes to: a symbolic link is followed (also one
// that names a file not yet there), so the file it names is the one replaced.
std::string replacement_target(const std::string& path);

// Whether a replacement follows a link in a file's place. A package file
// reached through a link is replaced where the link points (a shop may keep
// a file elsewhere); on any other drive (a removable medium, media from
// anywhere) a link is never written through: the link itself is replaced.
enum class LinkRule { kFollow, kNever };
LinkRule link_rule_for(std::string_view dos_name);

// The most of a file's name its temporary file's name takes, leaving room for
// the decoration (".NAME.~XXXXXX") within the longest name a directory holds.
inline constexpr std::size_t kMaxTempBase = 200;

// A replacement being made: the new content goes to a temporary file beside
// the target (".NAME.~XXXXXX", locked while it is written, so that a start
// of another run can tell it from a stale one), or, where the directory
// refuses a new file but the target is a writable regular file and the
// caller allows it, into the target itself, rewritten in place.
struct Replacement {
  int fd = -1;
  bool in_place = false;
  std::string temp_path;    // "" when in place
  std::string target_path;  // links followed
  int signal_slot = -1;     // the entry a catchable ending signal abandons
};

// Prepares the replacement of the file at a host path. Only regular files are
// replaced: a directory, device, pipe or socket there (after following
// links) is refused with 5 and nothing is made beside it; so is a file that
// may not be written (no write bit for anyone, for the superuser too, or one
// this user may not write: 5, or 19 on a read-only file system). Returns the
// status word.
int open_replacement(const std::string& path, bool allow_in_place, Replacement& out,
                     LinkRule links = LinkRule::kFollow);
// Syncs the temporary file, renames it over the target, closes it and syncs
// the directory; on failure the temporary file is removed and the target is
// as it was. Returns 0 or an errno value. Not for an in-place replacement.
int commit_replacement(Replacement& replacement);
// Closes the replacement and removes its temporary file; the target is as it
// was.
void abandon_replacement(Replacement& replacement);

// The ending signals (SIGTERM, SIGHUP, SIGINT, SIGQUIT) held back for a
// scope: a file made or renamed inside it is entered in the table below
// before any such signal can end the run; one that came meanwhile is
// delivered when the scope ends.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t before_{};
};

// The table a catchable ending signal (SIGTERM, SIGHUP, SIGINT, SIGQUIT)
// works through before the program ends: temporary files are removed, except
// those of files that belong together and whose renames have begun, which
// are renamed over their targets (so the set is whole); then the journal of
// that set is removed. Handlers are put in place (chained to the ones before
// them) whenever an entry is made.
int signal_track_temp(const std::string& temp_path, const std::string& target_path);
int signal_track_journal(const std::string& journal_path);
void signal_mark_for_rename(int slot);
void signal_forget(int slot);

// Before a replacement in directory (ending in '/', or "" for the current
// one): finishes the renames of any set of files whose journal says they had
// begun (a run ended between them), then removes the temporary files of
// base that no run holds.
void tidy_directory(const std::string& directory, const std::string& base);

}  // namespace zam::files::detail
