// SINPUT: one line of text edited in place with cursor keys and WordStar
// control keys until a key ends the edit.
#include "ui/line_editor.hpp"

#include <algorithm>
#include <string>

#include "platform/keys.hpp"
#include "platform/pc.hpp"
#include "ui/edit_options.hpp"
#include "ui/editor_keys.hpp"

namespace zam::ui {

namespace {

namespace keys = platform::keys;

using namespace editor;

constexpr char kBell = '\x07';
// A key with this character code and a scan code is an extended key too.
constexpr int kExtendedAlternate = 244;

bool insert_state() {
  int insert = 0, caps = 0, num = 0, scroll = 0;
  platform::GET_LOCK_KEYS(insert, caps, num, scroll);
  return insert != 0;
}

void set_insert_state(bool on) {
  int insert = 0, caps = 0, num = 0, scroll = 0;
  platform::GET_LOCK_KEYS(insert, caps, num, scroll);
  platform::SET_LOCK_KEYS(on ? -1 : 0, caps, num, scroll);
}

void bell() {
  platform::console_print(std::string_view(&kBell, 1));
}

class LineEditor {
 public:
  LineEditor(std::string& text, int& active_length, int classes, int must_fill, int attribute, int& exit_code)
      : field_(text),
        active_length_(active_length),
        classes_(classes),
        must_fill_(must_fill != 0),
        attribute_(attribute),
        exit_(exit_code),
        options_(edit_options()) {}

  void run() {
    exit_ = 0;
    width_ = static_cast<int>(field_.size());
    text_ = field_.substr(0, static_cast<std::size_t>(std::clamp(active_length_, 0, width_)));
    const int start = options_.start_position;
    cursor_ = (start <= 0 || start > width_) ? length() + 1 : start;

    caller_.capture();
    insert_ = insert_state();

    while (exit_ == 0) {
      draw();
      int character = 0;
      int scan = 0;
      platform::WAIT_KEY(character, scan);
      const bool extended = character == 0 || (character == kExtendedAlternate && scan != 0);
      if (ctrl_q_pending_) {
        ctrl_q_pending_ = false;
        ctrl_q_command(extended ? -1 : character);
      } else if (extended) {
        extended_key(scan);
      } else if (character < kFirstPrintable) {
        control_key(character);
      } else {
        type(static_cast<char>(character));
      }
    }
    finish();
  }

 private:
  int length() const { return static_cast<int>(text_.size()); }
  bool blank_at(int p) const {
    return p >= 1 && p <= length() && text_[static_cast<std::size_t>(p - 1)] == ' ';
  }
  int write_fast() const { return options_.fast_video ? -1 : 0; }

  void draw() {
    platform::WRITE_TEXT(text_, caller_.row, caller_.column, attribute_, 0, write_fast());
    const int empty = width_ - length();
    if (empty > 0) {
      platform::WRITE_TEXT(std::string(static_cast<std::size_t>(empty), options_.fill), caller_.row,
                           caller_.column + length(), attribute_, 0, write_fast());
    }
    show_edit_cursor();
  }

  void show_edit_cursor() {
    const int bottom = caller_.cell_bottom;
    if (insert_) {
      platform::set_cursor_shape(bottom - (bottom + 1) / 4, bottom);
    } else {
      platform::set_cursor_shape(bottom - 1, bottom);
    }
    platform::set_cursor_position(caller_.row, std::min(caller_.column + cursor_ - 1, platform::kScreenCols));
    platform::show_cursor(true);
  }

  void finish() {
    // The text is written once more: a character that ended the edit (end
    // when full) has not been drawn yet.
    platform::WRITE_TEXT(text_, caller_.row, caller_.column, attribute_, 0, write_fast());
    const int empty = width_ - length();
    if (empty > 0) {
      platform::WRITE_TEXT(std::string(static_cast<std::size_t>(empty), ' '), caller_.row,
                           caller_.column + length(), attribute_, 0, write_fast());
    }
    caller_.restore();
    active_length_ = length();
    field_ = text_;
    field_.resize(static_cast<std::size_t>(width_), ' ');
  }

  void del() {
    if (cursor_ <= length()) text_.erase(static_cast<std::size_t>(cursor_ - 1), 1);
  }

  void cut_at_cursor() {
    if (cursor_ <= length()) text_.resize(static_cast<std::size_t>(cursor_ - 1));
  }

  void word_left() {
    int p = std::max(1, std::min(cursor_, width_));
    if (p > 1) {
      --p;
      while (blank_at(p) && p != 1) --p;
      while (!blank_at(p) && p != 1) --p;
      if (blank_at(p)) ++p;
    }
    cursor_ = p;
  }

  void word_right() {
    int p = std::max(1, std::min(cursor_, width_));
    while (!blank_at(p) && p < length()) ++p;
    while (blank_at(p)) ++p;
    cursor_ = p;
  }

