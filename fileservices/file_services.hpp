// File and drive operations that report one status word instead of failing:
// 0 success, 1..18 a DOS error number, 19 + code a device error, -1 incomplete.
// Names are DOS names ("DATA.LZW", "A:DATA.LZW"), cut at 79 characters and
// mapped to host paths through the drive map of HOST.CNF. A name is used in
// the case given; an existing file is also found when only the case of its
// letters differs (and no entry has the exact name). Handles are the host's
// descriptors (O_CLOEXEC); only handles opened here are accepted, others give 6.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zam::files {

inline constexpr int kOk = 0;
inline constexpr int kInvalidFunction = 1;
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kInvalidHandle = 6;
inline constexpr int kNotEnoughMemory = 8;
inline constexpr int kInvalidAccessCode = 12;
inline constexpr int kInvalidDrive = 15;
inline constexpr int kNotSameDevice = 17;
inline constexpr int kNoMoreFiles = 18;
inline constexpr int kWriteProtected = 19;
inline constexpr int kDriveNotReady = 21;
inline constexpr int kMediaTypeUnknown = 26;
inline constexpr int kGeneralFailure = 31;
// The directory takes no new file, and the files of a set that would have to
// be rewritten in place cannot change together safely (DOS error 82, "cannot
// make directory entry").
inline constexpr int kCannotMakeEntry = 82;
inline constexpr int kIncomplete = -1;

// Longest DOS name the library takes; longer names are cut to this length.
inline constexpr std::size_t kMaxDosName = 79;

// DOS file attributes (FILE_CREATE, FIND_FIRST).
inline constexpr int kAttrNormal = 0;
inline constexpr int kAttrReadOnly = 1;
inline constexpr int kAttrHidden = 2;
inline constexpr int kAttrSystem = 4;
inline constexpr int kAttrDirectory = 16;

void FILE_COPY(std::string_view source, std::string_view target, int& status);
void FILE_DELETE(std::string_view name, int& status);
void FILE_EXISTS(std::string_view name, int& result);  // -1 exists and readable, 0 otherwise
void FILE_RENAME(std::string_view old_name, std::string_view new_name, int& status);
void FILE_CREATE(std::string_view name, int attributes, int& handle, int& status);
// access 0 read, 1 write, 2 read/write
void FILE_OPEN(std::string_view name, int access, int sharing, int& handle, int& status);
void FILE_CLOSE(int handle);
void FILE_WRITE_TEXT(int handle, std::string_view text, int& count, int& status);
void FILE_READ_BLOCK(int handle, void* block, std::int64_t bytes, std::int64_t& done, int& status);
void FILE_WRITE_BLOCK(int handle, const void* block, std::int64_t bytes, std::int64_t& done, int& status);
void FILE_COMMIT(int handle, int& status);
void FIND_FIRST(std::string_view pattern, int attributes, int& status);
void FIND_NEXT(int& status);
void FOUND_SIZE(std::int64_t& size);
std::string FOUND_NAME();
void CURRENT_DRIVE(std::string& text);

// A file that replaces another: written under a temporary name in the same
// directory (locked while it is written); commit syncs it and renames it over
// the old name, so the old file stays whole until the new one is complete.
// Only regular files are replaced: a directory, device, pipe or socket in the
// file's place (after following links) is refused with 5 and nothing is made
// beside it. A package file that is a link is replaced where the link points;
// on any other drive a link is never written through: the link itself is
// replaced. A catchable ending signal removes the temporary file.
void replace_open(std::string_view name, int& handle, int& status);
// The same for a host path of any length, used as given (not cut at 79, not
// mapped through the drive map): for callers that name files on the host.
void replace_open_path(const std::string& host_path, int& handle, int& status);
// Commits a replacement opened by replace_open_path for a file that must be
// new (a dated archive, a printout's PDF in a shared folder) under host_path,
// a name in the same directory: a file already there under that name, even
// one made by another run since the name was chosen, is never replaced. Then
// name_taken is set and the handle stays open, so another name may be tried.
void replace_commit_new(int handle, const std::string& host_path, bool& name_taken, int& status);
// Removes, from a host directory, the temporaries that runs ended by a kill
// left of new files whose names begin with prefix and end with suffix (dated
// files that are never written twice, so no later replacement of the same
// name tidies them). Temporaries a run still holds stay.
void remove_stale_new_file_temps(const std::string& directory, std::string_view prefix,
                                 std::string_view suffix);
void replace_commit(int handle, int& status);
void replace_abandon(int handle);
// Commits a replacement and holds the new file as a work file (see
// hold_work_file in staged_files.hpp): locked, and removed by the clean-up
// of an ending signal from the moment of its rename. Returns the hold, or -1
// with status set when the commit failed (the old file then as it was).
int replace_commit_and_hold(int handle, int& status);

// One file of a whole-file replacement: its DOS name and new content. With
// keep_rest the old file's bytes past the new content are kept, as writing
// over the front of the file without shortening it would keep them (read
// only as far as the old file went when it was opened). text: a text file,
// which every reader ends at an end-of-file mark (26); rewritten in place
// shorter, it reads as the new text at every moment.
struct WholeFile {
  std::string_view name;
  std::string_view bytes;
  bool keep_rest = false;
  bool text = false;
};
// Replaces a file whole (open, write, sync, rename; abandoned on any failure,
// the old file then as it was). Where the directory refuses the temporary
// file (permission, not space) and the file itself is a writable regular
// file, it is rewritten in place and synced instead. Returns the status word.
int replace_whole_file(const WholeFile& file);
// Replaces files that belong together: each is written and synced before any
// is renamed, and when one cannot be written none is replaced. Returns the
// status of each, in order: all 0 when all were replaced; otherwise the
// failing file's status (the others 0, none of them replaced). A run ended
// between the renames is finished by the next start (tidy_package_files).
// A rename that fails is tried again; where one still fails once the renames
// have begun, renames_begun is set: the files with 0 are then replaced, the
// one that failed is not yet, and the next start finishes it. Where the
// directory refuses new files, a set in which more than one file changes and
// one of them must be rewritten in place is refused whole: that file gets
// kCannotMakeEntry, the others 0, none of them is changed.
std::vector<int> replace_files_together(std::span<const WholeFile> files, bool& renames_begun);
std::vector<int> replace_files_together(std::span<const WholeFile> files);

// Closes every handle still open, committing pending replacements (done just
// before a program hands over to the next).
void close_all_files(int& status);

// The status word for a host errno value (the one mapping table of the library).
int status_from_errno(int error_number);

// The host path a DOS name maps to ("" with status when the drive is unknown).
std::string host_path(std::string_view dos_name, int& status);
// The DOS name with its last part spelled as the existing file is stored
// ("zam.exe" for "ZAM.EXE" when only that exists); the name as given when no
// file or more than one differs from it only in letter case.
std::string stored_file_name(std::string_view dos_name);

// DOS wildcard match of one file name against a pattern ('*' and '?'), ignoring
// the case of ASCII letters; "*.*" matches every name (FIND_FIRST's rule).
bool dos_name_matches(std::string_view pattern, std::string_view name);

}  // namespace zam::files
