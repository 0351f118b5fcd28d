// The masked field editor: one line in which blank mask positions take input
// and the others are fixed characters the cursor steps over ("  /  /  ").
#pragma once

#include <string>

namespace zam::ui {

// Edits text in place at the cursor. mask gives the layout (blank and "#"
// take input, other characters are literals); text is in/out, as long as the
// mask, and comes back composed with the literals in place; active_length is
// in (the leading positions that hold real content) and out (the length);
// entered is out: its first characters are overwritten with the entry
// positions' characters in order. Literals are drawn in literal_attribute,
// entries in entry_attribute. exit_code is out as for SINPUT; the editor
// options steer it, except that it starts in overwrite mode every time.
void MINPUT(std::string& text, int& active_length, const std::string& mask, std::string& entered,
            int allowed_classes, int must_fill, int literal_attribute, int entry_attribute, int& exit_code);

}  // namespace zam::ui
