// Graphic or text characters for the rules and fillers of the main program's
// printouts, chosen from samples of each.
#include <string>

#include "config/screens/screens.hpp"
#include "config/setting_rules.hpp"
#include "config/settings.hpp"
#include "platform/pc.hpp"
#include "ui/program_state.hpp"
#include "ui/screen_primitives.hpp"

namespace zam::config {

namespace {

// Offers the characters for rules and fillers in two steps: a warning page that can be left, then
// a page of samples from which one letter is picked. The letter is looked up in kGraphicsChoices,
// and the matching entry goes to choose_graphics, so the samples drawn here must agree with that
// table. These bytes are code page 437 characters and show as line, shade, block and triple bar
// only under a character set that has them there.
constexpr char kSingleLine = '\xC4';  // 196
constexpr char kShade = '\xB1';       // 177
constexpr char kBlock = '\xDB';       // 219
constexpr char kTripleBar = '\xF0';   // 240
// Shared by the samples and the rules between them. Each full row is 4 + 28 + 10 + 4 + 28 = 74
// characters, which keeps both columns aligned when the rows are centred.
constexpr int kSampleWidth = 28;

// n must not be negative: the cast to an unsigned size would turn it into an enormous length.
std::string run(char c, int n = kSampleWidth) {
  return std::string(static_cast<std::size_t>(n), c);
}

// The box stops at row 17, leaving room below for the message box with the continue question.
void warning_page() {
  platform::console_color(15, 1);
  platform::console_clear();
  ui::SHOW_FKEY_FOOTER();
  ui::QOX_BOX(2, 3, 17, 78, ui::kAttrFrame, ui::kAttrNormal);
  ui::draw_text_at("SET UP 'ZAM.EXE' TO USE GRAPHIC OR TEXT CHARACTERS", 3, 15, ui::kAttrNormal, 0);
  constexpr struct {
    int row;
    std::string_view text;
  } kLines[] = {
      {5, "This routine will configure ZAM.EXE for printouts with Extended"},
      {6, "Graphic characters or with Non-Graphic (Text) characters."},
      {8, "WARNING: Some Printers/Computers are NOT capable of printing"},
      {9, "Graphic Characters. If you choose one of the Graphic Character"},
      {10, "selections, and afterwards ZAM.EXE won't run or print properly,"},
      {11, "then come back to here and choose a 'TEXT' selection."},
      {13, "ZAM.EXE's default setting is to print using 'TEXT' Characters."},
      {14, "To reset ZAM.EXE to ALL original defaults, simply select the"},
      {15, "'RESET TO DEFAULT SETTINGS' choice on the Main Menu."},
  };
  for (const auto& line : kLines) ui::draw_text_at(line.text, line.row, 9, ui::kAttrField, 0);
}

void samples_page() {
  platform::console_color(15, 1);
  platform::console_clear();
  ui::SHOW_FKEY_FOOTER();
  ui::QOX_BOX(2, 10, 7, 70, ui::kAttrFrame, ui::kAttrNormal);
  ui::draw_centred("PRINT USING GRAPHIC CHARACTERS - A, B, or C", 3, ui::kAttrField);
  ui::draw_centred("PRINT USING 'TEXT'  CHARACTERS - D, E, or F", 4, ui::kAttrField);
  ui::draw_text_at("PRINT BLANK LINES IN HEADING --- X", 5, 18, ui::kAttrField, 0);

  platform::console_color(0, 7);
  ui::QOX_BOX(9, 1, 23, 80, ui::kAttrReverse, ui::kAttrReverse);
  ui::draw_centred("    GRAPHICS" + std::string(32, ' ') + "NORMAL TEXT", 10, ui::kAttrReverse);
  const std::string gap(10, ' ');
  const std::string rule = "    " + run(kSingleLine) + gap + "    " + run('-');
  // Rules fall on rows 12, 14, 16, 18, 20 and 22, so the samples on 13, 17 and 21 each have one
  // directly above and below.
  for (int row = 12; row <= 22; row += 2) ui::draw_centred(rule, row, ui::kAttrReverse);
  ui::draw_centred("A - " + run(kShade) + gap + "D - " + run(':'), 13, ui::kAttrReverse);
  // The two halves of sample E add up to the common width, 14 + 14 = 28. Changing kSampleWidth
  // means changing them too.
  ui::draw_centred("B - " + run(kBlock) + gap + "E - " + run('<', 14) + run('>', 14), 17, ui::kAttrReverse);
  ui::draw_centred("C - " + run(kTripleBar) + gap + "F - " + run('|'), 21, ui::kAttrReverse);
}

}  // namespace

void GRAPHICS_SCREEN() {
  warning_page();
  ui::SHOW_MESSAGE_BOX(" CONTINUE OR QUIT (C/Q): ");
  ui::GET_KEY_FROM("CQ");
  // Only Q, F1 and F10 leave here; another exit key goes on to the samples.
  if (ui::ANSWER_KEY == "Q" || ui::EXIT_KEY == ui::kExitF1 || ui::EXIT_KEY == ui::kExitF10) return;

  samples_page();
  ui::draw_centred("MAKE YOUR SELECTION (A/B/C/D/E/F/X): ", 6, ui::kAttrNormal, 1);
  ui::GET_KEY_FROM("ABCDEFX");
  // Stricter than the first prompt: whichever exit key is used, the screen ends with no choice
  // made.
  if (ui::EXIT_KEY != ui::kExitNone) return;

  for (const GraphicsChoice& choice : kGraphicsChoices) {
    // The size test comes first so that [0] is never read from an empty answer. Without a match
    // nothing is chosen.
    if (ui::ANSWER_KEY.size() == 1 && ui::ANSWER_KEY[0] == choice.key) choose_graphics(choice);
  }
}

}  // namespace zam::config
