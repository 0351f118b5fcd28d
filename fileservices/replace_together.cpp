// Whole-file replacement, of one file or of files that belong together.
//
// Every file is first written in full under its temporary name and synced;
// only when all are complete are they renamed over their targets. Between
// the first rename and the last, a journal in each directory the set touches
// names that directory's pairs (temporary, target) by their bare names, so
// that a run ended there (a kill, a power cut) is finished by the next
// replacement in that directory or the next start, and the set is never seen
// half old and half new once a program of ours has started again. A journal
// acts only inside its own directory, never through a link, and only on
// temporaries of ours beside their targets: whoever can leave a file in a
// shared directory or on a drive cannot make us rename anything else. A
// catchable ending signal finishes the renames itself.
//
// Where the directory refuses a new file (its permission, not a full disk)
// and the target is a writable regular file, the target is rewritten in
// place and synced instead: space for it is reserved first, and it is
// written before any file of the set is renamed, so a failure there still
// leaves the others as they were. Files rewritten in place cannot change as
// one, so a set in which a file rewritten in place and another file both
// change is refused whole (kCannotMakeEntry); a text file that shrinks in
// place reads as its new text at every moment (end-of-file marks over the
// old tail until it is cut).
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <string>
#include <vector>

#include "fileservices/file_services.hpp"
#include "fileservices/internal.hpp"
#include "fileservices/text_file.hpp"

namespace zam::files {
namespace {

constexpr std::size_t kCopyChunk = 65536;
constexpr std::string_view kJournalSuffix = ".~journal";
constexpr std::string_view kJournalHeader = "ZAM-JOURNAL-1";
constexpr std::string_view kJournalEnd = "END";
constexpr std::size_t kMaxJournalBytes = 4 * (PATH_MAX + 1) * 8;
constexpr std::size_t kUniqueChars = 6;  // the XXXXXX of a temporary name
constexpr int kRenameTries = 3;

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

int write_all_at(int fd, std::string_view bytes, off_t offset) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = detail::counted_pwrite(fd, bytes.data() + done, bytes.size() - done,
                                               offset + static_cast<off_t>(done));
    if (put < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (put == 0) return ENOSPC;
    done += static_cast<std::size_t>(put);
  }
  return 0;
}

// The old target, opened for reading the bytes a keep_rest replacement keeps;
// -1 when there is none. Only a regular file is read, and only as far as it
// went when opened: a file that grows meanwhile cannot make the copy endless.
int open_old(const std::string& target, off_t& size) {
  size = 0;
  const int fd = detail::open_retry(target.c_str(), O_RDONLY | O_NOCTTY | O_NOFOLLOW);
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    detail::close_fd(fd);
    errno = EACCES;
    return -1;
  }
  size = info.st_size;
  return fd;
}

// Appends the old file's bytes from offset to its size at open onto out.
int carry_rest(const std::string& target, off_t from, int out, off_t out_offset) {
  off_t size = 0;
  const int in = open_old(target, size);
  if (in < 0) return errno == ENOENT ? 0 : errno;  // a new file has nothing to keep
  std::vector<char> chunk(kCopyChunk);
  int error = 0;
  for (off_t at = from; at < size && error == 0;) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<off_t>(size - at, static_cast<off_t>(kCopyChunk)));
    const ssize_t got = ::pread(in, chunk.data(), want, at);
    if (got < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    if (got == 0) break;  // the old file shrank meanwhile: what is there is kept
    error = write_all_at(out, std::string_view(chunk.data(), static_cast<std::size_t>(got)),
                         out_offset + (at - from));
    at += got;
  }
  detail::close_fd(in);
  return error;
}

struct Member {
  const WholeFile* file = nullptr;
  detail::Replacement replacement;
  int status = kOk;
  bool unchanged = false;  // rewritten in place and already holding the new content
};

// Whether the file at path already holds what member would write (as far as
// keep_rest keeps the rest); false when it cannot be read.
bool holds_new_content(const Member& member) {
  off_t size = 0;
  const int fd = open_old(member.replacement.target_path, size);
  if (fd < 0) return false;
  const WholeFile& file = *member.file;
  const auto wanted = static_cast<off_t>(file.bytes.size());
  bool same = file.keep_rest ? size >= wanted : size == wanted;
  std::vector<char> chunk(kCopyChunk);
  for (off_t at = 0; same && at < wanted;) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<off_t>(wanted - at, static_cast<off_t>(kCopyChunk)));
    const ssize_t got = ::pread(fd, chunk.data(), want, at);
    if (got < 0 && errno == EINTR) continue;
    same = got > 0 && file.bytes.compare(static_cast<std::size_t>(at), static_cast<std::size_t>(got),
                                         chunk.data(), static_cast<std::size_t>(got)) == 0;
    at += got > 0 ? got : 0;
  }
  detail::close_fd(fd);
  return same;
}

