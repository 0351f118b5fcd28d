// The backup jobs' file work: the codec's core streams between handles of the
// file services, so that every new file is written as a replacement (a
// temporary file beside its target, renamed over it when finished) and every
// write, sync and rename passes the step hook.
#include "config/backup_jobs.hpp"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "codec/lzw_core.hpp"
#include "config/backup_check.hpp"
#include "fileservices/file_services.hpp"
#include "fileservices/package_files.hpp"
#include "fileservices/staged_files.hpp"

namespace zam::config {
namespace {

constexpr std::size_t kCopyBlock = 4096;
constexpr int kNotEnoughMemory = 8;

BackupStepHook g_step_hook = nullptr;

// The hold on DATA.TMP while it exists between the steps of a job (its lock
// and its entry for the ending-signal clean-up); -1 when none.
int g_work_hold = -1;

void release_work_file() {
  if (g_work_hold >= 0) files::release_work_file(g_work_hold);
  g_work_hold = -1;
}

bool step_allowed(std::string_view step) {
  return g_step_hook == nullptr || g_step_hook(step);
}

std::string step_name(std::string_view action, std::string_view file) {
  std::string name(action);
  name += ' ';
  name += file;
  return name;
}

// A handle of the file services, closed (or, for a replacement, abandoned)
// when it goes out of scope unless it was committed.
class Handle {
 public:
  Handle() = default;
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { release(); }

  int open_for_reading(std::string_view name, std::int64_t& size) {
    int status = files::kOk;
    files::FILE_OPEN(name, 0, 0, fd_, status);
    if (status != files::kOk) {
      fd_ = -1;
      return status;
    }
    files::regular_file_size(fd_, size, status);
    return status;
  }

  int open_replacement(std::string_view name) {
    name_ = name;
    int status = files::kOk;
    files::check_replaceable(name, status);
    if (status != files::kOk) return status;
    files::replace_open(name, fd_, status);
    if (status != files::kOk) {
      fd_ = -1;
      return status;
    }
    replacement_ = true;
    return status;
  }

  int commit() {
    if (!step_allowed(step_name("commit", name_))) return files::kIncomplete;
    int status = files::kOk;
    files::replace_commit(fd_, status);
    fd_ = -1;
    return status;
  }

  // Commits the work file and keeps hold of it for the rest of the job.
  int commit_work_file() {
    if (!step_allowed(step_name("commit", name_))) return files::kIncomplete;
    int status = files::kOk;
    release_work_file();
    g_work_hold = files::replace_commit_and_hold(fd_, status);
    fd_ = -1;
    return status;
  }

  void release() {
    if (fd_ < 0) return;
    if (replacement_) {
      files::replace_abandon(fd_);
    } else {
      files::FILE_CLOSE(fd_);
    }
    fd_ = -1;
  }

  // Hands the handle over to a longer-lived owner.
  int take() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

  int fd() const { return fd_; }
  const std::string& name() const { return name_; }

 private:
  int fd_ = -1;
  bool replacement_ = false;
  std::string name_;
};

// Reads a handle to its end for the codec. A short block (the end of the
// file) is no error; a read that fails reports on the next call.
class HandleReader final : public codec::LzwReader {
 public:
  explicit HandleReader(int fd) : fd_(fd) {}
  int read_block(std::uint8_t* block, std::size_t capacity, std::size_t& got) override {
    std::int64_t done = 0;
    int status = files::kOk;
    files::FILE_READ_BLOCK(fd_, block, static_cast<std::int64_t>(capacity), done, status);
    got = static_cast<std::size_t>(done);
    return status == files::kIncomplete ? files::kOk : status;
  }

 private:
  int fd_;
};

// Writes the codec's output through a handle, each block one step.
class HandleWriter final : public codec::LzwWriter {
 public:
  HandleWriter(int fd, std::string_view name) : fd_(fd), step_(step_name("write", name)) {}
  int write_block(const std::uint8_t* block, std::size_t count) override {
    if (!step_allowed(step_)) return files::kIncomplete;
    std::int64_t done = 0;
    int status = files::kOk;
    files::FILE_WRITE_BLOCK(fd_, block, static_cast<std::int64_t>(count), done, status);
    return status;
  }

