// MINPUT: a one-line field of fixed layout. Blank and "#" mask positions take
// input; every other mask character is a literal the cursor steps over.
#include "ui/masked_editor.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/keys.hpp"
#include "platform/pc.hpp"
#include "ui/edit_options.hpp"
#include "ui/editor_keys.hpp"

namespace zam::ui {

namespace {

namespace keys = platform::keys;

using namespace editor;

constexpr char kHiddenEmpty = '\xFF';  // 255: an empty position that looks blank
constexpr char kDigitMark = '#';
constexpr int kNone = 0;  // "no such position"
// The masked editor types characters 32 to 122 ('z') only: '{', '|', '}',
// '~', 127 and the characters above 127 do nothing, unlike in SINPUT (a date
// or number mask has no use for them).
constexpr int kLastTyped = 122;

// Refusal sound: timer divisors 1331 (about 896 Hz) and 1587 (about 752 Hz).
constexpr std::array<platform::Tone, 2> kRefusal{{{896, 2}, {752, 1}}};

bool entry_mark(char m) {
  return m == ' ' || m == kDigitMark;
}

class MaskedEditor {
 public:
  MaskedEditor(std::string& text, int& active_length, const std::string& mask, std::string& entered,
               int classes, int must_fill, int literal_attribute, int entry_attribute, int& exit_code)
      : text_(text),
        active_length_(active_length),
        entered_(entered),
        classes_(classes),
        must_fill_(must_fill != 0),
        literal_attribute_(literal_attribute),
        entry_attribute_(entry_attribute),
        exit_(exit_code),
        options_(edit_options()) {
    if (text_.size() > mask.size()) text_.resize(mask.size());
    length_ = static_cast<int>(text_.size());
    mask_ = mask.substr(0, text_.size());
  }

  void run() {
    exit_ = 0;
    const int start = options_.start_position;
    content_.assign(static_cast<std::size_t>(length_ + 1), '\0');
    filled_.assign(static_cast<std::size_t>(length_ + 1), false);
    for (int k = 1; k <= length_; ++k) {
      if (!is_entry(k)) continue;
      if (k <= active_length_ || k < start) {
        content_[idx(k)] = text_[idx(k) - 1];
        filled_[idx(k)] = true;
      }
      if (first_ == kNone) first_ = k;
      last_ = k;
      ++entries_;
    }
    if (first_ == kNone) return;

    if (start == 0) {
      cursor_ = first_;
    } else if (start > length_) {
      cursor_ = length_;
    } else {
      cursor_ = std::max(start, first_);
    }
    if (!is_entry(cursor_)) {
      const int right = next_entry(cursor_);
      cursor_ = right != cursor_ ? right : previous_entry(cursor_);
    }

    caller_.capture();

    while (exit_ == 0) {
      draw();
      platform::FLUSH_KEYBOARD();
      int character = 0;
      int scan = 0;
      platform::WAIT_KEY(character, scan);
      if (ctrl_q_pending_) {
        ctrl_q_pending_ = false;
        if (character != 0) ctrl_q_command(character);
      } else if (character == 0) {
        extended_key(scan);
      } else {
        character_key(character);
      }
    }
    finish();
  }

 private:
  static std::size_t idx(int k) { return static_cast<std::size_t>(k); }
  bool is_entry(int k) const { return k >= 1 && k <= length_ && entry_mark(mask_[idx(k) - 1]); }
  bool holds(int k) const { return is_entry(k) && filled_[idx(k)]; }
  bool blank_at(int k) const { return holds(k) && content_[idx(k)] == ' '; }
  bool full() const {
    for (int k = first_; k <= last_; ++k)
      if (is_entry(k) && !filled_[idx(k)]) return false;
    return true;
  }
  int write_fast() const { return options_.fast_video ? -1 : 0; }

  // The next entry position right of p, or p itself when there is none.
  int next_entry(int p) const {
    for (int k = p + 1; k <= length_; ++k)
      if (is_entry(k)) return k;
    return p;
  }
  int previous_entry(int p) const {
    for (int k = p - 1; k >= 1; --k)
      if (is_entry(k)) return k;
    return p;
  }

