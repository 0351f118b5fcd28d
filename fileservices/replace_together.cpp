// Whole-file replacement, of one file or of files that belong together.
//
// Every file is first written in full under its temporary name and synced;
// only when all are complete are they renamed over their targets. Between
// the first rename and the last, a journal beside the first file names every
// pair (temporary, target), so that a run ended there (a kill, a power cut)
// is finished by the next replacement in that directory or the next start,
// and the set is never seen half old and half new once a program of ours has
// started again. A catchable ending signal finishes the renames itself.
//
// Where the directory refuses a new file (its permission, not a full disk)
// and the target is a writable regular file, the target is rewritten in
// place and synced instead: space for it is reserved first, and it is
// written before any file of the set is renamed, so a failure there still
// leaves the others as they were.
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

namespace zam::files {
namespace {

constexpr std::size_t kCopyChunk = 65536;
constexpr std::string_view kJournalSuffix = ".~journal";
constexpr std::string_view kJournalHeader = "ZAM-JOURNAL-1";
constexpr std::string_view kJournalEnd = "END";
constexpr std::size_t kMaxJournalBytes = 4 * (PATH_MAX + 1) * 8;
constexpr std::size_t kUniqueChars = 6;  // the XXXXXX of a temporary name

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string absolute(const std::string& path) {
  if (!path.empty() && path.front() == '/') return path;
  char cwd[PATH_MAX];
  if (::getcwd(cwd, sizeof cwd) == nullptr) return path;
  return std::string(cwd) + "/" + path;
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
};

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

int rewrite_in_place(const Member& member) {
  const int fd = member.replacement.fd;
  int error = write_all_at(fd, member.file->bytes, 0);
  if (error == 0 && !member.file->keep_rest &&
      detail::counted_ftruncate(fd, static_cast<off_t>(member.file->bytes.size())) != 0) {
    error = errno;
  }
  if (error == 0 && detail::counted_fsync(fd) != 0) error = errno;
  return error;
}

// The journal of a set whose renames are about to begin, written and synced
// before the first; its path, or "" with error set.
std::string write_journal(const std::vector<Member*>& renamed, int& fd, int& slot, int& error) {
  const std::string& first = renamed.front()->replacement.target_path;
  const std::size_t slash = first.rfind('/');
  const std::string base = slash == std::string::npos ? first : first.substr(slash + 1);
  const std::string path = directory_of(first) + "." + base + std::string(kJournalSuffix);
  fd = detail::open_retry(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
  if (fd < 0) {
    error = errno;
    return {};
  }
  while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
  slot = detail::signal_track_journal(path);  // a signal before the renames removes it with the rest
  std::string text(kJournalHeader);
  text.push_back('\0');
  for (const Member* member : renamed) {
    text += absolute(member->replacement.temp_path);
    text.push_back('\0');
    text += absolute(member->replacement.target_path);
    text.push_back('\0');
  }
  text += kJournalEnd;
  text.push_back('\0');
  error = write_all_at(fd, text, 0);
  if (error == 0 && detail::counted_fsync(fd) != 0) error = errno;
  if (error == 0) error = detail::sync_parent_directory(path);
  if (error != 0) {
    ::unlink(path.c_str());
    detail::signal_forget(slot);
    detail::close_fd(fd);
    fd = -1;
    return {};
  }
  return path;
}

void abandon_all(std::vector<Member>& members) {
  for (Member& member : members) detail::abandon_replacement(member.replacement);
}

bool is_temp_name_of(const std::string& name, const std::string& base) {
  const std::string prefix = "." + base + ".~";
  return name.size() == prefix.size() + kUniqueChars && name.compare(0, prefix.size(), prefix) == 0;
}

// A pair a journal may name: a temporary file of ours beside its target
// (".BASE.~XXXXXX" in the target's directory). Anything else in a journal is
// not ours to rename, whoever wrote it.
bool is_pair_of_ours(const std::string& temp, const std::string& target) {
  const std::string directory = directory_of(target);
  if (directory.empty() || directory_of(temp) != directory) return false;
  return is_temp_name_of(temp.substr(directory.size()),
                         target.substr(directory.size(), detail::kMaxTempBase));
}

// Each journal is locked by the run that writes it; one that can be locked
// was left by a run that ended. A complete one has its renames finished; one
// that is not complete was cut short before any rename began and is dropped
// (its temporary files are stale and go next).
void recover_journal(const std::string& path) {
  const int fd = detail::open_retry(path.c_str(), O_RDWR | O_NOCTTY | O_NOFOLLOW);
  if (fd < 0) return;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    detail::close_fd(fd);
    return;
  }
  std::string text(kMaxJournalBytes, '\0');
  int error = 0;
  const ssize_t got = detail::read_full(fd, text.data(), text.size(), error);
  text.resize(got < 0 ? 0 : static_cast<std::size_t>(got));

  std::vector<std::string> parts;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\0', start);
    if (end == std::string::npos) break;
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  const bool complete = parts.size() >= 4 && parts.front() == kJournalHeader && parts.back() == kJournalEnd &&
                        parts.size() % 2 == 0;
  if (complete) {
    for (std::size_t i = 1; i + 1 < parts.size(); i += 2) {
      const std::string& temp = parts[i];
      const std::string& target = parts[i + 1];
      if (!is_pair_of_ours(temp, target)) continue;
      struct stat temp_info {};
      struct stat target_info {};
      if (::lstat(temp.c_str(), &temp_info) != 0 || !S_ISREG(temp_info.st_mode)) continue;  // renamed already
      if (::lstat(target.c_str(), &target_info) == 0 && !S_ISREG(target_info.st_mode)) continue;
      if (detail::counted_rename(temp.c_str(), target.c_str()) == 0) detail::sync_parent_directory(target);
    }
  }
  ::unlink(path.c_str());
  detail::sync_parent_directory(path);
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
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> journals;
  std::vector<std::string> temps;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (is_journal_name(name)) journals.push_back(directory + name);
    if (!base.empty() && is_temp_name_of(name, base)) temps.push_back(directory + name);
  }
  ::closedir(dir);
  for (const std::string& journal : journals) recover_journal(journal);
  for (const std::string& temp : temps) remove_if_stale(temp);
}

}  // namespace detail