 private:
  int fd_;
  std::string step_;
};

// Passes the codec's input through, taking its digest on the way.
class DigestReader final : public codec::LzwReader {
 public:
  explicit DigestReader(codec::LzwReader& inner) : inner_(inner) {}
  int read_block(std::uint8_t* block, std::size_t capacity, std::size_t& got) override {
    const int status = inner_.read_block(block, capacity, got);
    digest.update(block, got);
    return status;
  }
  files::Sha256 digest;

 private:
  codec::LzwReader& inner_;
};

// Passes the codec's output through, taking its digest on the way.
class DigestWriter final : public codec::LzwWriter {
 public:
  explicit DigestWriter(codec::LzwWriter& inner) : inner_(inner) {}
  int write_block(const std::uint8_t* block, std::size_t count) override {
    digest.update(block, count);
    return inner_.write_block(block, count);
  }
  files::Sha256 digest;

 private:
  codec::LzwWriter& inner_;
};

// Takes the codec's output and compares it with a file as it streams: any
// difference, or output beyond the file's end, fails at once.
class CompareWriter final : public codec::LzwWriter {
 public:
  explicit CompareWriter(int fd) : fd_(fd) {}
  int write_block(const std::uint8_t* block, std::size_t count) override {
    while (count > 0) {
      const std::size_t part = count < buffer_.size() ? count : buffer_.size();
      std::int64_t done = 0;
      int status = files::kOk;
      files::FILE_READ_BLOCK(fd_, buffer_.data(), static_cast<std::int64_t>(part), done, status);
      if (static_cast<std::size_t>(done) != part || std::memcmp(buffer_.data(), block, part) != 0) {
        return files::kIncomplete;
      }
      block += part;
      count -= part;
    }
    return files::kOk;
  }

  // After the last block: the file must have nothing more.
  bool at_end() {
    std::uint8_t byte = 0;
    std::int64_t done = 0;
    int status = files::kOk;
    files::FILE_READ_BLOCK(fd_, &byte, 1, done, status);
    return done == 0 && status == files::kIncomplete;
  }