  // Display end: the first trailing empty, or the last entry position when
  // every position up to the end holds something after the last filled one.
  int display_end() const {
    int e = last_;
    for (int k = last_; k >= first_; --k) {
      if (!is_entry(k)) continue;
      if (filled_[idx(k)]) break;
      e = k;
    }
    return e;
  }
  bool has_trailing_empties() const { return !filled_[idx(last_)]; }
  // Text end.
  int text_end() const {
    const int e = display_end();
    return (1 < e && e < last_) ? e - 1 : e;
  }

  void refuse() { platform::play_tones(kRefusal); }

  void put_cell(int k, char ch, int attribute) {
    platform::WRITE_TEXT(std::string_view(&ch, 1), caller_.row, caller_.column + k - 1, attribute, 0,
                         write_fast());
  }

  void draw() {
    const int e = display_end();
    const bool trailing = has_trailing_empties();
    for (int k = 1; k <= length_; ++k) {
      if (!is_entry(k)) {
        put_cell(k, mask_[idx(k) - 1], literal_attribute_);
      } else if (k < e || !trailing) {
        put_cell(k, filled_[idx(k)] ? content_[idx(k)] : kHiddenEmpty, entry_attribute_);
      } else {
        put_cell(k, options_.fill, entry_attribute_);
      }
    }
    const int bottom = caller_.cell_bottom;
    if (insert_) {
      platform::set_cursor_shape(0, bottom);
    } else {
      platform::set_cursor_shape(bottom - (bottom + 1) / 2, bottom);
    }
    platform::set_cursor_position(caller_.row, caller_.column + cursor_ - 1);
    platform::show_cursor(true);
  }

  void finish() {
    caller_.restore();
    active_length_ = length_;
    if (static_cast<int>(entered_.size()) < entries_)
      entered_.resize(static_cast<std::size_t>(entries_), ' ');
    std::size_t n = 0;
    for (int k = 1; k <= length_; ++k) {
      const char m = mask_[idx(k) - 1];
      char result = m;
      if (entry_mark(m)) {
        result = filled_[idx(k)] ? content_[idx(k)] : (m == kDigitMark ? '0' : ' ');
        entered_[n++] = result;
      }
      text_[idx(k) - 1] = result;
      put_cell(k, result, entry_mark(m) ? entry_attribute_ : literal_attribute_);
    }
  }

  // Every entry position from the cursor on takes what the next one holds,
  // as far as the text end; the last one moved becomes empty.
  void delete_at(int c) {
    const int h = text_end();
    if (c > h) {
      filled_[idx(c)] = false;
      return;
    }
    for (int p = c; p <= h;) {
      const int q = next_entry(p);
      if (q == p) {
        filled_[idx(p)] = false;
        break;
      }
      content_[idx(p)] = content_[idx(q)];
      filled_[idx(p)] = filled_[idx(q)];
      p = q;
    }
  }

  void word_left() {
    int p = cursor_;
    if (previous_entry(p) == p) return;
    p = previous_entry(p);
    while (blank_at(p) && previous_entry(p) != p) p = previous_entry(p);
    while (!blank_at(p) && previous_entry(p) != p) p = previous_entry(p);
    while (blank_at(p) && next_entry(p) != p) p = next_entry(p);
    cursor_ = p;
  }

  void word_right() {
    int p = cursor_;
    while (!blank_at(p)) {
      const int q = next_entry(p);
      if (q == p) return;  // no blank follows: the cursor stays
      p = q;
    }
    while (blank_at(p) && next_entry(p) != p) p = next_entry(p);
    cursor_ = p;
  }

  void empty_to_text_end() {
    const int h = text_end();
    if (cursor_ > h) return;
    for (int k = cursor_; k <= h; ++k)
      if (is_entry(k)) filled_[idx(k)] = false;
  }

  void home() { cursor_ = first_; }

  void end() {
    const int h = text_end();
    if (first_ < h) cursor_ = h < last_ ? next_entry(h) : h;
  }

  // An ending key: taken when the field need not be full or is full.
  void end_with(int code) {
    if (!must_fill_ || full()) {
      exit_ = code;
    } else {
      refuse();
    }
  }

