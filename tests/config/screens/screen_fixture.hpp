// Fixture for the CNFZAM10 screens: a scratch package with the default
// settings, key scripts written as text with <Name> tokens for the special
// keys, and a painter that builds an expected screen from a list of boxes and
// texts so a drawn screen can be compared with it cell for cell.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tests/config/package_fixture.hpp"
#include "ui/screen_primitives.hpp"

namespace zam::config::testing {

// "12<Enter>" is the keys 1, 2, Enter. Tokens: <Enter> <Tab> <Esc> <Up> <Down>
// <PgUp> <PgDn> <Home> <End> <BS> <CtrlEnd> <F1> <F5> <F10>, and <Clear>
// (Home, then Ctrl+End: the field emptied). Any other key is added to the
// table below; an unknown or unclosed token throws, so a typo fails the test.
inline std::vector<platform::Key> script_keys(std::string_view script) {
  namespace keys = platform::keys;
  const std::map<std::string_view, std::vector<platform::Key>, std::less<>> named = {
      {"Enter", {keys::kEnter}},
      {"Tab", {keys::kTab}},
      {"Esc", {keys::kEsc}},
      {"Up", {keys::kUp}},
      {"Down", {keys::kDown}},
      {"PgUp", {keys::kPgUp}},
      {"PgDn", {keys::kPgDn}},
      {"Home", {keys::kHome}},
      {"End", {keys::kEnd}},
      {"BS", {keys::kBackspace}},
      {"CtrlEnd", {keys::kCtrlEnd}},
      {"Clear", {keys::kHome, keys::kCtrlEnd}},
      {"F1", {keys::function_key(1)}},
      {"F5", {keys::function_key(5)}},
      {"F10", {keys::function_key(10)}},
  };
  std::vector<platform::Key> out;
  for (std::size_t i = 0; i < script.size(); ++i) {
    if (script[i] == '<') {
      const std::size_t end = script.find('>', i);
      if (end == std::string_view::npos) throw std::invalid_argument("unclosed key token");
      const auto found = named.find(script.substr(i + 1, end - i - 1));
      if (found == named.end()) throw std::invalid_argument("unknown key token");
      out.insert(out.end(), found->second.begin(), found->second.end());
      i = end;
    } else {
      out.push_back(platform::keys::key_for_char(static_cast<std::uint8_t>(script[i])));
    }
  }
  return out;
}

// One element of an expected screen.
struct Clear {
  int foreground, background;
};
struct Box {
  int top, left, bottom, right, frame, fill;
};
struct Text {
  int row, column;  // column 0 centres
  std::string text;
  int attribute;
};
struct Footer {};
using Paint = std::variant<Clear, Box, Text, Footer>;

inline void paint(const std::vector<Paint>& elements) {
  for (const Paint& element : elements) {
    if (const auto* c = std::get_if<Clear>(&element)) {
      platform::console_color(c->foreground, c->background);
      platform::console_clear();
    } else if (const auto* b = std::get_if<Box>(&element)) {
      ui::QOX_BOX(b->top, b->left, b->bottom, b->right, b->frame, b->fill);
    } else if (const auto* t = std::get_if<Text>(&element)) {
      int column = t->column;
      ui::QOX_DISP(t->text, t->row, column, t->attribute, 0);
    } else {
      ui::SHOW_FKEY_FOOTER();
    }
  }
}

class ScreenTest : public PackageTest {
 protected:
  void SetUp() override {
    PackageTest::SetUp();
    assign_default_settings();
  }
  void script(std::string_view keys) {
    for (const platform::Key& k : script_keys(keys)) key(k);
  }
  int invalid_sounds() {
    int n = 0;
    for (const platform::Tone& tone : pc().tones()) n += tone == platform::Tone{100, 1} ? 1 : 0;
    return n;
  }
};

}  // namespace zam::config::testing