// Writes a member's temporary file whole and syncs it; 0 or an errno value.
int write_temp(Member& member) {
  const WholeFile& file = *member.file;
  const int fd = member.replacement.fd;
  int error = write_all_at(fd, file.bytes, 0);
  if (error == 0 && file.keep_rest) {
    error = carry_rest(member.replacement.target_path, static_cast<off_t>(file.bytes.size()), fd,
                       static_cast<off_t>(file.bytes.size()));
  }
  if (error == 0 && detail::counted_fsync(fd) != 0) error = errno;
  return error;
}

// Reserves the space an in-place rewrite needs, so that a full disk refuses
// it before any byte of the old file is changed.
int reserve_in_place(const Member& member) {
  struct stat info {};
  if (::fstat(member.replacement.fd, &info) != 0) return errno;
  const off_t wanted = static_cast<off_t>(member.file->bytes.size());
  if (wanted <= info.st_size) return 0;
  const int error = ::posix_fallocate(member.replacement.fd, 0, wanted);
  if (error == EOPNOTSUPP || error == EINVAL || error == ENOSYS) return 0;  // the write will tell
  if (error != 0) (void)::ftruncate(member.replacement.fd, info.st_size);
  return error;
}

// Rewrites a file in place. A text file that becomes shorter is written in
// one go with end-of-file marks over its old tail, so that until it is cut to
// its new length it reads as the new text (every reader stops at the mark),
// never as the new text with the old one's end after it.
int rewrite_in_place(const Member& member) {
  const int fd = member.replacement.fd;
  const WholeFile& file = *member.file;
  struct stat info {};
  if (::fstat(fd, &info) != 0) return errno;
  const auto wanted = static_cast<off_t>(file.bytes.size());
  const bool shortens = !file.keep_rest && info.st_size > wanted;
  int error = 0;
  if (shortens && file.text) {
    std::string padded(file.bytes);
    padded.append(static_cast<std::size_t>(info.st_size - wanted), kEndOfFileMark);
    error = write_all_at(fd, padded, 0);
    if (error == 0 && detail::counted_fsync(fd) != 0) error = errno;
  } else {
    error = write_all_at(fd, file.bytes, 0);
  }
  if (error == 0 && shortens && detail::counted_ftruncate(fd, wanted) != 0) error = errno;
  if (error == 0 && detail::counted_fsync(fd) != 0) error = errno;
  return error;
}

bool is_temp_name_of(const std::string& name, const std::string& base) {
  const std::string prefix = "." + base + ".~";
  return name.size() == prefix.size() + kUniqueChars && name.compare(0, prefix.size(), prefix) == 0;
}

