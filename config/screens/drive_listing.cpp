// The files of a drive on a cleared screen, as a directory listing shows
// them: what the retrieval of an insurance backup shows before it asks
// whether DATA.LZW is there. Built in, so no command interpreter is started.
// It never waits for a key: a listing longer than the screen scrolls, leaving
// its last lines and the total in view.
#include <string>
#include <vector>

#include "config/screens/backup_screens.hpp"
#include "fileservices/file_listing.hpp"
#include "platform/pc.hpp"
#include "ui/screen_primitives.hpp"

namespace zam::config::backup {

namespace {

// The lines in view; the row below them is where the listing's cursor would stand.
constexpr std::size_t kShownLines = platform::kScreenRows - 1;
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

}  // namespace

void SHOW_DRIVE_FILES(char drive_letter) {
  const std::string drive(1, drive_letter);
  std::vector<files::ListedFile> listed;
  int status = 0;
  files::list_files(drive + ":*.*", listed, status);

  std::vector<std::string> lines{" Directory of " + drive + ":\\", ""};
  if (status != 0) {
    lines.push_back(" Unable To Read Drive " + drive + ":");
  } else if (listed.empty()) {
    lines.push_back(" File not found");
  } else {
    std::int64_t total = 0;
    for (const files::ListedFile& file : listed) {
      lines.push_back(entry_line(file));
      total += file.size;
    }
    lines.emplace_back();
    lines.push_back(padded_left(std::to_string(listed.size()), 9) + " File(s)" +
                    padded_left(std::to_string(total), kSizeWidth) + " bytes");
  }

  platform::console_color(15, 0);
  platform::console_clear();
  const std::size_t first = lines.size() > kShownLines ? lines.size() - kShownLines : 0;
  int row = 1;
  for (std::size_t i = first; i < lines.size(); ++i) ui::draw_text_at(lines[i], row++, 1, ui::kAttrNormal, 0);
}

}  // namespace zam::config::backup
