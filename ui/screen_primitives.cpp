// Boxes, placed texts, the signal sounds and the standard notices. Everything
// is written straight into the screen model of page 0 without a retrace wait.
#include "ui/screen_primitives.hpp"

#include <array>
#include <string>

#include "platform/pc.hpp"
#include "ui/centring.hpp"

namespace zam::ui {

namespace {

constexpr int kFastVideo = -1;
constexpr char kTopLeft = '\xC9';      // 201
constexpr char kHorizontal = '\xCD';   // 205
constexpr char kTopRight = '\xBB';     // 187
constexpr char kVertical = '\xBA';     // 186
constexpr char kBottomLeft = '\xC8';   // 200
constexpr char kBottomRight = '\xBC';  // 188
constexpr char kFooterBar = '\xB3';    // 179

void write(std::string_view text, int row, int column, int attribute) {
  platform::WRITE_TEXT(text, row, column, attribute, 0, kFastVideo);
}

std::string line(char left, char middle, int count, char right) {
  std::string text(1, left);
  if (count > 0) text.append(static_cast<std::size_t>(count), middle);
  text.push_back(right);
  return text;
}

}  // namespace

void QOX_BOX(int top, int left, int bottom, int right, int frame_attribute, int fill_attribute) {
  const int width = right - left - 2;  // the horizontal run between the corners
  write(line(kTopLeft, kHorizontal, width, kTopRight), top, left, frame_attribute);
  const std::string side = line(kVertical, ' ', width, kVertical);
  for (int row = top + 1; row <= bottom; ++row) write(side, row, left, frame_attribute);
  write(line(kBottomLeft, kHorizontal, width, kBottomRight), bottom, left, frame_attribute);
  const int inner = right - left - 4;
  if (inner > 0) {
    const std::string blanks(static_cast<std::size_t>(inner), ' ');
    for (int row = top + 1; row <= bottom - 1; ++row) write(blanks, row, left + 2, fill_attribute);
  }
}

void QOX_DISP(std::string_view text, int row, int& column, int attribute, int cursor_flag) {
  platform::show_cursor(false);
  const int length = static_cast<int>(text.size());
  if (column == 0) column = detail::centre_column(length);
  write(text, row, column, attribute);
  if (cursor_flag > 0) {
    const int after = column + length;
    if (after <= platform::kScreenCols) {
      write(" ", row, after, kAttrNormal);
      platform::set_cursor_position(row, after);
    } else {
      // A text that reaches the last column leaves the cursor on its last cell.
      platform::set_cursor_position(row, platform::kScreenCols);
    }
    platform::show_cursor(true);
  }
}

void draw_text_at(std::string_view text, int row, int column, int attribute, int cursor_flag) {
  QOX_DISP(text, row, column, attribute, cursor_flag);
}

int draw_centred(std::string_view text, int row, int attribute, int cursor_flag) {
  int column = 0;
  // Cut to the row: a long value from DYN.CNF (a printer type, a tax name)
  // must not run on over the rows below.
  QOX_DISP(text.substr(0, platform::kScreenCols), row, column, attribute, cursor_flag);
  return column;
}

void SOUND_INVALID() {
  static constexpr std::array<platform::Tone, 1> kTones{{{100, 1}}};
  platform::play_tones(kTones);
}

void SOUND_ALARM() {
  static constexpr std::array<platform::Tone, 2> kTones{{{75, 4}, {55, 5}}};
  platform::play_tones(kTones);
}

void SOUND_SUCCESS() {
  static constexpr std::array<platform::Tone, 3> kTones{{{400, 1}, {600, 1}, {810, 1}}};
  platform::play_tones(kTones);
}

void PRESS_ANY_KEY(int row) {
  QOX_BOX(row - 1, 23, row + 1, 59, kAttrNotice, kAttrNormal);
  draw_centred(" Press Any Key To Continue....", row, kAttrNormal, 1);
  int character = 0;
  int scan = 0;
  platform::WAIT_KEY(character, scan);
}

void SHOW_WORKING(int row) {
  QOX_BOX(row - 1, 32, row + 1, 49, kAttrNotice, kAttrNormal);
  draw_centred("W O R K I N G", row, kAttrWorking);
  platform::show_cursor(false);
  // The caller starts its work now and reads no key for a while: show the notice.
  platform::present();
}

void SHOW_FKEY_FOOTER() {
  std::string footer = " F1 = Previous Menu ";
  footer.push_back(kFooterBar);
  footer.append(38, ' ');
  footer.push_back(kFooterBar);
  footer += " F10 = Exit Program ";
  draw_text_at(footer, 25, 1, kAttrReverse, 0);
  platform::console_color(kColourBrightWhite, kColourBlack);
}

void SHOW_MESSAGE_BOX(std::string_view message) {
  write(line(kTopLeft, kHorizontal, 46, kTopRight), 19, 16, kAttrNotice);
  write(line(kVertical, ' ', 46, kVertical), 20, 16, kAttrNotice);
  write(line(kBottomLeft, kHorizontal, 46, kBottomRight), 21, 16, kAttrNotice);
  draw_centred(std::string(44, ' '), 20, kAttrReverse);
  std::string text = " ";
  text += message;
  text += ' ';
  draw_centred(text, 20, kAttrNormal, 1);
  platform::present();
}

}  // namespace zam::ui
