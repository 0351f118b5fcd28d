// The settings form: a column of fields over the settings table, edited one
// after the other with FIELD_INPUT from a current line.
//
// A screen that is such a column describes its fields in a table of
// FormField (setting, place, width, allowed classes, attribute, hint, the
// correction made when the field is left) and hands the table to
// RUN_SETTINGS_FORM with its FormOptions. The walk, for the current field:
//
//   1. shows the field's hint on the hint line (when the form has one);
//   2. applies the field's `prepare` to the setting (a clean-up before editing);
//   3. edits the setting in place with FIELD_INPUT (no must-fill), EXIT_KEY
//      holding the key that ended it; a key in `up_aliases` is turned into Up;
//   4. a key in `leave_keys` leaves the form at once, unless the field has
//      `leave_keys_move_on`: then it only moves on. With
//      `leave_before_correction` the form is left before steps 5 and 6;
//   5. applies the field's `correct` to the setting;
//   6. shows the field again (SHOW_FORM_FIELD) when the form has a shown
//      attribute;
//   7. leaves when step 4 said so; Up goes back one field (on the first field:
//      SOUND_INVALID when `sound_on_first_up`, and the first field again);
//      any other key (Enter, Tab, Esc, Down...) goes on to the next field.
//
// After the last field the form is completed. Every value is in the settings
// table the moment its field is left, so leaving early keeps the fields
// already passed. Drawing the screen around the fields, and what follows the
// form (a final fill, a notice), stay with the screen.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ui/program_state.hpp"

namespace zam::config {

// A change made to a setting's value in place (a trim, a range, a fill).
using Correction = void (*)(std::string& value);

// Allowed-classes masks of FIELD_INPUT that the forms pass.
inline constexpr int kAllowEverything = -1;
inline constexpr int kAllowDigits = 2;
inline constexpr int kAllowDigitsAndPunctuation = 6;

struct FormField {
  int setting = 0;  // entry 1..108 of the settings table
  int row = 0;
  int column = 0;
  int width = 0;
  int allowed_classes = kAllowEverything;
  int attribute = 0;                // of the text while it is edited
  std::string_view hint{};          // shown on the form's hint line while edited
  Correction correct = nullptr;     // when the field is left
  Correction prepare = nullptr;     // before the field is edited
  bool leave_keys_move_on = false;  // the form's leave keys only go on from here
};

// A few EXIT_KEY codes, usable in constant tables.
class KeySet {
 public:
  constexpr KeySet() = default;
  constexpr KeySet(std::initializer_list<int> keys) {
    for (const int key : keys) keys_.at(count_++) = key;  // more than kCapacity: no constant
  }
  constexpr bool contains(int key) const {
    for (std::size_t i = 0; i < count_; ++i) {
      if (keys_[i] == key) return true;
    }
    return false;
  }

 private:
  static constexpr std::size_t kCapacity = 8;
  std::array<int, kCapacity> keys_{};
  std::size_t count_ = 0;
};

// The line that carries the current field's hint: cleared with `width` blanks
// from `column`, then the hint centred, both in `attribute`.
struct HintLine {
  int row = 0;
  int column = 0;
  int width = 0;
  int attribute = 0;
};

struct FormOptions {
  KeySet leave_keys{ui::kExitF1, ui::kExitF10};
  KeySet up_aliases{};  // keys taken as Up (PgUp on some forms)
  bool sound_on_first_up = true;
  bool leave_before_correction = false;
  // A leave key is recorded in ANSWER_KEY as character 0 and the key's scan code.
  bool answer_leave_key = false;
  std::optional<HintLine> hint_line{};
  // How a field is shown again once left: covered with `width` hyphens in
  // the cover attribute (when given), then its value in the shown attribute.
  std::optional<int> cover_attribute{};
  std::optional<int> shown_attribute{};
  // The last column a screen draws a stored value wider than its field to
  // (when given): once the field is left, the cells after it up to there are
  // blanked in the shown attribute, so nothing of the old value stays.
  std::optional<int> drawn_to_column{};
};

enum class FormEnd {
  kCompleted,  // the last field was left with a key that goes on
  kLeft,       // a leave key ended the form; EXIT_KEY holds it
};

FormEnd RUN_SETTINGS_FORM(std::span<const FormField> fields, const FormOptions& options);

// Shows a field as the walk shows it once left: the cover, then the setting
// without trailing blanks and cut to the field's width. Nothing when the form
// has no shown attribute.
void SHOW_FORM_FIELD(const FormField& field, const FormOptions& options);

// Corrections the forms share.
void trim_trailing_blanks(std::string& value);

// A column of N text lines on consecutive rows, any characters allowed: line i
// (from 0) edits setting `setting_of(i)` at row `first_row + i`.
struct TextColumn {
  int (*setting_of)(int line) = nullptr;
  int first_row = 0;
  int column = 0;
  int width = 0;
  int attribute = 0;
  Correction correct = nullptr;
};

template <std::size_t N>
constexpr std::array<FormField, N> text_column(const TextColumn& layout) {
  std::array<FormField, N> fields{};
  for (std::size_t i = 0; i < N; ++i) {
    const int line = static_cast<int>(i);
    fields[i] = {.setting = layout.setting_of(line),
                 .row = layout.first_row + line,
                 .column = layout.column,
                 .width = layout.width,
                 .allowed_classes = kAllowEverything,
                 .attribute = layout.attribute,
                 .correct = layout.correct};
  }
  return fields;
}
void trim_blanks(std::string& value);  // both ends

}  // namespace zam::config
