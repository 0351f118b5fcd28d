// Boxes, placed and centred texts, the three signal sounds, the standard
// notices and the small prompts every screen of both programs is drawn with.
#pragma once

#include <string>
#include <string_view>

#include "ui/attributes.hpp"
#include "ui/centring.hpp"
#include "ui/program_state.hpp"

namespace zam::ui {

void QOX_BOX(int top, int left, int bottom, int right, int frame_attribute, int fill_attribute);
// A column of 0 centres the text and is written back with the column used.
void QOX_DISP(std::string_view text, int row, int& column, int attribute, int cursor_flag);
// Convenience for a literal column (no write-back wanted).
void draw_text_at(std::string_view text, int row, int column, int attribute, int cursor_flag);

void SOUND_INVALID();
void SOUND_ALARM();
void SOUND_SUCCESS();

void PRESS_ANY_KEY(int row);
void SHOW_WORKING(int row);
void SHOW_FKEY_FOOTER();

// The set of keys that end a one-key choice at once (with EXIT_KEY, no echo).
enum class EndingKeys {
  kConfiguration,  // Esc F1 F5 F10 Up PgUp Left Right PgDn
  kInventory,      // Esc F1 F5 F10 Up PgUp Down PgDn
};
void GET_KEY_FROM(std::string_view allowed, EndingKeys ending = EndingKeys::kConfiguration);
void ASK_YES_NO(std::string& question, int row, int& column, EndingKeys ending = EndingKeys::kConfiguration);
void SHOW_MESSAGE_BOX(std::string_view message);

}  // namespace zam::ui
