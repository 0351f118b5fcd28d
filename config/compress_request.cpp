#include "config/compress_request.hpp"

#include <string>
#include <string_view>

#include "codec/lzw_file.hpp"
#include "config/backup_check.hpp"
#include "config/backup_jobs.hpp"
#include "fileservices/file_services.hpp"
#include "fileservices/package_files.hpp"
#include "platform/pc.hpp"
#include "ui/screen_primitives.hpp"

namespace zam::config {

namespace {

constexpr std::string_view kDataFile = files::kDataFil;
constexpr std::string_view kBackupFile = files::kDataLzw;

constexpr int kReportBandRow = 20;
constexpr int kReportBandWidth = 70;
constexpr int kReportSizesRow = 21;
constexpr int kExitPromptRow = 16;
constexpr int kClearTop = 18;
constexpr int kClearBottom = 24;
constexpr int kCursorRowAfter = 19;

constexpr int kErrorTop = 5;
constexpr int kErrorLeft = 10;
constexpr int kErrorBottom = 22;
constexpr int kErrorRight = 71;
constexpr int kErrorPressKeyRow = 19;

// A number as BASIC prints it into a text: a blank, or a minus sign, in front.
std::string signed_number(std::int64_t value) {
  return value < 0 ? std::to_string(value) : " " + std::to_string(value);
}

std::int64_t found_size(std::string_view name) {
  int status = 0;
  files::FIND_FIRST(name, 0, status);
  if (status != files::kOk) return 0;
  std::int64_t size = 0;
  files::FOUND_SIZE(size);
  return size;
}

void report_success(std::int64_t data_size, std::int64_t lzw_size) {
  ui::SOUND_SUCCESS();
  ui::draw_centred(std::string(kReportBandWidth, ' '), kReportBandRow, ui::kAttrReverse, 0);
  ui::draw_centred("BackUp File 'DATA.LZW' Has Been Created", kReportBandRow, ui::kAttrReverse, 0);
  ui::draw_centred(compress_report_line(data_size, lzw_size), kReportSizesRow, ui::kAttrReverse, 0);
  ui::draw_centred("Press Any Key To Exit Program: ", kExitPromptRow, ui::kAttrReverse, 1);

  int character = 0;
  int scan = 0;
  platform::WAIT_KEY(character, scan);

  const std::string blank_row(platform::kScreenCols, ' ');
  for (int row = kClearTop; row <= kClearBottom; ++row)
    platform::WRITE_TEXT(blank_row, row, 1, ui::kAttrGrey);
  platform::set_cursor_position(kCursorRowAfter, 1);
  platform::show_cursor(true);
}

void report_failure() {
  platform::console_clear();
  ui::SOUND_ALARM();
  ui::QOX_BOX(kErrorTop, kErrorLeft, kErrorBottom, kErrorRight, ui::kAttrFrame, ui::kAttrNormal);
  ui::draw_centred("BACKUP FILE ERROR", 7, ui::kAttrNormal, 0);
  ui::draw_centred("Problem Creating 'Backup' File", 9, ui::kAttrField, 0);
  ui::draw_centred("\"" + std::string(kBackupFile) + "\"", 11, ui::kAttrNormal, 0);
  ui::draw_centred("Probable Cause - Not Enough Disk Space", 13, ui::kAttrField, 0);
  ui::draw_centred("Use The 'BACKUP' Routine In The ReConfigure Program", 15, ui::kAttrNormal, 0);
  ui::draw_centred("To Make 'Insurance Backups' To Disks In Another Drive.  ", 16, ui::kAttrNormal, 0);
  ui::PRESS_ANY_KEY(kErrorPressKeyRow);
}

}  // namespace

std::string compress_report_line(std::int64_t data_size, std::int64_t lzw_size) {
  return "DATA.FIL =" + signed_number(data_size) + "     DATA.LZW =" + signed_number(lzw_size) +
         "     SAVINGS =" + signed_number(data_size - lzw_size) + " Bytes";
}

void COMPRESS_ON_REQUEST() {
  platform::show_cursor(false);
  // The codec writes the new DATA.LZW under a temporary name and renames it
  // over the old one only when it is complete, so a failed run (no DATA.FIL,
  // a full disk) leaves the previous backup as it was and no partial file.
  // The old check file goes first: a stop before the new one is written
  // leaves a backup with no check (restored keeping DATA.FIL), never one
  // with a check that is not its own. The new backup is read back and
  // compared with DATA.FIL before its check file is written; one that does
  // not hold DATA.FIL is no backup and is removed.
  int status = remove_check_file(kBackupFile);
  if (status == 0) codec::LZW_COMPRESS(kDataFile, kBackupFile, status);
  if (status == 0 && check_backup_against_data_file(kBackupFile) != 0) {
    int ignored = 0;
    files::FILE_DELETE(kBackupFile, ignored);
    remove_check_file(kBackupFile);
    status = files::kIncomplete;
  }
  if (status != 0) {
    report_failure();
    return;
  }
  report_success(found_size(kDataFile), found_size(kBackupFile));
}

}  // namespace zam::config
