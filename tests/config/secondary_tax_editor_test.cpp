// The secondary tax editor's way in: the explanation (or not, after F5), the
// menu and its keys.
#include <string>

#include "tax_screens_fixture.hpp"
#include "taxes/tax_table.hpp"

namespace zam::config::testing {
namespace {

// Both tests set ui::EXIT_KEY before the call, because its value decides whether the editor opens
// on the explanation or goes straight to the menu.
class SecondaryTaxEditor : public TaxScreenTest {};

TEST_F(SecondaryTaxEditor, ExplanationFirstUnlessEnteredByF5) {
  SETTING(60) = "   ";
  ui::EXIT_KEY = ui::kExitEnter;
  // No keys are queued, so the first key read throws and the screen stays as drawn at that moment
  // for the checks below. The blank name in setting 60 has by then become "OTHER TAX".
  EXPECT_THROW(SECONDARY_TAX_EDITOR(), headless::ScriptExhausted);  // waiting on the explanation
  EXPECT_EQ(SETTING(60), "OTHER TAX");
  expect_centred(2, " SECONDARY SALES TAXES - \"OTHER TAX\"", 112);
  expect_centred(4, " This 'ZAM' routine is intended for the use of firms who operate", 7);
  expect_centred(15, " instead of just one or two taxing areas within your state.     ", 7);
  expect_centred(23, " taxation on the Invoice Screen.                                ", 7);
  expect_centred(24, " Press Any Key To Continue... ", 14);
  expect_cells(25, 3, "\xC8\xCD", 63);

  ui::EXIT_KEY = ui::kExitF5;
  EXPECT_THROW(SECONDARY_TAX_EDITOR(), headless::ScriptExhausted);  // waiting on the menu
  expect_centred(17, "Enter Your Selection: (E/P/Q): ", 15);
  expect_cells(10, 14, "EDIT ------ Create/Edit/Delete Sets Of Sales Tax Rates", 14);
  expect_cells(19, 8, "[Esc=Exit]", 63);
}

TEST_F(SecondaryTaxEditor, MenuKeys) {
  taxes::tax_set(7).name.fill('\0');
  struct MenuCase {
    const char* name;
    Keys keys;
  };
  // Each script has to end with a key that leaves the editor. F1 in the grid needs a "Q" after it,
  // Esc there does not.
  const MenuCase cases[] = {
      {"Q leaves", typed("q")},
      {"Esc leaves", Keys{keys::kEsc}},
      {"F1 leaves", Keys{kF1}},
      {"F10 leaves", Keys{kF10}},
      {"other keys are refused or show the menu again",
       Keys{keys::kDown, keys::kUp, keys::kPgDn} + typed("xq")},
      {"E opens the grid, F1 there comes back to the menu", typed("e") + kF1 + typed("Q")},
      {"Esc in the grid leaves the editor as F1", typed("e") + keys::kEsc},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set again on each pass because leaving the editor changes it; with F5 the first key of the
    // script already belongs to the menu.
    ui::EXIT_KEY = ui::kExitF5;
    run(SECONDARY_TAX_EDITOR, c.keys);
  }
  // This is the exit key of the last case, Esc in the grid, so that case has to stay at the end of
  // the table.
  EXPECT_EQ(ui::EXIT_KEY, ui::kExitF1);
  // The menu shows every name with its NUL bytes as blanks.
  EXPECT_EQ(std::string(taxes::tax_set(7).name.data(), 10), std::string(10, ' '));
}

}  // namespace
}  // namespace zam::config::testing
