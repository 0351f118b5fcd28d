// Fuzz target for the field editors under key storms: SINPUT, MINPUT,
// FIELD_INPUT and ITEM_FIELD_INPUT run headless on keys taken from the input
// (pairs of character and scan code bytes) until the keys run out. Each time
// the screen is shown the cursor stands inside the field and nothing outside
// the field's cells has changed; each time an editor ends, its text keeps the
// width it promises, the active length lies within it, and the ending code is
// one the editor can give. An editor that ends is run again on its result.
//
// Input layout: mode and option bytes, the field's text, for MINPUT its mask,
// then the keys.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "inventory/item_field.hpp"
#include "platform/headless/headless.hpp"
#include "platform/pc.hpp"
#include "ui/edit_options.hpp"
#include "ui/field_input.hpp"
#include "ui/line_editor.hpp"
#include "ui/masked_editor.hpp"
#include "ui/program_state.hpp"

namespace {

using namespace zam;

void check(bool condition) {
  if (!condition) std::abort();
}

constexpr platform::Tone kBellTone{896, 4};
constexpr int kMaxKeys = 4096;

// The bytes of the input, taken from the front; zeros once they run out.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::size_t left() const { return size_ - at_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// The field's cells on its row; the rest of the screen must stay as it was.
struct Field {
  int row = 1;
  int column = 1;
  int width = 0;
};

class CheckingBackend : public headless::HeadlessBackend {
 public:
  void present(const platform::Screen& screen) override {
    check_outside(screen);
    if (editing) {
      check(screen.cursor.row == field.row);
      const int last = std::min(field.column + std::max(field.width, 1) - 1 + (cursor_past_end ? 1 : 0),
                                platform::kScreenCols);
      check(screen.cursor.col >= field.column && screen.cursor.col <= last);
    }
    HeadlessBackend::present(screen);
  }

  void check_outside(const platform::Screen& screen) const {
    check(screen.cursor.row >= 1 && screen.cursor.row <= platform::kScreenRows);
    check(screen.cursor.col >= 1 && screen.cursor.col <= platform::kScreenCols);
    for (int r = 1; r <= platform::kScreenRows; ++r) {
      for (int c = 1; c <= platform::kScreenCols; ++c) {
        if (r == field.row && c >= field.column && c < field.column + field.width) continue;
        const platform::Cell& cell = screen.at(r, c);
        const platform::Cell& was = before.at(r, c);
        check(cell.ch == was.ch && cell.attr == was.attr);
      }
    }
  }

