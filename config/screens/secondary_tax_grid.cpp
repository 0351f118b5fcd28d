// The secondary tax rate grid: six tax sets side by side, one column per tax
// code, the twelve sale categories as rows, sixteen pages for the 96 codes. A
// column is edited as a work list of thirteen texts (name and twelve rates)
// that is put into the set when the column edit ends.
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "config/screens/screens.hpp"
#include "config/setting_rules.hpp"
#include "config/settings.hpp"
#include "platform/pc.hpp"
#include "taxes/tax_table.hpp"
#include "ui/field_input.hpp"
#include "ui/program_state.hpp"
#include "ui/screen_primitives.hpp"

namespace zam::config {

namespace {

constexpr int kCodesPerPage = 6;
constexpr int kPages = taxes::kTaxSetCount / kCodesPerPage;  // 16
constexpr int kFrameRow = 6;
constexpr int kCodeRow = 7;
constexpr int kNameRow = 8;
constexpr int kRuleRow = 9;
constexpr int kFirstRateRow = 10;
constexpr int kHintRow = 22;
constexpr int kFooterRow = 25;
constexpr int kFirstCellColumn = 14;
constexpr int kCellStep = 11;
constexpr int kLabelWidth = 11;
constexpr int kNameWidth = 10;
constexpr int kRateWidth = 5;

constexpr char kDoubleLine = '\xCD';  // 205
constexpr char kSingleLine = '\xC4';  // 196
constexpr char kSeparator = '\xB3';   // 179
constexpr char kCross = '\xC5';       // 197

constexpr std::string_view kGridHint = "[ L/R Arrows=Column Choice   PgUp/PgDn=Pages   Enter=Edit ]";
constexpr std::string_view kClearHint = "F5 = Clear Current Column";
constexpr std::string_view kEditKeys = "[ ESC=Exit   Up/Dn/L/R ARROWS   Bksp   Del   Enter ]";

// The category names of the twelve rows: settings 1-11, then 57.
constexpr std::array<int, taxes::kRateCount> kCategorySettings = {
    SALE_CATEGORY_1,     SALE_CATEGORY_1 + 1, SALE_CATEGORY_1 + 2, SALE_CATEGORY_1 + 3,
    SALE_CATEGORY_1 + 4, SALE_CATEGORY_1 + 5, SALE_CATEGORY_1 + 6, SALE_CATEGORY_1 + 7,
    SALE_CATEGORY_9,     SALE_CATEGORY_10,    SALE_CATEGORY_11,    SALE_CATEGORY_12};

std::string fitted(std::string text, int width, char fill) {
  text.resize(static_cast<std::size_t>(width), fill);
  return text;
}

int page_of(int code) {
  return (code - 1) / kCodesPerPage + 1;
}
int first_code_of(int page) {
  return kCodesPerPage * (page - 1) + 1;
}
int cell_column(int code) {
  return kFirstCellColumn + kCellStep * ((code - 1) % kCodesPerPage);
}

std::string two_digits(int code) {
  return (code < 10 ? "0" : "") + std::to_string(code);
}

// What a rate cell shows: five characters.
std::string rate_cell(std::int64_t rate) {
  if (rate == 0) return ".0000";
  if (rate > taxes::kRateScale - 1) return "?????";
  return fitted(taxes::rate_text(rate), kRateWidth, ' ');
}

std::string name_cell(const taxes::TAX_SET& set) {
  return fitted(taxes::tax_set_name(set, true), kNameWidth, '-');
}

// A row of the grid: its 11-character label, then six empty cells.
std::string grid_row(std::string label, char cell_fill, char separator) {
  std::string row = std::move(label);
  for (int c = 0; c < kCodesPerPage; ++c) {
    row += separator;
    row.append(kCellStep - 1, cell_fill);
  }
  return row;
}

void draw_grid() {
  platform::console_color(15, 1);
  platform::console_clear();
  ui::SHOW_FKEY_FOOTER();
  ui::QOX_BOX(2, 16, 4, 64, ui::kAttrFrame, ui::kAttrNormal);
  ui::QOX_BOX(kFrameRow, 1, kHintRow, 81, ui::kAttrFrame, ui::kAttrNormal);
  ui::draw_centred(kGridHint, kHintRow, ui::kAttrFrame);
  ui::draw_centred(kClearHint, kFooterRow, ui::kAttrReverse);
  ui::draw_centred("SECONDARY SALES TAX RATES - \"" + SETTING(SECONDARY_TAX_NAME) + "\"", 3, ui::kAttrField);
  ui::draw_text_at(grid_row(" TAX CODES ", ' ', kSeparator), kCodeRow, 2, ui::kAttrNormal, 0);
  ui::draw_text_at(grid_row(" TAX NAMES ", ' ', kSeparator), kNameRow, 2, ui::kAttrNormal, 0);
  ui::draw_text_at(grid_row(std::string(kLabelWidth, kSingleLine), kSingleLine, kCross), kRuleRow, 2,
                   ui::kAttrNormal, 0);
  for (int k = 0; k < taxes::kRateCount; ++k) {
    const std::string label =
        fitted(SETTING(kCategorySettings[static_cast<std::size_t>(k)]), kLabelWidth, '-');
    ui::draw_text_at(grid_row(label, ' ', kSeparator), kFirstRateRow + k, 2, ui::kAttrNormal, 0);
  }
}

void show_page(int page) {
  ui::draw_centred(std::string(15, kDoubleLine), kFrameRow, ui::kAttrFrame);
  ui::draw_centred("[ Page " + std::to_string(page) + " ]", kFrameRow, ui::kAttrFrame);
  ui::SHOW_FKEY_FOOTER();
  for (int code = first_code_of(page); code < first_code_of(page + 1); ++code) {
    const int column = cell_column(code);
    const taxes::TAX_SET& set = taxes::tax_set(code);
    ui::draw_text_at(two_digits(code), kCodeRow, column + 4, ui::kAttrNormal, 0);
    ui::draw_text_at(std::string(1, kSeparator), kNameRow, column - 1, ui::kAttrNormal, 0);
    ui::draw_text_at(name_cell(set), kNameRow, column, ui::kAttrGrey, 0);
    for (int k = 0; k < taxes::kRateCount; ++k) {
      ui::draw_text_at(rate_cell(set.rate[static_cast<std::size_t>(k)]), kFirstRateRow + k, column + 2,
                       ui::kAttrGrey, 0);
    }
  }
}

std::string without_trailing_blanks(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Enter on a column: its name and twelve rates are edited in turn; Esc ends the
// edit early and keeps what was typed. A rate that is not a plain number is
// refused with the invalid-entry sound, whatever key ended it, and its field
// is offered again as typed.
void edit_column(int code) {
  const int column = cell_column(code);
  ui::draw_text_at(std::string(77, kDoubleLine), kHintRow, 2, ui::kAttrFrame, 0);
  ui::draw_text_at(std::string(80, ' '), kFooterRow, 1, ui::kAttrReverse, 0);
  ui::draw_text_at(std::string(13, kDoubleLine) + std::string(kEditKeys) + std::string(13, kDoubleLine),
                   kFooterRow, 1, ui::kAttrReverse, 0);

  TaxColumnTexts work = tax_column_texts(code);

  for (int field = 0; field <= taxes::kRateCount;) {
    std::string& text = work[static_cast<std::size_t>(field)];
    if (field == 0) {
      ui::FIELD_INPUT(text, kNameWidth, kNameRow, column, ui::kAllowEverything, 0, ui::kAttrField,
                      ui::EXIT_KEY);
      text = without_trailing_blanks(text);
      ui::draw_text_at(std::string(kNameWidth, '-'), kNameRow, column, ui::kAttrGrey, 0);
      ui::draw_text_at(text, kNameRow, column, ui::kAttrField, 0);
    } else {
      ui::FIELD_INPUT(text, kRateWidth, kFirstRateRow + field - 1, column + 2, ui::kAllowDigitsAndPunctuation,
                      0, ui::kAttrField, ui::EXIT_KEY);
      if (!plain_rate_text(text)) {
        ui::SOUND_INVALID();
        continue;
      }
    }
    if (ui::EXIT_KEY == ui::kExitUp) {
      if (field == 0) {
        ui::SOUND_INVALID();
      } else {
        --field;
      }
      continue;
    }
    if (ui::EXIT_KEY == ui::kExitEsc) break;
    ++field;
  }

  ui::draw_centred(std::string(70, kDoubleLine), kHintRow, ui::kAttrFrame);
  store_tax_column(code, work);
  show_page(page_of(code));
  ui::draw_centred(kGridHint, kHintRow, ui::kAttrFrame);
}

// F5: after a yes, the current set becomes empty. The settings copy of set 1
// is left as it is.
void clear_column(int code) {
  ui::SOUND_INVALID();
  std::string question = "CONFIRM: ReSet All Values In Column '" + std::to_string(code) + "' To Zero? (Y/N):";
  int column = 0;
  ui::ASK_YES_NO(question, 3, column);
  if (ui::ANSWER_KEY != "Y") return;
  taxes::tax_set(code) = taxes::empty_tax_set();
  show_page(page_of(code));
}

}  // namespace

TaxGridExit SECONDARY_TAX_GRID() {
  draw_grid();
  int code = 1;
  show_page(1);

  // To the first code of page `page` (or of the current page at the limits).
  auto turn_to = [&code](int page) {
    if (page < 1 || page > kPages) {
      ui::SOUND_INVALID();
      page = page_of(code);
    }
    code = first_code_of(page);
    show_page(page);
  };

  for (;;) {
    ui::draw_centred(kClearHint, kFooterRow, ui::kAttrReverse);
    platform::set_cursor_position(kNameRow, cell_column(code));
    ui::GET_KEY_FROM("\r");
    switch (ui::EXIT_KEY) {
      case ui::kExitEsc:
        ui::EXIT_KEY = ui::kExitF1;
        return TaxGridExit::kLeaveEditor;
      case ui::kExitF10:
        return TaxGridExit::kLeaveEditor;
      case ui::kExitF1:
        return TaxGridExit::kMenu;
      case ui::kExitUp:
        ui::SOUND_INVALID();
        break;
      case ui::kExitPgUp:
        turn_to(page_of(code) - 1);
        break;
      case ui::kExitPgDn:
        turn_to(page_of(code) + 1);
        break;
      case ui::kExitLeft:
        if (code == 1) {
          ui::SOUND_INVALID();
        } else if (code == first_code_of(page_of(code))) {
          turn_to(page_of(code) - 1);
        } else {
          --code;
        }
        break;
      case ui::kExitRight:
        if (code == taxes::kTaxSetCount) {
          ui::SOUND_INVALID();
        } else if (code % kCodesPerPage == 0) {
          turn_to(page_of(code) + 1);
        } else {
          ++code;
        }
        break;
      case ui::kExitF5:
        clear_column(code);
        break;
      default:
        edit_column(code);
        break;  // Enter, the one key accepted
    }
  }
}

}  // namespace zam::config