  void extended_key(int scan) {
    switch (scan) {
      case keys::kScanIns:
        insert_ = !insert_;
        break;
      case keys::kScanDel:
        if (holds(cursor_)) delete_at(cursor_);
        break;
      case keys::kScanLeft:
        if (cursor_ > first_) cursor_ = previous_entry(cursor_);
        break;
      case keys::kScanRight:
        if (cursor_ <= text_end()) cursor_ = next_entry(cursor_);
        break;
      case keys::kScanHome:
        home();
        break;
      case keys::kScanEnd:
        end();
        break;
      case keys::kScanCtrlLeft:
        word_left();
        break;
      case keys::kScanCtrlRight:
        word_right();
        break;
      case keys::kScanCtrlEnd:
        empty_to_text_end();
        break;
      default:
        if (options_.extended_keys_end) end_with(-scan);
        break;
    }
  }

  void character_key(int character) {
    switch (character) {
      case kEnter:
        end_with(kEndEnter);
        return;
      case kEsc:
        end_with(kEndEsc);
        return;
      case kTab:
        refuse();
        return;
      case kCtrlV:
        insert_ = !insert_;
        return;
      case kBackspace:
        if (cursor_ > first_) {
          cursor_ = previous_entry(cursor_);
          delete_at(cursor_);
        }
        return;
      case kCtrlG:
        if (holds(cursor_)) delete_at(cursor_);
        return;
      case kCtrlS:
        if (cursor_ > first_) cursor_ = previous_entry(cursor_);
        return;
      case kCtrlD:
        if (cursor_ <= text_end()) cursor_ = next_entry(cursor_);
        return;
      case kCtrlA:
        word_left();
        return;
      case kCtrlF:
        word_right();
        return;
      case kCtrlQ:
        ctrl_q_pending_ = true;
        return;
      case kCtrlC:
        if (options_.extended_keys_end) end_with(kEndCtrlC);
        return;
      case kCtrlR:
        if (options_.extended_keys_end) end_with(kEndCtrlR);
        return;
      default:
        break;
    }
    if (character >= kFirstPrintable && character <= kLastTyped) type(static_cast<char>(character));
  }

  // The key after Ctrl+Q: only the letters S, D and Y (either case) are
  // commands here; their control codes are not.
  void ctrl_q_command(int character) {
    switch (character) {
      case 'S':
      case 's':
        home();
        break;
      case 'D':
      case 'd':
        end();
        break;
      case 'Y':
      case 'y':
        empty_to_text_end();
        break;
      default:
        break;
    }
  }

  void type(char character) {
    if (insert_ && holds(last_)) {
      if (options_.bell_when_full) refuse();
      return;
    }
    if (!allowed_character(classes_, character)) {
      if (options_.bell_on_refused) refuse();
      return;
    }
    if (insert_) {
      // Shift the entry positions from the cursor to the text end one place right.
      const int h = text_end();
      std::vector<int> run;
      for (int k = cursor_; k <= h; ++k)
        if (is_entry(k)) run.push_back(k);
      for (auto it = run.rbegin(); it != run.rend(); ++it) {
        const int to = next_entry(*it);
        if (to == *it) continue;  // the last position: it is empty here
        content_[idx(to)] = content_[idx(*it)];
        filled_[idx(to)] = filled_[idx(*it)];
      }
    }
    content_[idx(cursor_)] = character;
    filled_[idx(cursor_)] = true;
    // A character typed into the field's last position ends the edit when
    // asked to, whether or not earlier positions are still empty. A field
    // that ends in a literal is never ended this way.
    if (cursor_ == length_ && holds(last_) && options_.end_when_full) {
      exit_ = kEndEnter;
      return;
    }
    cursor_ = next_entry(cursor_);
  }

  std::string& text_;
  int& active_length_;
  std::string& entered_;
  int classes_;
  bool must_fill_;
  int literal_attribute_;
  int entry_attribute_;
  int& exit_;
  const EditOptions& options_;

  std::string mask_;
  int length_ = 0;
  std::vector<char> content_;
  std::vector<bool> filled_;
  int first_ = kNone;
  int last_ = kNone;
  int entries_ = 0;
  int cursor_ = 1;
  CallerCursor caller_;
  bool insert_ = false;  // every call starts in overwrite mode
  bool ctrl_q_pending_ = false;
};

}  // namespace

void MINPUT(std::string& text, int& active_length, const std::string& mask, std::string& entered,
            int allowed_classes, int must_fill, int literal_attribute, int entry_attribute, int& exit_code) {
  MaskedEditor(text, active_length, mask, entered, allowed_classes, must_fill, literal_attribute,
               entry_attribute, exit_code)
      .run();
}

}  // namespace zam::ui
