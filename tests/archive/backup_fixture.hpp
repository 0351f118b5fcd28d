// A scratch package holding every file a backup takes, and the means to look
// into archives (and to make damaged ones) with the archive library itself.
#pragma once

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "archive/backup.hpp"
#include "fileservices/package_lock.hpp"
#include "tests/support/file_bytes.hpp"
#include "tests/support/package_dir.hpp"

namespace zam::archive::testing {

namespace fs = std::filesystem;
using test_support::read_file_bytes;
using test_support::write_file_bytes;

using FileSet = std::map<std::string, std::string>;  // name -> bytes

// Bytes that differ from file to file and from one state to the next.
inline std::string sample_bytes(const std::string& seed, std::size_t size) {
  std::string bytes;
  bytes.reserve(size);
  unsigned state = 2166136261u;
  for (const char c : seed) state = (state ^ static_cast<unsigned char>(c)) * 16777619u;
  while (bytes.size() < size) {
    state = state * 1103515245u + 12345u;
    bytes.push_back(static_cast<char>(state >> 16));
  }
  return bytes;
}

// The package's files as they are on disk (the names kPackageFiles holds).
inline FileSet package_state() {
  FileSet state;
  for (const std::string_view name : kPackageFiles) {
    const fs::path path(name);
    std::error_code ec;
    if (fs::is_regular_file(fs::symlink_status(path, ec))) state[std::string(name)] = read_file_bytes(path);
  }
  return state;
}

inline void lay_out(const FileSet& files) {
  for (const auto& [name, bytes] : files) write_file_bytes(name, bytes);
}

// Every package file, DATA.FIL large enough to take several blocks.
inline FileSet full_package(const std::string& seed) {
  FileSet files;
  for (const std::string_view name : kPackageFiles) {
    const std::size_t size = name == "DATA.FIL" ? 300000 : name == "MORETAX.DAT" ? 96 * 106 : 700;
    files[std::string(name)] = sample_bytes(seed + std::string(name), size);
  }
  return files;
}

struct Member {
  std::string name;
  std::string bytes;
  unsigned type = AE_IFREG;  // AE_IFLNK, AE_IFDIR...
  std::string link;          // a symbolic link's target, or a hard link's name
  bool hard_link = false;
};

// The members of an archive in order (empty when it cannot be read).
inline std::vector<Member> members_of(const fs::path& path) {
  std::vector<Member> members;
  struct archive* reader = archive_read_new();
  archive_read_support_format_tar(reader);
  archive_read_support_filter_all(reader);
  if (archive_read_open_filename(reader, path.c_str(), 65536) == ARCHIVE_OK) {
    struct archive_entry* entry = nullptr;
    while (archive_read_next_header(reader, &entry) == ARCHIVE_OK) {
      Member member;
      member.name = archive_entry_pathname(entry);
      member.type = archive_entry_filetype(entry);
      char chunk[65536];
      la_ssize_t got = 0;
      while ((got = archive_read_data(reader, chunk, sizeof chunk)) > 0) member.bytes.append(chunk, got);
      members.push_back(member);
    }
  }
  archive_read_free(reader);
  return members;
}

// The package files an archive holds (its manifest left out).
inline FileSet files_of(const fs::path& path) {
  FileSet files;
  for (const Member& member : members_of(path)) {
    if (member.name != kManifestName) files[member.name] = member.bytes;
  }
  return files;
}

// Writes members as a zstd-compressed tar, as they are (right or wrong).
inline void write_members(const fs::path& path, const std::vector<Member>& members) {
  struct archive* writer = archive_write_new();
  archive_write_set_format_pax_restricted(writer);
  archive_write_add_filter_zstd(writer);
  ASSERT_EQ(archive_write_open_filename(writer, path.c_str()), ARCHIVE_OK);
  for (const Member& member : members) {
    struct archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, member.name.c_str());
    archive_entry_set_filetype(entry, member.type);
    archive_entry_set_perm(entry, 0644);
    archive_entry_set_mtime(entry, 1798725600, 0);
    if (member.hard_link) archive_entry_set_hardlink(entry, member.link.c_str());
    if (member.type == AE_IFLNK) archive_entry_set_symlink(entry, member.link.c_str());
    archive_entry_set_size(entry, member.type == AE_IFREG && !member.hard_link
                                      ? static_cast<la_int64_t>(member.bytes.size())
                                      : 0);
    archive_write_header(writer, entry);
    if (member.type == AE_IFREG && !member.hard_link) {
      archive_write_data(writer, member.bytes.data(), member.bytes.size());
    }
    archive_entry_free(entry);
  }
  archive_write_close(writer);
  archive_write_free(writer);
}

// The regular files in a folder, hidden ones too (names only).
inline std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Another program holding the package, as CNFZAM10 does while it runs: a
// child process that takes the lock and waits until it is ended.
class LockHolder {
 public:
  explicit LockHolder(const char* program = "CNFZAM10") {
    int ready[2];
    if (::pipe(ready) != 0) return;
    std::fflush(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      files::detail::forget_package_lock();
      const bool taken = files::take_package_lock(".", program).outcome == files::LockOutcome::kTaken;
      const char answer = taken ? 'y' : 'n';
      (void)!::write(ready[1], &answer, 1);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char answer = 0;
    holding_ = ::read(ready[0], &answer, 1) == 1 && answer == 'y';
    ::close(ready[0]);
  }
  ~LockHolder() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;
  bool holding() const { return holding_; }

 private:
  pid_t pid_ = -1;
  bool holding_ = false;
};

class BackupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(package_.enter("zam-archive"));
    original_ = full_package("first");
    lay_out(original_);
    fs::create_symlink("cnfzam10", "CNFZAM10.EXE");  // a package directory, as zam-setup lays one out
  }
  void TearDown() override {
    files::release_package_lock();
    package_.leave();
  }

  // A backup of the package as it is now, in the default folder.
  std::string made_backup() {
    const CreateResult made = create_backup({});
    EXPECT_TRUE(made.outcome.ok()) << made.outcome.subject << ": " << made.outcome.reason;
    return made.archive;
  }

  test_support::ScratchPackage package_;
  FileSet original_;
};

}  // namespace zam::archive::testing