std::vector<int> replace_files_together(std::span<const WholeFile> files) {
  std::vector<Member> members(files.size());
  std::vector<int> statuses(files.size(), kOk);
  bool failed = false;
  for (std::size_t i = 0; i < files.size(); ++i) {
    Member& member = members[i];
    member.file = &files[i];
    const std::string path = detail::existing_host_path(files[i].name, member.status);
    if (member.status == kOk) member.status = detail::open_replacement(path, true, member.replacement);
    failed = failed || member.status != kOk;
  }
  for (Member& member : members) {
    if (failed || member.status != kOk) continue;
    const int error = member.replacement.in_place ? reserve_in_place(member) : write_temp(member);
    member.status = status_from_errno(error);
    failed = member.status != kOk;
  }
  // Files rewritten in place first: a failure there still keeps the others.
  for (Member& member : members) {
    if (failed || !member.replacement.in_place) continue;
    member.status = status_from_errno(rewrite_in_place(member));
    failed = member.status != kOk;
  }
  if (failed) {
    abandon_all(members);
    for (std::size_t i = 0; i < members.size(); ++i) statuses[i] = members[i].status;
    return statuses;
  }

  std::vector<Member*> renamed;
  for (Member& member : members) {
    if (!member.replacement.in_place) renamed.push_back(&member);
  }
  int journal_fd = -1;
  std::string journal;
  int journal_slot = -1;
  if (renamed.size() > 1) {
    int error = 0;
    journal = write_journal(renamed, journal_fd, journal_slot, error);
    if (journal.empty()) {
      abandon_all(members);
      statuses.front() = status_from_errno(error);
      return statuses;
    }
    // From here on the set goes forward: a signal finishes the renames.
    for (Member* member : renamed) detail::signal_mark_for_rename(member->replacement.signal_slot);
  }
  for (Member* member : renamed) {
    detail::Replacement& replacement = member->replacement;
    if (detail::counted_rename(replacement.temp_path.c_str(), replacement.target_path.c_str()) != 0) {
      member->status = status_from_errno(errno);
      if (journal.empty()) {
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
    const int sync_error = detail::sync_parent_directory(replacement.target_path);
    if (sync_error != 0) member->status = status_from_errno(sync_error);
    replacement = detail::Replacement{};
  }
  bool all_renamed = true;
  for (const Member* member : renamed) all_renamed = all_renamed && member->status == kOk;
  if (!journal.empty()) {
    if (all_renamed) {
      ::unlink(journal.c_str());
      detail::sync_parent_directory(journal);
    }
    detail::signal_forget(journal_slot);
    detail::close_fd(journal_fd);
  }
  for (Member& member : members) {
    if (member.replacement.in_place) detail::close_fd(member.replacement.fd);
  }
  for (std::size_t i = 0; i < members.size(); ++i) statuses[i] = members[i].status;
  return statuses;
}

int replace_whole_file(const WholeFile& file) {
  return replace_files_together(std::span<const WholeFile>(&file, 1)).front();
}

}  // namespace zam::files
