// A line typed at the console, as a program without a screen of its own asks
// for one: echoed as it is typed, Backspace takes back the last character and
// Enter ends the line.
#pragma once

#include <cstddef>
#include <string>

namespace zam::inventory {

// At most max_length characters are taken; control characters are ignored.
std::string typed_line(std::size_t max_length);

}  // namespace zam::inventory