  void delete_word() {
    if (cursor_ > length()) return;
    if (blank_at(cursor_)) {
      while (blank_at(cursor_)) del();
    } else {
      while (cursor_ <= length() && !blank_at(cursor_)) del();
    }
  }

  void end_if_extended(int code) {
    if (options_.extended_keys_end) exit_ = code;
  }

  void control_key(int character) {
    switch (character) {
      case kCtrlA:
        word_left();
        break;
      case kCtrlC:
        end_if_extended(kEndCtrlC);
        break;
      case kCtrlD:
        if (cursor_ <= width_) ++cursor_;
        break;
      case kCtrlF:
        word_right();
        break;
      case kCtrlG:
        del();
        break;
      case kBackspace:
        if (cursor_ > 1) {
          --cursor_;
          del();
        }
        break;
      case kTab:
        if (options_.tab_ends && !must_fill_) exit_ = kEndTab;
        break;
      case kEnter:
        if (!(must_fill_ && length() < width_)) exit_ = kEndEnter;
        break;
      case kCtrlQ:
        ctrl_q_pending_ = true;
        break;
      case kCtrlR:
        end_if_extended(kEndCtrlR);
        break;
      case kCtrlS:
        if (cursor_ > 1) --cursor_;
        break;
      case kCtrlT:
        delete_word();
        break;
      case kCtrlV:
        set_insert_state(!insert_);
        insert_ = insert_state();
        break;
      case kEsc:
        if (!must_fill_) exit_ = kEndEsc;
        break;
      default:
        break;
    }
  }

  void extended_key(int scan) {
    switch (scan) {
      case keys::kScanIns:
        insert_ = insert_state();
        break;
      case keys::kScanDel:
        del();
        break;
      case keys::kScanLeft:
        if (cursor_ > 1) --cursor_;
        break;
      case keys::kScanRight:
        if (cursor_ <= width_) ++cursor_;
        break;
      case keys::kScanHome:
        cursor_ = 1;
        break;
      case keys::kScanEnd:
        cursor_ = length() + 1;
        break;
      case keys::kScanCtrlLeft:
        word_left();
        break;
      case keys::kScanCtrlRight:
        word_right();
        break;
      case keys::kScanCtrlEnd:
        cut_at_cursor();
        break;
      default:
        end_if_extended(-scan);
        break;
    }
  }

  // The key after Ctrl+Q; -1 for an extended key, which does nothing.
  void ctrl_q_command(int character) {
    switch (character) {
      case 'C':
      case 'c':
      case kCtrlC:
        end_if_extended(kEndCtrlQC);
        break;
      case 'D':
      case 'd':
      case kCtrlD:
        cursor_ = length() + 1;
        break;
      case 'R':
      case 'r':
      case kCtrlR:
        end_if_extended(kEndCtrlQR);
        break;
      case 'S':
      case 's':
      case kCtrlS:
        cursor_ = 1;
        break;
      case 'Y':
      case 'y':
      case kCtrlY:
        cut_at_cursor();
        break;
      default:
        break;
    }
  }

  void type(char character) {
    if (options_.upper_case && character >= 'a' && character <= 'z') {
      character = static_cast<char>(character - 'a' + 'A');
    }
    if (length() >= width_) {
      if (options_.bell_when_full) bell();
      return;
    }
    if (!allowed_character(classes_, character) || cursor_ > width_) {
      if (options_.bell_on_refused) bell();
      return;
    }
    if (cursor_ > length()) {
      text_.append(static_cast<std::size_t>(cursor_ - length() - 1), ' ');
      text_.push_back(character);
    } else if (insert_) {
      text_.insert(static_cast<std::size_t>(cursor_ - 1), 1, character);
    } else {
      text_[static_cast<std::size_t>(cursor_ - 1)] = character;
    }
    ++cursor_;
    if (length() == width_ && options_.end_when_full) exit_ = kEndEnter;
  }

  // The caller's text, as wide as the field: read once at the start and
  // written back, filled up with blanks, at the end.
  std::string& field_;
  int& active_length_;
  int classes_;
  bool must_fill_;
  int attribute_;
  int& exit_;
  const EditOptions& options_;

  // What is being edited: only the characters that count (at most width_),
  // without the blank fill that field_ carries.
  std::string text_;
  int width_ = 0;
  // The cursor's position in the field counted from 1, as the editing rules
  // count it: 1 is the first character, width_ + 1 just past the field.
  int cursor_ = 1;
  CallerCursor caller_;
  bool insert_ = false;
  bool ctrl_q_pending_ = false;
};

}  // namespace

void SINPUT(std::string& text, int& active_length, int allowed_classes, int must_fill, int attribute,
            int& exit_code) {
  LineEditor(text, active_length, allowed_classes, must_fill, attribute, exit_code).run();
}

}  // namespace zam::ui