std::string base_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A name that stays in its directory: no slash, not "." or "..", not empty.
bool is_bare_name(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

// A pair a journal may name: a temporary file of ours beside its target
// (".BASE.~XXXXXX"), both bare names in the journal's own directory.
// Anything else in a journal is not ours to rename, whoever wrote it.
bool is_pair_of_ours(const std::string& temp, const std::string& target) {
  return is_bare_name(temp) && is_bare_name(target) &&
         is_temp_name_of(temp, target.substr(0, detail::kMaxTempBase));
}

// The journal of the renames of one directory: the bare names of each pair.
std::string journal_text(const std::vector<Member*>& pairs) {
  std::string text(kJournalHeader);
  text.push_back('\0');
  for (const Member* member : pairs) {
    text += base_of(member->replacement.temp_path);
    text.push_back('\0');
    text += base_of(member->replacement.target_path);
    text.push_back('\0');
  }
  text += kJournalEnd;
  text.push_back('\0');
  return text;
}

struct Journal {
  std::string path;
  int fd = -1;
  int slot = -1;
};

void drop_journal(Journal& journal, bool remove) {
  if (journal.fd < 0) return;
  if (remove) {
    ::unlink(journal.path.c_str());
    detail::sync_parent_directory(journal.path);
  }
  detail::signal_forget(journal.slot);
  detail::close_fd(journal.fd);
  journal = Journal{};
}

// Writes and syncs the journal of the pairs of one directory, beside the
// first of them; 0 or an errno value.
int write_journal(const std::vector<Member*>& pairs, Journal& journal) {
  const std::string& first = pairs.front()->replacement.target_path;
  const std::string path = directory_of(first) + "." + base_of(first) + std::string(kJournalSuffix);
  {
    // Held until the journal is tracked, so an ending signal never finds it
    // made and not yet known to its clean-up.
    const detail::EndingSignalsHeld held;
    journal.fd = detail::open_retry(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (journal.fd < 0) return errno;
    journal.path = path;
    while (::flock(journal.fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    journal.slot =
        detail::signal_track_journal(path);  // a signal before the renames removes it with the rest
  }
  int error = write_all_at(journal.fd, journal_text(pairs), 0);
  if (error == 0 && detail::counted_fsync(journal.fd) != 0) error = errno;
  if (error == 0) error = detail::sync_parent_directory(path);
  if (error != 0) drop_journal(journal, true);
  return error;
}

void abandon_all(std::vector<Member>& members) {
  for (Member& member : members) detail::abandon_replacement(member.replacement);
}

void close_in_place(std::vector<Member>& members) {
  for (Member& member : members) {
    if (member.replacement.in_place) {
      detail::close_fd(member.replacement.fd);
      member.replacement = detail::Replacement{};
    }
  }
}

std::vector<int> statuses_of(const std::vector<Member>& members) {
  std::vector<int> statuses;
  for (const Member& member : members) statuses.push_back(member.status);
  return statuses;
}

// Phase one: a replacement opened for every file (a temporary beside it, or
// the file itself where the directory refuses new files). False when one
// cannot be, its status then set.
bool prepare(std::span<const WholeFile> files, std::vector<Member>& members) {
  bool ready = true;
  for (std::size_t i = 0; i < files.size(); ++i) {
    Member& member = members[i];
    member.file = &files[i];
    const std::string path = detail::existing_host_path(files[i].name, member.status);
    if (member.status == kOk) {
      member.status =
          detail::open_replacement(path, true, member.replacement, detail::link_rule_for(files[i].name));
    }
    ready = ready && member.status == kOk;
  }
  return ready;
}

// A set cannot be rewritten in place as one: a stop between two files would
// leave one new and one old. A file rewritten in place that already holds its
// new content needs no writing; if another file of the set must change as
// well as one rewritten in place, the set is refused whole.
bool in_place_allowed(std::vector<Member>& members) {
  bool any_in_place = false;
  for (const Member& member : members) any_in_place = any_in_place || member.replacement.in_place;
  if (!any_in_place || members.size() < 2) return true;
  int changing = 0;
  bool in_place_changes = false;
  for (Member& member : members) {
    member.unchanged = member.replacement.in_place && holds_new_content(member);
    const bool changes = member.replacement.in_place ? !member.unchanged : !holds_new_content(member);
    changing += changes ? 1 : 0;
    in_place_changes = in_place_changes || (changes && member.replacement.in_place);
  }
  if (!in_place_changes || changing < 2) return true;
  for (Member& member : members) member.status = member.replacement.in_place ? kCannotMakeEntry : kOk;
  return false;
}

// Phase two: every temporary file written and synced, then the files
// rewritten in place (a failure there still keeps the others). False when a
// file could not be written, its status then set.
bool write_all(std::vector<Member>& members) {
  if (!in_place_allowed(members)) return false;
  for (Member& member : members) {
    if (member.unchanged) continue;
    const int error = member.replacement.in_place ? reserve_in_place(member) : write_temp(member);
    member.status = status_from_errno(error);
    if (member.status != kOk) return false;
  }
  for (Member& member : members) {
    if (!member.replacement.in_place || member.unchanged) continue;
    member.status = status_from_errno(rewrite_in_place(member));
    if (member.status != kOk) return false;
  }
  return true;
}

// Once the renames of a set have begun, a rename that fails is tried again
// (a passing fault of the disk); a file alone is tried once, its old content
// then kept. 0 or the errno of the last try.
int rename_with_retries(const detail::Replacement& replacement, int tries) {
  int error = 0;
  for (int attempt = 0; attempt < tries; ++attempt) {
    if (detail::counted_rename(replacement.temp_path.c_str(), replacement.target_path.c_str()) == 0) return 0;
    error = errno;
  }
  return error;
}

// Phase three: the journal of each directory the renames touch, written
// before the first rename, then the renames. A file alone is renamed without
// a journal. Once the journals are written the set goes forward: a rename
// that fails even when tried again keeps its temporary file and the journal,
// so the next start finishes the set; begun then says so.
void journal_and_rename(std::vector<Member>& members, bool& begun) {
  std::vector<Member*> renamed;
  for (Member& member : members) {
    if (!member.replacement.in_place) renamed.push_back(&member);
  }
  std::vector<Journal> journals;
  if (renamed.size() > 1) {
    std::vector<std::string> directories;
    for (const Member* member : renamed) {
      const std::string directory = directory_of(member->replacement.target_path);
      if (std::find(directories.begin(), directories.end(), directory) == directories.end())
        directories.push_back(directory);
    }
    for (const std::string& directory : directories) {
      std::vector<Member*> pairs;
      for (Member* member : renamed) {
        if (directory_of(member->replacement.target_path) == directory) pairs.push_back(member);
      }
      Journal journal;
      const int error = write_journal(pairs, journal);
      if (error != 0) {
        for (Journal& written : journals) drop_journal(written, true);
        abandon_all(members);
        close_in_place(members);
        members.front().status = status_from_errno(error);
        return;
      }
      journals.push_back(journal);
    }
    // From here on the set goes forward: a signal finishes the renames.
    for (Member* member : renamed) detail::signal_mark_for_rename(member->replacement.signal_slot);
    begun = true;
  }
  bool all_renamed = true;
  for (Member* member : renamed) {
    detail::Replacement& replacement = member->replacement;
    const int error = rename_with_retries(replacement, journals.empty() ? 1 : kRenameTries);
    if (error != 0) {
      member->status = status_from_errno(error);
      all_renamed = false;
      if (journals.empty()) {
        detail::abandon_replacement(replacement);  // a file alone: the old one stays
        continue;
      }
      // Past the point of no return: the journal stays, so the next start
      // finishes what is left; the temporary file is kept for it.
      detail::signal_forget(replacement.signal_slot);
      detail::close_fd(replacement.fd);
      replacement = detail::Replacement{};
      continue;
    }
    detail::signal_forget(replacement.signal_slot);
    detail::close_fd(replacement.fd);
    detail::settle_rename(replacement.target_path);  // renamed: this file is replaced
    replacement = detail::Replacement{};
  }
  for (Journal& journal : journals) drop_journal(journal, all_renamed);
  close_in_place(members);
}

// Reads a journal's parts (each ended by a zero byte).
std::vector<std::string> journal_parts(int fd) {
  std::string text(kMaxJournalBytes, '\0');
  int error = 0;
  const ssize_t got = detail::read_full(fd, text.data(), text.size(), error);
  text.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
  std::vector<std::string> parts;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\0', start);
    if (end == std::string::npos) break;  // a part cut short is no part
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Whether a journal's parts are whole and name only pairs of ours: the
// header, pairs, and the end mark; anything else renames nothing at all.
bool journal_is_whole(const std::vector<std::string>& parts) {
  if (parts.size() < 4 || parts.size() % 2 != 0 || parts.front() != kJournalHeader ||
      parts.back() != kJournalEnd)
    return false;
  for (std::size_t i = 1; i + 1 < parts.size(); i += 2) {
    if (!is_pair_of_ours(parts[i], parts[i + 1])) return false;
  }
  return true;
}

// Finishes one rename a journal names, inside its directory, never through a
// link: the temporary must be a regular file made by this user (or given the
// target's owner, as the superuser's temporaries are), and the target a
// regular file or missing. False only when such a rename failed, so that the
// journal must stay for another try.
bool finish_rename(int directory_fd, const std::string& temp, const std::string& target) {
  struct stat temp_info {};
  struct stat target_info {};
  if (::fstatat(directory_fd, temp.c_str(), &temp_info, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(temp_info.st_mode))
    return true;  // renamed already
  const bool target_there = ::fstatat(directory_fd, target.c_str(), &target_info, AT_SYMLINK_NOFOLLOW) == 0;
  if (target_there && !S_ISREG(target_info.st_mode)) return true;
  const bool owner_ok =
      temp_info.st_uid == ::geteuid() || (target_there && temp_info.st_uid == target_info.st_uid);
  if (!owner_ok) return true;
  if (detail::counted_renameat(directory_fd, temp.c_str(), target.c_str()) != 0) return false;
  (void)::fsync(directory_fd);
  return true;
}

// Each journal is locked by the run that writes it; one that can be locked
// was left by a run that ended. A whole one has its renames finished; one
// that is not whole was cut short before any rename began (or is not ours)
// and is dropped: its temporary files are stale and go next. A journal whose
// rename fails again stays, and so do the temporaries it names (added to
// kept), for the next try.
void recover_journal(int directory_fd, const std::string& name, std::vector<std::string>& kept) {
  const int fd = ::openat(directory_fd, name.c_str(), O_RDWR | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
      ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    detail::close_fd(fd);
    return;
  }
  const std::vector<std::string> parts = journal_parts(fd);
  bool finished = true;
  if (journal_is_whole(parts)) {
    for (std::size_t i = 1; i + 1 < parts.size(); i += 2) {
      if (!finish_rename(directory_fd, parts[i], parts[i + 1])) {
        finished = false;
        kept.push_back(parts[i]);
      }
    }
  }
  if (finished) {
    ::unlinkat(directory_fd, name.c_str(), 0);
    (void)::fsync(directory_fd);
  }
  detail::close_fd(fd);
}

// Removes a temporary file nobody holds: its lock can be taken, and the name
// still names the file that was locked.
void remove_if_stale(const std::string& path) {
  // A temporary file has its target's permission bits, which may allow
  // writing only; either access serves for the lock.
  int fd = detail::open_retry(path.c_str(), O_RDONLY | O_NOCTTY | O_NOFOLLOW);
  if (fd < 0 && errno == EACCES) fd = detail::open_retry(path.c_str(), O_WRONLY | O_NOCTTY | O_NOFOLLOW);
  if (fd < 0) return;
  struct stat held {};
  struct stat named {};
  if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      ::lstat(path.c_str(), &named) == 0 && named.st_ino == held.st_ino && named.st_dev == held.st_dev) {
    ::unlink(path.c_str());
  }
  detail::close_fd(fd);
}

bool is_journal_name(const std::string& name) {
  return name.size() > kJournalSuffix.size() + 1 && name.front() == '.' &&
         name.compare(name.size() - kJournalSuffix.size(), kJournalSuffix.size(), kJournalSuffix) == 0;
}

}  // namespace

namespace detail {

void tidy_directory(const std::string& directory, const std::string& base) {
  const int directory_fd = open_retry(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY);
  if (directory_fd < 0) return;
  DIR* dir = ::fdopendir(::dup(directory_fd));
  std::vector<std::string> journals;
  std::vector<std::string> temps;
  while (dir != nullptr) {
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) break;
    const std::string name = entry->d_name;
    if (is_journal_name(name)) journals.push_back(name);
    if (!base.empty() && is_temp_name_of(name, base)) temps.push_back(name);
  }
  if (dir != nullptr) ::closedir(dir);
  std::vector<std::string> kept;
  for (const std::string& journal : journals) recover_journal(directory_fd, journal, kept);
  close_fd(directory_fd);
  for (const std::string& temp : temps) {
    if (std::find(kept.begin(), kept.end(), temp) == kept.end()) remove_if_stale(directory + temp);
  }
}

}  // namespace detail

void remove_stale_new_file_temps(const std::string& directory, std::string_view prefix,
                                 std::string_view suffix) {
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> temps;
  constexpr std::string_view kTail = ".~";
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    // ".NAME.~XXXXXX" with NAME = prefix...suffix
    if (name.size() < 1 + prefix.size() + suffix.size() + kTail.size() + kUniqueChars || name.front() != '.')
      continue;
    const std::string_view base = name.substr(1, name.size() - 1 - kTail.size() - kUniqueChars);
    if (name.substr(1 + base.size(), kTail.size()) != kTail || base.substr(0, prefix.size()) != prefix ||
        base.size() < prefix.size() + suffix.size() || base.substr(base.size() - suffix.size()) != suffix)
      continue;
    temps.emplace_back(name);
  }
  ::closedir(dir);
  const std::string folder = directory.empty() || directory.back() == '/' ? directory : directory + "/";
  for (const std::string& temp : temps) remove_if_stale(folder + temp);
}

std::vector<int> replace_files_together(std::span<const WholeFile> files, bool& renames_begun) {
  renames_begun = false;
  std::vector<Member> members(files.size());
  if (!prepare(files, members) || !write_all(members)) {
    abandon_all(members);
    close_in_place(members);
    return statuses_of(members);
  }
  journal_and_rename(members, renames_begun);
  return statuses_of(members);
}

std::vector<int> replace_files_together(std::span<const WholeFile> files) {
  bool renames_begun = false;
  return replace_files_together(files, renames_begun);
}

int replace_whole_file(const WholeFile& file) {
  return replace_files_together(std::span<const WholeFile>(&file, 1)).front();
}

}  // namespace zam::files
