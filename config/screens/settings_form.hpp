// The settings form: a column of fields over the settings table, edited one
// after the other with FIELD_INPUT from a current line.
//
// A screen that is such a column describes its fields in a table of
// FormField (setting, place, width, allowed classes, attribute, hint, the
// corrections before and after editing), one row a field, and hands the table
// to run_settings_form with its FormOptions. The walk, for the current field:
//
//   1. shows the field's hint on the hint line (when the form has one);
//   2. applies the field's `prepare` to the setting (a clean-up before editing);
//   3. edits the setting in place with FIELD_INPUT (no must-fill), EXIT_KEY
//      holding the key that ended it; a key in `up_aliases` is turned into Up;
//   4. a key of the leave policy leaves the form, as its `style` says (see
//      LeaveStyle), unless the field is the policy's `moves_on_at`: there the
//      leave keys only move on;
//   5. applies the field's `correct` to the setting;
//   6. shows the field again (show_form_field) when the form has a shown
//      attribute;
//   7. leaves when step 4 said so; Up goes back one field (on the first field:
//      SOUND_INVALID when `sound_on_first_up`, and the first field again);
//      any other key (Enter, Tab, Esc, Down...) goes on to the next field.
//
// After the last field the form is completed. Every value is in the settings
// table the moment its field is left, so leaving early keeps the fields
// already passed. Drawing the screen around the fields, and what follows the
// form (a final fill, a notice), stay with the screen.
//
// The options are frozen: they cover the seven forms there are. The next
// screen's difference belongs in that screen (its drawing, a correction of
// its own, what it does after the walk), not in another option here.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "config/settings.hpp"
#include "ui/field_input.hpp"
#include "ui/program_state.hpp"

namespace zam::config {

// A change made to a setting's value in place (a trim, a range, a fill).
using Correction = void (*)(std::string& value);

// The settings entry a field edits. It has no default, so a field row that
// forgets its setting does not compile, and in a constant table a number
// outside 1..108 does not compile either (the field would edit nothing).
class FieldSetting {
 public:
  // Not explicit: rows read `.setting = START_CUSTOMER_ID`.
  constexpr FieldSetting(int number) : number_(number) {  // NOLINT(google-explicit-constructor)
    if (number < 1 || number > kSettingCount) not_a_setting();
  }
  constexpr operator int() const { return number_; }  // NOLINT(google-explicit-constructor)

 private:
  static void not_a_setting() {}  // not constexpr: a constant table stops here
  int number_;
};

struct FormField {
  FieldSetting setting;  // entry 1..108 of the settings table, no default
  int row = 0;
  int column = 0;
  int width = 0;
  int allowed_classes = ui::kAllowEverything;
  int attribute = 0;             // of the text while it is edited
  std::string_view hint{};       // shown on the form's hint line while edited
  Correction correct = nullptr;  // when the field is left
  Correction prepare = nullptr;  // before the field is edited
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

// How a leave key ends the form.
enum class LeaveStyle {
  kCorrected,          // the field is corrected and shown again, then the form is left
  kAsTyped,            // the form is left at once: no correction, not shown again
  kCorrectedAnswered,  // as kCorrected, and ANSWER_KEY holds character 0 and the key's scan code
};

// Which keys leave the form, how, and the one field (if any) where they only
// move on.
struct LeavePolicy {
  KeySet keys{ui::kExitF1, ui::kExitF10};
  LeaveStyle style = LeaveStyle::kCorrected;
  std::optional<FieldSetting> moves_on_at{};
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
  LeavePolicy leave{};
  KeySet up_aliases{};  // keys taken as Up (PgUp on some forms)
  bool sound_on_first_up = true;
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

FormEnd run_settings_form(std::span<const FormField> fields, const FormOptions& options);

// Shows a field as the walk shows it once left: the cover, then the setting
// without trailing blanks and cut to the field's width. Nothing when the form
// has no shown attribute.
void show_form_field(const FormField& field, const FormOptions& options);

// Corrections the forms share.
void trim_trailing_blanks(std::string& value);
void trim_blanks(std::string& value);  // both ends

// N fields made by `field_of(i)` for i = 0 .. N-1, for the forms whose rows
// follow a rule (a FormField has no default, so the table is built whole).
template <std::size_t N, typename FieldOf>
constexpr std::array<FormField, N> form_fields(FieldOf field_of) {
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<FormField, N>{field_of(static_cast<int>(I))...};
  }
  (std::make_index_sequence<N>{});
}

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
  return form_fields<N>([&](int line) {
    return FormField{.setting = layout.setting_of(line),
                     .row = layout.first_row + line,
                     .column = layout.column,
                     .width = layout.width,
                     .allowed_classes = ui::kAllowEverything,
                     .attribute = layout.attribute,
                     .correct = layout.correct};
  });
}

}  // namespace zam::config
