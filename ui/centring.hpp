// The centring rule shared by the placed texts and the yes/no pop-up, and the
// one call that draws a text centred on a row.
#pragma once

#include <string_view>

namespace zam::ui {

namespace detail {

// (80 - length) / 2 rounded to the nearest integer, a half going to the even
// neighbour (length 30 gives 25, 13 gives 34, 15 gives 32). A text too long
// to centre starts in column 1.
inline int centre_column(int length) {
  const int twice = 80 - length;  // twice the exact column
  if (twice < 2) return 1;
  const int below = twice / 2;
  if (twice % 2 == 0) return below;
  return below % 2 == 0 ? below : below + 1;
}

}  // namespace detail

// QOX_DISP with a column of 0, for the many callers that want the text centred
// on `row` and have no use for the column it landed in; a text longer than
// the row is cut to it. Returns the column the text starts in.
int draw_centred(std::string_view text, int row, int attribute, int cursor_flag = 0);

}  // namespace zam::ui
