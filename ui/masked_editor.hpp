// The masked field editor: one line in which blank mask positions take input
// and the others are fixed characters the cursor steps over ("  /  /  ").
#pragma once

#include <string>

namespace zam::ui {

void MINPUT(std::string& text, int& active_length, const std::string& mask, std::string& entered,
            int allowed_classes, int must_fill, int literal_attribute, int entry_attribute, int& exit_code);

}  // namespace zam::ui
