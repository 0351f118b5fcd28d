// The file work of the backup screen: restoring the local DATA.LZW over
// DATA.FIL, making an insurance backup of DATA.FIL on another drive, and
// retrieving one. Every job works through the file services and the codec,
// returns a status word (0 success) and draws nothing.
//
// Nothing a job replaces is ever missing or half-written, whatever happens
// (a damaged backup, a full or vanishing drive, the program killed): a new
// file is finished under another name and put in place by one rename, and a
// backup is only put in place once it has been read back and found to hold
// DATA.FIL exactly. After any failure DATA.FIL and every backup are as they
// were and no work file is left.
#pragma once

#include <string>
#include <string_view>

#include "config/backup_check.hpp"
#include "fileservices/package_files.hpp"

namespace zam::config {

// The DATA.FIL that a backup with no check file replaced, kept as one hidden
// generation beside it (rename it back to DATA.FIL to undo the restore).
inline constexpr std::string_view kKeptDataFile = files::kDataFilKept;

// "A:DATA.LZW" for drive A.
std::string insurance_backup_name(char drive_letter);

// Deletes DATA.TMP; a missing one is no error (its status is returned).
int discard_work_file();

// Restore: DATA.LZW is decompressed into DATA.TMP, which is then renamed over
// DATA.FIL. DATA.LZW stays. A DATA.LZW whose check file records other bytes
// (or whose check file is damaged) is refused before anything is replaced;
// one with no check file is installed, DATA.FIL kept first as kKeptDataFile.
int restore_local_backup();

// Insurance backup, first step: DATA.FIL compressed into DATA.TMP.
int compress_data_file();

// Insurance backup, second step: DATA.TMP copied to a temporary file on the
// drive, read back from there and decompressed, compared as it streams with
// DATA.FIL, and only then renamed over the drive's DATA.LZW; DATA.TMP is
// deleted. A mismatch, like any failed step, leaves the drive's older backup.
// The new backup gets its check file beside it.
int move_backup_to_drive(char drive_letter);

// The check of a DATA.LZW just written (the compress request): it is read
// back and decompressed, compared as it streams with DATA.FIL, and its check
// file written. Not 0 when it does not hold DATA.FIL or the check file cannot
// be written.
int check_backup_against_data_file(std::string_view lzw_name);

// Retrieval of an insurance backup, in two steps so the screen can say what
// it does. fetch copies the drive's DATA.LZW to a temporary file here (the
// local DATA.LZW stays as it is); install decompresses that copy into
// DATA.TMP, renames DATA.TMP over DATA.FIL and only then removes the copy and
// the local DATA.LZW (unless that is the drive's DATA.LZW itself, as when the
// drive is mapped to this directory). The copy is checked against the check
// file the drive had at fetch, as a restore is. Whatever is not installed is
// removed when the object goes.
class InsuranceRetrieval {
 public:
  InsuranceRetrieval() = default;
  InsuranceRetrieval(const InsuranceRetrieval&) = delete;
  InsuranceRetrieval& operator=(const InsuranceRetrieval&) = delete;
  ~InsuranceRetrieval();

  int fetch(char drive_letter);
  int install();

 private:
  void drop_copy();
  int copy_handle_ = -1;
  char drive_letter_ = 0;
  CheckFound check_found_ = CheckFound::kNone;
  BackupCheck check_;
};

// Test seam: called before every step of a job that changes a file (each
// block written, each sync, commit, rename and delete) with a short name of
// the step ("write D:DATA.LZW"). A hook that returns false makes that step
// fail as a full disk or an I/O error would. Null (the default): no hook.
using BackupStepHook = bool (*)(std::string_view step);
void set_backup_step_hook(BackupStepHook hook);

}  // namespace zam::config
