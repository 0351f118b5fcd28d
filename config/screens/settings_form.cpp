// The walk shared by the settings forms (see settings_form.hpp).
#include "config/screens/settings_form.hpp"

#include <string>

#include "config/settings.hpp"
#include "ui/field_input.hpp"
#include "ui/screen_primitives.hpp"

namespace zam::config {

namespace {

constexpr char kCoverChar = '-';

void show_hint(const HintLine& line, std::string_view hint) {
  ui::draw_text_at(std::string(static_cast<std::size_t>(line.width), ' '), line.row, line.column,
                   line.attribute, 0);
  if (hint.empty()) return;
  ui::draw_centred(hint, line.row, line.attribute);
}

}  // namespace

void trim_trailing_blanks(std::string& value) {
  const auto last = value.find_last_not_of(' ');
  value.erase(last == std::string::npos ? 0 : last + 1);
}

void trim_blanks(std::string& value) {
  trim_trailing_blanks(value);
  value.erase(0, value.find_first_not_of(' '));
}

void show_form_field(const FormField& field, const FormOptions& options) {
  if (!options.shown_attribute) return;
  const auto width = static_cast<std::size_t>(field.width > 0 ? field.width : 0);
  if (options.cover_attribute) {
    ui::draw_text_at(std::string(width, kCoverChar), field.row, field.column, *options.cover_attribute, 0);
  }
  // Cut to the field: a longer value from DYN.CNF would run on into the next row.
  std::string shown = SETTING(field.setting).substr(0, width);
  trim_trailing_blanks(shown);
  ui::draw_text_at(shown, field.row, field.column, *options.shown_attribute, 0);
  const int after = field.column + field.width;
  if (options.drawn_to_column && *options.drawn_to_column >= after) {
    ui::draw_text_at(std::string(static_cast<std::size_t>(*options.drawn_to_column - after + 1), ' '),
                     field.row, after, *options.shown_attribute, 0);
  }
}

FormEnd run_settings_form(std::span<const FormField> fields, const FormOptions& options) {
  std::size_t current = 0;
  while (current < fields.size()) {
    const FormField& field = fields[current];
    std::string& value = SETTING(field.setting);
    if (options.hint_line) show_hint(*options.hint_line, field.hint);
    if (field.prepare != nullptr) field.prepare(value);

    ui::FIELD_INPUT(value, field.width, field.row, field.column, field.allowed_classes, 0, field.attribute,
                    ui::EXIT_KEY);
    if (options.up_aliases.contains(ui::EXIT_KEY)) ui::EXIT_KEY = ui::kExitUp;

    const LeavePolicy& leave = options.leave;
    const bool leaving =
        leave.keys.contains(ui::EXIT_KEY) && !(leave.moves_on_at && *leave.moves_on_at == field.setting);
    if (!(leaving && leave.style == LeaveStyle::kAsTyped)) {
      if (field.correct != nullptr) field.correct(value);
      show_form_field(field, options);
    }
    if (leaving) {
      if (leave.style == LeaveStyle::kCorrectedAnswered) {
        ui::ANSWER_KEY.assign(1, '\0');
        ui::ANSWER_KEY.push_back(static_cast<char>(-ui::EXIT_KEY));
      }
      return FormEnd::kLeft;
    }
    if (ui::EXIT_KEY == ui::kExitUp) {
      if (current > 0) {
        --current;
      } else if (options.sound_on_first_up) {
        ui::SOUND_INVALID();
      }
      continue;
    }
    ++current;
  }
  return FormEnd::kCompleted;
}

}  // namespace zam::config