  Field field;
  bool editing = false;
  bool cursor_past_end = false;  // SINPUT's cursor may stand just after the field
  platform::Screen before;
};

// A screen whose every cell is known, so any stray write shows.
void fill_screen() {
  platform::Screen& screen = platform::screen();
  for (std::size_t i = 0; i < screen.cells.size(); ++i) {
    screen.cells[i] =
        platform::Cell{static_cast<std::uint8_t>('A' + i % 26), static_cast<std::uint8_t>(i % 251)};
  }
}

int bells(const headless::HeadlessBackend& pc) {
  return static_cast<int>(std::count(pc.tones().begin(), pc.tones().end(), kBellTone));
}

bool blank_after(const std::string& text, int active) {
  return text.find_first_not_of(' ', static_cast<std::size_t>(active)) == std::string::npos;
}

// Codes SINPUT ends with: Enter, Esc, Tab, a WordStar page key, or any other
// extended key's scan code negated.
bool sinput_exit(int code, bool extended_end) {
  if (code == 13 || code == 27 || code == 9) return true;
  if (!extended_end) return false;
  return code < 0 && code >= -255;
}

bool minput_exit(int code, bool extended_end) {
  if (code == 13 || code == 27) return true;
  return extended_end && code < 0 && code >= -255;
}

bool item_exit(int code) {
  return code == 13 || code == 27 || code == 9 || (code < 0 && code >= -255);
}

// A mask byte: blank and "#" take input, anything else is a literal.
char mask_char(std::uint8_t b) {
  switch (b % 4) {
    case 0:
      return ' ';
    case 1:
      return '#';
    case 2:
      return '/';
    default: {
      const char c = static_cast<char>(b);
      return (c == ' ' || c == '#') ? '-' : c;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in(data, size);
  const int mode = in.byte() % 4;
  const std::uint8_t flags = in.byte();
  const int row = 1 + in.byte() % platform::kScreenRows;
  const std::uint8_t column_byte = in.byte();
  const std::uint8_t start_byte = in.byte();
  const std::uint8_t class_byte = in.byte();
  const std::uint8_t active_byte = in.byte();
  const char fill = static_cast<char>(in.byte());

  const bool extended_end = (flags & 1) != 0;
  const bool bell_refused = (flags & 2) != 0;
  const bool bell_full = (flags & 4) != 0;
  const bool end_when_full = (flags & 8) != 0;
  const bool upper_case = (flags & 16) != 0;
  const bool tab_ends = (flags & 32) != 0;
  const bool insert_on = (flags & 64) != 0;
  const int must_fill = (flags & 128) != 0 ? -1 : 0;
  const int classes = class_byte == 0xFF ? -1 : class_byte;

  std::string text(static_cast<std::size_t>(in.byte() % (platform::kScreenCols + 1)), ' ');
  for (char& c : text) c = static_cast<char>(in.byte());
  std::string mask;
  if (mode == 1) {
    mask.resize(static_cast<std::size_t>(in.byte() % (platform::kScreenCols + 1)));
    for (char& c : mask) c = mask_char(in.byte());
  }

  headless::HeadlessSession session;
  CheckingBackend pc;
  platform::install_backend(&pc);
  ui::reset_program_state();
  ui::reset_edit_options();
  platform::SET_LOCK_KEYS(insert_on ? -1 : 0, 0, 0, 0);

  int keys = 0;
  while (in.left() >= 2 && keys < kMaxKeys) {
    const std::uint8_t ch = in.byte();
    const std::uint8_t scan = in.byte();
    pc.push_key(platform::Key{ch, scan});
    ++keys;
  }

  // The field's width on the screen; the field lies on its row.
  int width = static_cast<int>(text.size());
  if (mode == 1) width = static_cast<int>(std::min(text.size(), mask.size()));
  if (mode == 3) width = std::max(width, 1);
  const int column = 1 + column_byte % (platform::kScreenCols - std::max(width, 1) + 1);
  const int start = static_cast<int>(start_byte % (width + 6)) - 2;
  const int attribute = 0x1E;

  fill_screen();
  pc.before = platform::screen();
  pc.field = Field{row, column, width};
  pc.cursor_past_end = mode != 1;
  platform::set_cursor_position(row, column);

  int active = static_cast<int>(active_byte) - 2;
  const bool typed_only = active <= 0 || text.find_first_not_of(' ') == std::string::npos;
  std::string entered;
  try {
    for (;;) {
      const std::size_t keys_before = pc.keys_left();
      const int bells_before = bells(pc);
      pc.editing = true;
      int exit_code = 0;
      switch (mode) {
        case 0: {
          ui::SET_EDIT_OPTIONS(std::string(1, fill), extended_end, bell_refused, bell_full, 0);
          ui::SET_EDIT_CURSOR(start, end_when_full);
          ui::SET_EDIT_CASE(upper_case, tab_ends);
          platform::set_cursor_position(row, column);
          ui::SINPUT(text, active, classes, must_fill, attribute, exit_code);
          check(static_cast<int>(text.size()) == width);
          check(active >= 0 && active <= width);
          check(blank_after(text, active));
          check(sinput_exit(exit_code, extended_end));
          if (must_fill != 0 && exit_code == 13) check(active == width);
          if (must_fill != 0) check(exit_code != 27 && exit_code != 9);
          if (!bell_refused && !bell_full) check(bells(pc) == bells_before);
          if (upper_case && typed_only)
            check(text.find_first_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos);
          break;
        }
        case 1: {
          ui::SET_EDIT_OPTIONS(std::string(1, fill), extended_end, bell_refused, bell_full, 0);
          ui::SET_EDIT_CURSOR(start, end_when_full);
          platform::set_cursor_position(row, column);
          const std::size_t length_before = std::min(text.size(), mask.size());
          const bool has_entry = mask.substr(0, length_before).find_first_of(" #") != std::string::npos;
          const std::string text_before = text;
          ui::MINPUT(text, active, mask, entered, classes, must_fill, 0x70, attribute, exit_code);
          if (!has_entry) {
            // Nothing to edit: the editor takes no key and only cuts the text
            // to the mask, as it always does.
            check(pc.keys_left() == keys_before);
            check(text == text_before.substr(0, length_before));
            throw headless::ScriptExhausted{};
          }
          check(text.size() == length_before);
          check(active == static_cast<int>(text.size()));
          check(minput_exit(exit_code, extended_end));
          std::size_t entries = 0;
          for (std::size_t k = 0; k < text.size(); ++k) {
            if (mask[k] == ' ' || mask[k] == '#') {
              check(entries < entered.size() && entered[entries] == text[k]);
              ++entries;
            } else {
              check(text[k] == mask[k]);
            }
          }
          break;
        }
        case 2: {
          ui::FIELD_INPUT(text, width, row, column, classes, must_fill, attribute, exit_code);
          check(static_cast<int>(text.size()) <= width);
          check(exit_code == ui::kExitEsc || exit_code == 13 || (exit_code < 0 && exit_code >= -255));
          // (-27 also stands for the extended key of scan code 27, Alt+], so
          // it is no sign of Esc having been taken.)
          if (must_fill != 0 && exit_code == 13) check(static_cast<int>(text.size()) == width);
          break;
        }
        default: {
          inventory::ITEM_FIELD_INPUT(text, width, row, column, classes, attribute);
          check(static_cast<int>(text.size()) <= width);
          check(item_exit(ui::EXIT_KEY));
          break;
        }
      }
      pc.editing = false;
      // Every editor that ends took at least the key that ended it, and puts
      // the cursor back at the start of the field.
      check(pc.keys_left() < keys_before);
      check(platform::screen().cursor.row == row && platform::screen().cursor.col == column);
      pc.check_outside(platform::screen());
    }
  } catch (const headless::ScriptExhausted&) {
  }
  pc.check_outside(platform::screen());
  platform::install_backend(nullptr);
  return 0;
}
