// The files of a drive on a cleared screen, a page at a time: what the
// retrieval of an insurance backup shows before it asks whether DATA.LZW is
// there. Built in, so no command interpreter is started.
#include <cstdio>
#include <string>
#include <vector>

#include "config/screens/backup_screens.hpp"
#include "fileservices/file_listing.hpp"
#include "platform/pc.hpp"
#include "ui/screen_primitives.hpp"

namespace zam::config::backup {

namespace {

constexpr int kFirstEntryRow = 3;
constexpr int kLastEntryRow = 22;
constexpr int kMoreRow = 24;
constexpr std::size_t kNameWidth = 40;
constexpr std::size_t kSizeWidth = 13;

std::string padded_left(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

std::string two_digits(int value) {
  char digits[3] = {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10), 0};
  return digits;
}

// A name as the screen can show it: control bytes become '?', and a name too
// long for its column ends in '~'.
std::string shown_name(const std::string& name) {
  std::string shown;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    shown.push_back(byte < 32 || byte == 127 ? '?' : c);
  }
  if (shown.size() > kNameWidth) {
    shown.resize(kNameWidth - 1);
    shown.push_back('~');
  }
  shown.resize(kNameWidth, ' ');
  return shown;
}

std::string entry_line(const files::ListedFile& file) {
  return shown_name(file.name) + padded_left(std::to_string(file.size), kSizeWidth) + "  " +
         two_digits(file.month) + "-" + two_digits(file.day) + "-" + std::to_string(file.year) + "  " +
         two_digits(file.hour) + ":" + two_digits(file.minute);
}

void new_page(char drive_letter) {
  platform::console_color(15, 0);
  platform::console_clear();
  ui::QOX_DISP_AT(" Directory of " + std::string(1, drive_letter) + ":\\", 1, 1, ui::kAttrNormal, 0);
}

}  // namespace

void SHOW_DRIVE_FILES(char drive_letter) {
  std::vector<files::ListedFile> listed;
  int status = 0;
  files::list_files(std::string(1, drive_letter) + ":*.*", listed, status);
  new_page(drive_letter);
  if (status != 0) {
    ui::QOX_DISP_AT(" Unable To Read Drive " + std::string(1, drive_letter) + ":", kFirstEntryRow, 1,
                    ui::kAttrNormal, 0);
    return;
  }
  if (listed.empty()) {
    ui::QOX_DISP_AT(" File not found", kFirstEntryRow, 1, ui::kAttrNormal, 0);
    return;
  }

  int row = kFirstEntryRow;
  std::int64_t total = 0;
  for (const files::ListedFile& file : listed) {
    if (row > kLastEntryRow) {
      ui::QOX_DISP_AT("Press Any Key To Continue...", kMoreRow, 1, ui::kAttrNormal, 1);
      int character = 0;
      int scan = 0;
      platform::WAIT_KEY(character, scan);
      new_page(drive_letter);
      row = kFirstEntryRow;
    }
    ui::QOX_DISP_AT(entry_line(file), row++, 1, ui::kAttrNormal, 0);
    total += file.size;
  }
  ui::QOX_DISP_AT(padded_left(std::to_string(listed.size()), 9) + " File(s)" +
                      padded_left(std::to_string(total), kSizeWidth) + " bytes",
                  row + 1 > platform::kScreenRows ? platform::kScreenRows : row + 1, 1, ui::kAttrNormal, 0);
}

}  // namespace zam::config::backup
