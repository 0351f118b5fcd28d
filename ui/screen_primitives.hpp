// Boxes, placed and centred texts, the three signal sounds, the standard
// notices and the small prompts every screen of both programs is drawn with.
#pragma once

#include <string>
#include <string_view>

#include "ui/attributes.hpp"
#include "ui/centring.hpp"
#include "ui/program_state.hpp"

namespace zam::ui {

// A double-line frame in columns left .. right - 1 (a box across the screen
// passes 1 and 81), the columns inside its sides blank in the frame
// attribute and the interior blank in the fill attribute.
void QOX_BOX(int top, int left, int bottom, int right, int frame_attribute, int fill_attribute);
// A column of 0 centres the text and is written back with the column used.
void QOX_DISP(std::string_view text, int row, int& column, int attribute, int cursor_flag);
// Convenience for a literal column (no write-back wanted).
void draw_text_at(std::string_view text, int row, int column, int attribute, int cursor_flag);

void SOUND_INVALID();  // a refused key or entry
void SOUND_ALARM();    // a failure or a warning
void SOUND_SUCCESS();  // a completed operation

void PRESS_ANY_KEY(int row);  // a red box on row, returning after one key
void SHOW_WORKING(int row);   // the blinking "W O R K I N G" notice, shown at once
void SHOW_FKEY_FOOTER();      // the F1/F10 footer on row 25; console colour 15 on 0

// The set of keys that end a one-key choice at once (with EXIT_KEY, no echo).
enum class EndingKeys {
  kConfiguration,  // Esc F1 F5 F10 Up PgUp Left Right PgDn
  kInventory,      // Esc F1 F5 F10 Up PgUp Down PgDn
};
// One key from `allowed` (upper-cased, echoed) into ANSWER_KEY, or an ending
// key in EXIT_KEY; a key not allowed sounds SOUND_INVALID and is waited past.
void GET_KEY_FROM(std::string_view allowed, EndingKeys ending = EndingKeys::kConfiguration);
// A Y/N question in a red pop-up (column 0 centres it; both are written
// back); Enter counts as Y. The screen under it is put back afterwards.
void ASK_YES_NO(std::string& question, int row, int& column, EndingKeys ending = EndingKeys::kConfiguration);
// A red box with the message on row 20; does not wait.
void SHOW_MESSAGE_BOX(std::string_view message);

}  // namespace zam::ui