 private:
  int fd_;
  std::array<std::uint8_t, kCopyBlock> buffer_{};
};

template <typename Work, typename Run>
int with_work_area(Run run) {
  // The work area: zero-filled, held for this call only.
  std::unique_ptr<Work> work(new (std::nothrow) Work());
  if (!work) return kNotEnoughMemory;
  return run(*work);
}

int decompress(codec::LzwReader& reader, std::int64_t in_size, codec::LzwWriter& writer) {
  return with_work_area<codec::LzwDecompressWork>([&](codec::LzwDecompressWork& work) {
    return codec::lzw_decompress(work, static_cast<std::uint64_t>(in_size), reader, writer);
  });
}

// Decompresses a backup, recording the size and digest of what it read and
// of what it gave.
int decompress_checked(int in_fd, std::int64_t in_size, codec::LzwWriter& writer, BackupCheck& seen) {
  HandleReader handle_reader(in_fd);
  DigestReader reader(handle_reader);
  DigestWriter digest_writer(writer);
  const int status = decompress(reader, in_size, digest_writer);
  seen.lzw_size = reader.digest.size();
  seen.lzw = reader.digest.digest();
  seen.data_size = digest_writer.digest.size();
  seen.data = digest_writer.digest.digest();
  return status;
}

// DATA.FIL compressed, from a handle already open, into DATA.TMP, put in
// place only when the whole run succeeded and held from then on.
int compress_into_work_file(int in_fd, std::int64_t in_size) {
  Handle out;
  int status = out.open_replacement(files::kDataTmp);
  if (status != files::kOk) return status;
  HandleWriter writer(out.fd(), files::kDataTmp);
  HandleReader reader(in_fd);
  status = with_work_area<codec::LzwCompressWork>([&](codec::LzwCompressWork& work) {
    return codec::lzw_compress(work, static_cast<std::uint64_t>(in_size), reader, writer);
  });
  if (status == files::kOk) status = out.commit_work_file();
  return status;
}

// What a backup's check says of the copy just decoded: 0 when it may be
// installed. A copy whose check file records other bytes, or whose check
// file is damaged, is refused; a copy with no check file (made by another
// program) may be installed, but the DATA.FIL it replaces is kept first.
int judge_copy(CheckFound found, const BackupCheck& recorded, const BackupCheck& seen) {
  if (found == CheckFound::kFound) return recorded == seen ? files::kOk : files::kIncomplete;
  if (found == CheckFound::kDamaged) return files::kIncomplete;
  if (!step_allowed(step_name("keep", files::kDataFil))) return files::kIncomplete;
  int status = files::kOk;
  files::keep_generation(files::kDataFil, kKeptDataFile, status);
  return status;
}

// A backup, from a handle already open, decompressed into DATA.TMP and
// checked; DATA.TMP is put in place (and held) only when both succeeded.
int restore_into_work_file(int in_fd, std::int64_t in_size, CheckFound found, const BackupCheck& recorded) {
  Handle out;
  int status = out.open_replacement(files::kDataTmp);
  if (status != files::kOk) return status;
  HandleWriter writer(out.fd(), files::kDataTmp);
  BackupCheck seen;
  status = decompress_checked(in_fd, in_size, writer, seen);
  if (status == files::kOk) status = judge_copy(found, recorded, seen);
  if (status == files::kOk) status = out.commit_work_file();
  return status;
}

// Copies a file that is open for reading into a replacement, block by block.
int copy_blocks(int in_fd, const Handle& out) {
  const std::string step = step_name("write", out.name());
  std::array<std::uint8_t, kCopyBlock> buffer{};
  for (;;) {
    std::int64_t got = 0;
    int status = files::kOk;
    files::FILE_READ_BLOCK(in_fd, buffer.data(), static_cast<std::int64_t>(buffer.size()), got, status);
    if (status != files::kOk && status != files::kIncomplete) return status;
    if (got == 0) return files::kOk;
    if (!step_allowed(step)) return files::kIncomplete;
    std::int64_t put = 0;
    files::FILE_WRITE_BLOCK(out.fd(), buffer.data(), got, put, status);
    if (status != files::kOk) return status;
  }
}

// Syncs a finished copy to its medium and rewinds it for reading back.
int read_back(const Handle& copy) {
  if (!step_allowed(step_name("sync", copy.name()))) return files::kIncomplete;
  int status = files::kOk;
  files::read_back(copy.fd(), status);
  return status;
}

// The finished DATA.TMP in place of DATA.FIL, in one rename.
int install_work_file() {
  if (!step_allowed(step_name("rename", files::kDataTmp))) return files::kIncomplete;
  int status = files::kOk;
  files::rename_over(files::kDataTmp, files::kDataFil, status);
  if (status == files::kOk) release_work_file();  // DATA.TMP is DATA.FIL now
  return status;
}

// A failed job's end: no DATA.TMP is left behind.
int failed(int status) {
  discard_work_file();
  return status;
}

}  // namespace

std::string insurance_backup_name(char drive_letter) {
  std::string name(1, drive_letter);
  name += ':';
  name += files::kDataLzw;
  return name;
}

int discard_work_file() {
  int exists = 0;
  files::FILE_EXISTS(files::kDataTmp, exists);
  if (exists != 0 && !step_allowed(step_name("delete", files::kDataTmp))) return files::kIncomplete;
  int status = files::kOk;
  files::FILE_DELETE(files::kDataTmp, status);
  release_work_file();
  return status == files::kFileNotFound ? files::kOk : status;
}

int restore_local_backup() {
  discard_work_file();
  BackupCheck recorded;
  const CheckFound found = read_check_file(files::kDataLzw, recorded);
  int status = files::kOk;
  {
    Handle in;
    std::int64_t size = 0;
    status = in.open_for_reading(files::kDataLzw, size);
    if (status == files::kOk) status = restore_into_work_file(in.fd(), size, found, recorded);
  }
  if (status == files::kOk) status = install_work_file();
  return status == files::kOk ? status : failed(status);
}

int compress_data_file() {
  discard_work_file();
  Handle in;
  std::int64_t size = 0;
  int status = in.open_for_reading(files::kDataFil, size);
  if (status == files::kOk) status = compress_into_work_file(in.fd(), size);
  return status == files::kOk ? status : failed(status);
}

int check_backup_against_data_file(std::string_view lzw_name) {
  Handle backup;
  Handle original;
  std::int64_t backup_size = 0;
  std::int64_t original_size = 0;
  int status = backup.open_for_reading(lzw_name, backup_size);
  if (status == files::kOk) status = original.open_for_reading(files::kDataFil, original_size);
  BackupCheck seen;
  if (status == files::kOk) {
    CompareWriter compare(original.fd());
    status = decompress_checked(backup.fd(), backup_size, compare, seen);
    if (status == files::kOk && !compare.at_end()) status = files::kIncomplete;
  }
  if (status == files::kOk) status = write_check_file(lzw_name, seen);
  return status;
}

int move_backup_to_drive(char drive_letter) {
  const std::string target = insurance_backup_name(drive_letter);
  int status = files::kOk;
  {
    Handle copy;
    {
      Handle in;
      std::int64_t size = 0;
      status = in.open_for_reading(files::kDataTmp, size);
      if (status == files::kOk) status = copy.open_replacement(target);
      if (status == files::kOk) status = copy_blocks(in.fd(), copy);
    }
    if (status == files::kOk) status = read_back(copy);
    BackupCheck seen;
    if (status == files::kOk) {
      // What the drive now holds must decompress to DATA.FIL, byte for byte.
      Handle original;
      std::int64_t original_size = 0;
      std::int64_t copy_size = 0;
      status = original.open_for_reading(files::kDataFil, original_size);
      if (status == files::kOk) files::regular_file_size(copy.fd(), copy_size, status);
      if (status == files::kOk) {
        CompareWriter compare(original.fd());
        status = decompress_checked(copy.fd(), copy_size, compare, seen);
        if (status == files::kOk && !compare.at_end()) status = files::kIncomplete;
      }
    }
    // The old check file goes before the old backup does, so that a stop in
    // between leaves a backup with no check (installed, keeping DATA.FIL),
    // never one with a check that is not its own.
    if (status == files::kOk) status = remove_check_file(target);
    if (status == files::kOk) status = copy.commit();
    if (status == files::kOk) status = write_check_file(target, seen);
  }
  if (status != files::kOk) return failed(status);
  return discard_work_file();
}

InsuranceRetrieval::~InsuranceRetrieval() {
  drop_copy();
}

void InsuranceRetrieval::drop_copy() {
  if (copy_handle_ >= 0) files::replace_abandon(copy_handle_);
  copy_handle_ = -1;
}

int InsuranceRetrieval::fetch(char drive_letter) {
  drop_copy();
  drive_letter_ = drive_letter;
  const std::string source = insurance_backup_name(drive_letter);
  // What a job killed on this drive left there.
  files::tidy_beside(source);
  files::tidy_beside(check_file_name(source));
  check_found_ = read_check_file(source, check_);
  Handle in;
  std::int64_t size = 0;
  int status = in.open_for_reading(source, size);
  // The copy is made beside the local DATA.LZW, as its replacement that is
  // never committed: the local file stays until the retrieval is complete.
  Handle copy;
  if (status == files::kOk) status = copy.open_replacement(files::kDataLzw);
  if (status == files::kOk) status = copy_blocks(in.fd(), copy);
  if (status == files::kOk) status = read_back(copy);
  if (status != files::kOk) return failed(status);
  copy_handle_ = copy.take();
  return status;
}

int InsuranceRetrieval::install() {
  if (copy_handle_ < 0) return failed(files::kInvalidHandle);
  discard_work_file();
  std::int64_t size = 0;
  int status = files::kOk;
  files::regular_file_size(copy_handle_, size, status);
  if (status == files::kOk) status = restore_into_work_file(copy_handle_, size, check_found_, check_);
  if (status == files::kOk) status = install_work_file();
  drop_copy();
  if (status != files::kOk) return failed(status);
  // DATA.FIL is the retrieved one now; the local backup it came through goes,
  // with its check, but never the insurance backup itself.
  if (files::same_file(files::kDataLzw, insurance_backup_name(drive_letter_))) return files::kOk;
  if (!step_allowed(step_name("delete", files::kDataLzw))) return files::kIncomplete;
  files::FILE_DELETE(files::kDataLzw, status);
  if (status != files::kOk && status != files::kFileNotFound) return status;
  return remove_check_file(files::kDataLzw);
}

void set_backup_step_hook(BackupStepHook hook) {
  g_step_hook = hook;
}

}  // namespace zam::config
