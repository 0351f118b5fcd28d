// The one-key choice and the yes/no pop-up built on it.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/keys.hpp"
#include "platform/pc.hpp"
#include "platform/text.hpp"
#include "ui/centring.hpp"
#include "ui/screen_primitives.hpp"

namespace zam::ui {

namespace {

namespace keys = platform::keys;

constexpr int kEscChar = 27;
constexpr int kEnterChar = 13;

// Extended keys (by scan code) that end the choice at once, in the order
// they are tested. Esc, an ordinary character, is tested before them.
constexpr std::array<std::uint8_t, 8> kConfigurationEnding{keys::kScanF1,    keys::kScanF5,   keys::kScanF10,
                                                           keys::kScanUp,    keys::kScanPgUp, keys::kScanLeft,
                                                           keys::kScanRight, keys::kScanPgDn};
constexpr std::array<std::uint8_t, 7> kInventoryEnding{keys::kScanF1,  keys::kScanF5,   keys::kScanF10,
                                                       keys::kScanUp,  keys::kScanPgUp, keys::kScanDown,
                                                       keys::kScanPgDn};

bool ends_choice(EndingKeys ending, int scan) {
  auto in = [scan](const auto& set) { return std::find(set.begin(), set.end(), scan) != set.end(); };
  return ending == EndingKeys::kInventory ? in(kInventoryEnding) : in(kConfigurationEnding);
}

}  // namespace

void GET_KEY_FROM(std::string_view allowed, EndingKeys ending) {
  EXIT_KEY = kExitNone;
  platform::show_cursor(true);
  for (;;) {
    int character = 0;
    int scan = 0;
    platform::WAIT_KEY(character, scan);
    const bool extended = character == 0;
    if (extended) {
      ANSWER_KEY.assign(1, '\0');
      ANSWER_KEY.push_back(static_cast<char>(scan));
    } else {
      ANSWER_KEY.assign(1, static_cast<char>(character));
    }
    if (!extended && character == kEscChar) {
      EXIT_KEY = kExitEsc;
      return;
    }
    if (extended && ends_choice(ending, scan)) {
      EXIT_KEY = -scan;
      return;
    }
    if (!extended) ANSWER_KEY[0] = text::ascii_upper(ANSWER_KEY[0]);
    if (allowed.find(ANSWER_KEY) == std::string_view::npos) {
      SOUND_INVALID();
      continue;
    }
    if (!extended && character == kEnterChar && allowed == "YN\r") ANSWER_KEY = "Y";
    platform::console_print(ANSWER_KEY);
    return;
  }
}

void ASK_YES_NO(std::string& question, int row, int& column, EndingKeys ending) {
  question = " " + question + " ";
  const int length = static_cast<int>(question.size());
  if (column == 0) column = detail::centre_column(length);
  const int end = column + length;

  // The pop-up's frame covers columns column-2 .. end+2; the rectangle saved is
  // the one the box is given, kept inside the screen.
  const int top = std::max(row - 1, 1);
  const int bottom = std::min(row + 1, platform::kScreenRows);
  const int left = std::max(column - 2, 1);
  const int right = std::min(end + 3, platform::kScreenCols);
  std::vector<std::uint8_t> saved;
  platform::SCREEN_SAVE(saved, top, left, bottom, right, 0, -1);

  QOX_BOX(row - 1, column - 2, row + 1, end + 3, kAttrNotice, kAttrNormal);
  QOX_DISP(question, row, column, kAttrNormal, 0);
  platform::set_cursor_position(row, std::min(end, platform::kScreenCols));
  platform::show_cursor(true);
  GET_KEY_FROM("YN\r", ending);

  platform::SCREEN_RESTORE(saved, top, left, bottom, right, 0, -1);
}

}  // namespace zam::ui
