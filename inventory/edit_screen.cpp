#include "inventory/edit_screen.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "inventory/inventory_file.hpp"
#include "inventory/inventory_list.hpp"
#include "inventory/item_field.hpp"
#include "inventory/numform.hpp"
#include "platform/pc.hpp"
#include "ui/program_state.hpp"
#include "ui/screen_primitives.hpp"
#include "platform/text.hpp"

namespace zam::inventory {

namespace {

constexpr int kLastLine = kInventoryCapacity;
constexpr int kDescriptionWidth = kItemDescriptionSize;

constexpr int kColumnNumber = 6;
constexpr int kColumnDescription = 10;
constexpr int kColumnWholesale = 43;
constexpr int kColumnWholesaleField = 44;
constexpr int kColumnMarkup = 54;
constexpr int kColumnRetail = 62;
constexpr int kColumnCategory = 73;
constexpr int kColumnHint = 25;
// Inner right edge of the list box: no value is drawn past it.
constexpr int kLastInnerColumn = 76;

constexpr double kWholesaleLimit = 99999.99;
constexpr double kMarkupLimit = 9.99;
constexpr double kCategoryLimit = 10;
constexpr std::size_t kRetailTextLimit = 9;

constexpr std::string_view kTitle = "INVENTORY MANAGER FOR ZAM II";
constexpr std::string_view kColumnHeadings =
    "      Description                     Wholesale  MkUp     Retail   Cat ";
constexpr std::string_view kEditHint = "INSERT: Alt+I     DELETE: Alt+D";
constexpr std::string_view kTooLongQuestion = "CALCULATED RETAIL VALUE IS TOO LONG FOR FIELD LENGTH:";
constexpr std::string_view kDeleteQuestion = "DELETE CURRENT LINE ENTRY? (Y/N):";

// The line template after its number: description, wholesale, markup, retail, category.
const std::string kTemplateBody =
    std::string(30, '-') + "  $" + std::string(9, '-') + "  ----%  $---------  --";

std::string edit_footer() {
  return std::string(" \x18\x19/PgUp/PgDn ") + "\xB3" + std::string(52, ' ') + "\xB3" + " ESC = EXIT ";
}

std::string insert_question() {
  return "INSERT LINE: ENTRY " + std::to_string(kLastLine) + " WILL BE LOST: OK? (Y/N):";
}

std::string picture(std::string_view pic, double value) {
  return numform(pic, value);
}

// A text drawn no further right than the inside of the list box (a damaged file
// can hold numbers far wider than their fields).
void draw_clipped(std::string_view text, int row, int column, int attribute) {
  const int room = kLastInnerColumn - column + 1;
  if (room <= 0) return;
  if (static_cast<int>(text.size()) > room) text = text.substr(0, static_cast<std::size_t>(room));
  ui::QOX_DISP_AT(text, row, column, attribute, 0);
}

std::string trimmed(std::string_view text) { return std::string(text::without_blanks_around(text)); }

// A markup as BASIC prints a single: shortest digits, no leading zero before
// the point (0.5 shows as ".5"), no exponent for the values a markup can hold.
std::string plain_number(float value) {
  if (value == 0.0f) return "0";
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, result.ptr);
  if (text.rfind("0.", 0) == 0)
    text.erase(0, 1);
  else if (text.rfind("-0.", 0) == 0)
    text.erase(1, 1);
  return text;
}

void draw_frame() {
  platform::console_color(15, 1);
  platform::console_clear();
  platform::console_color(14, 0);
  ui::QOX_BOX(1, 20, 3, 60, ui::kAttrFrame, ui::kAttrNormal);
  ui::QOX_DISP_AT(kTitle, 2, 0, ui::kAttrNormal, 0);
  ui::QOX_BOX(5, 3, 23, 78, ui::kAttrFrame, ui::kAttrNormal);
  ui::QOX_DISP_AT(kColumnHeadings, 6, 5, ui::kAttrReverse, 0);
  ui::QOX_DISP_AT(std::string(71, '\xDF'), 7, 5, ui::kAttrGrey, 0);
  ui::QOX_DISP_AT(edit_footer(), 25, 1, ui::kAttrReverse, 0);
}

enum class Step { kDescription, kWholesale, kMarkup, kRetail, kCategory, kNextLine, kLeave };

bool leaves_screen(int exit_key) {
  return exit_key == kExitItemEsc || exit_key == ui::kExitF1 || exit_key == ui::kExitF10;
}

// A number field of a line: where it stands, what may be typed into it and the
// largest value it takes.
struct NumberField {
  int width;
  int column;
  int mask;
  double limit;
};

constexpr NumberField kWholesaleField{8, kColumnWholesaleField, kMaskAmount, kWholesaleLimit};
constexpr NumberField kMarkupField{4, kColumnMarkup, kMaskAmount, kMarkupLimit};
constexpr NumberField kCategoryField{2, kColumnCategory, kMaskDigits, kCategoryLimit};

// Prices below zero are refused like prices above the limit: the list and
// its printout show and total only positive amounts.
bool acceptable(double value, double limit) {
  return value >= 0.0 && value <= limit;
}

// The walk through the fields of the line being edited: description, then
// wholesale, markup, the computed retail price and the category, then on to
// the next line; the keys that end each field choose the next step.
class ItemLineWalk {
 public:
  Step run(Step step) {
    switch (step) {
      case Step::kDescription:
        return description();
      case Step::kWholesale:
        return wholesale();
      case Step::kMarkup:
        return markup();
      case Step::kRetail:
        return retail();
      case Step::kCategory:
        return category();
      case Step::kNextLine:
        return next_line();
      case Step::kLeave:
        break;
    }
    return Step::kLeave;
  }

 private:
  int line_ = 1;

  INVENTORY_ITEM& item() { return inventory_item(line_); }
  int row() const { return row_of_line(line_); }

  void move_to(int line, bool redraw) {
    line_ = line;
    if (redraw) DRAW_INVENTORY_PAGE(line_);
  }

  // The field edited until its value is one the field takes; every refusal
  // sounds and leaves the typed text in the field to be corrected.
  std::string edit_number(const NumberField& field, std::string text) {
    for (;;) {
      ITEM_FIELD_INPUT(text, field.width, row(), field.column, field.mask, ui::kAttrField);
      if (acceptable(text_value(text), field.limit)) return text;
      ui::SOUND_INVALID();
    }
  }

  // Where a number field's ending key leads: Up to the field before, Esc, F1
  // or F10 out of the screen, any other key on to the next step.
  static Step after_number(Step up, Step next) {
    const int key = ui::EXIT_KEY;
    if (key == ui::kExitUp) return up;
    if (leaves_screen(key)) return Step::kLeave;
    return next;
  }

  // A yes/no question that stands for a message, as the line's questions are.
  static void ask(std::string_view text, int row) {
    std::string question(text);
    int column = 0;
    ui::ASK_YES_NO(question, row, column, ui::EndingKeys::kInventory);
  }

  Step description() {
    ui::QOX_DISP_AT(kEditHint, 25, kColumnHint, ui::kAttrReverse, 0);
    std::string text = item_description_text(item());
    ITEM_FIELD_INPUT(text, kDescriptionWidth, row(), kColumnDescription, kMaskAll, ui::kAttrField);
    set_item_description_text(item(), text);

    const int key = ui::EXIT_KEY;
    if (leaves_screen(key)) return Step::kLeave;
    const int page = page_of_line(line_);
    switch (key) {
      case kExitAltI:
        ui::SOUND_INVALID();
        ask(insert_question(), 6);
        if (ui::ANSWER_KEY != "N") {
          INSERT_ITEM(line_);
          DRAW_INVENTORY_PAGE(line_);
        }
        return Step::kDescription;
      case kExitAltD:
        ui::SOUND_INVALID();
        ask(kDeleteQuestion, 6);
        if (ui::ANSWER_KEY != "N") {
          DELETE_ITEM(line_);
          DRAW_INVENTORY_PAGE(line_);
        }
        return Step::kDescription;
      case ui::kExitUp:
        if (line_ == 1)
          ui::SOUND_INVALID();
        else
          move_to(line_ - 1, row() == kFirstListRow);
        return Step::kDescription;
      case ui::kExitDown:
        if (line_ == kLastLine)
          ui::SOUND_INVALID();
        else
          move_to(line_ + 1, row() == kLastListRow);
        return Step::kDescription;
      case ui::kExitPgUp:
        if (page == 1)
          ui::SOUND_INVALID();
        else
          move_to(line_ - kLinesPerPage, true);
        return Step::kDescription;
      case ui::kExitPgDn:
        if (page == kLastPage)
          ui::SOUND_INVALID();
        else
          move_to(line_ + kLinesPerPage, true);
        return Step::kDescription;
      default:
        return Step::kWholesale;
    }
  }

  Step wholesale() {
    ui::QOX_DISP_AT(std::string(35, ' '), 25, kColumnHint, ui::kAttrReverse, 0);
    const std::int32_t cents = item().WHOLESALE;
    ui::QOX_DISP_AT(" ", row(), kColumnWholesale, ui::kAttrNormal, 0);
    const std::string typed =
        edit_number(kWholesaleField, cents == 0 ? std::string() : numform_cents(kPictureEditAmount, cents));
    item().WHOLESALE = cents_from_amount(text_value(typed));
    ui::QOX_DISP_AT(numform_cents(kPictureScreenAmount, item().WHOLESALE), row(), kColumnWholesale,
                    ui::kAttrField, 0);
    return after_number(Step::kDescription, Step::kMarkup);
  }

  Step markup() {
    const float value = item().MARKUP;
    const std::string typed = edit_number(
        kMarkupField, (value == 0.0f || !std::isfinite(value)) ? std::string() : plain_number(value));
    ui::QOX_DISP_AT(picture(kPictureMarkup, text_value(typed)), row(), kColumnMarkup, ui::kAttrField, 0);
    item().MARKUP = markup_from_value(text_value(typed));
    return after_number(Step::kWholesale, Step::kRetail);
  }

  Step retail() {
    const double retail = RETAIL_PRICE(item().WHOLESALE, item().MARKUP);
    const std::string amount = picture(kPictureEditAmount, retail);
    if (amount.size() > kRetailTextLimit) {
      ui::SOUND_INVALID();
      ask(kTooLongQuestion, 23);
      return Step::kMarkup;
    }
    item().RETAIL = cents_from_amount(retail);
    ui::QOX_DISP_AT(numform_cents(kPictureScreenAmount, item().RETAIL), row(), kColumnRetail, ui::kAttrField,
                    0);
    return Step::kCategory;
  }

  Step category() {
    const std::int16_t value = item().CATEGORY;
    const std::string typed = edit_number(kCategoryField, value == 0 ? std::string() : std::to_string(value));
    item().CATEGORY = static_cast<std::int16_t>(std::lround(text_value(typed)));
    return after_number(Step::kMarkup, Step::kNextLine);
  }

  Step next_line() {
    if (line_ == kLastLine) {
      ui::SOUND_INVALID();
      return Step::kDescription;
    }
    move_to(line_ + 1, row() == kLastListRow);
    return Step::kDescription;
  }
};

}  // namespace

void DRAW_INVENTORY_PAGE(int n) {
  n = std::clamp(n, 1, kLastLine);
  const int first = first_line_of_page(page_of_line(n));
  for (int line = first; line < first + kLinesPerPage; ++line) {
    std::string number = std::to_string(line) + ":";
    number.resize(4, ' ');
    ui::QOX_DISP_AT(number + kTemplateBody, kFirstListRow + (line - first), kColumnNumber, ui::kAttrGrey, 0);
  }
  for (int line = first; line < first + kLinesPerPage; ++line) {
    const INVENTORY_ITEM& item = inventory_item(line);
    const int row = kFirstListRow + (line - first);
    const std::string description = trimmed(item_description_text(item));
    if (!description.empty()) ui::QOX_DISP_AT(description, row, kColumnDescription, ui::kAttrField, 0);
    if (item.WHOLESALE > 0)
      draw_clipped(numform_cents(kPictureScreenAmount, item.WHOLESALE), row, kColumnWholesale,
                   ui::kAttrField);
    if (std::isfinite(item.MARKUP) && item.MARKUP > 0.0f)
      draw_clipped(numform(kPictureMarkup, item.MARKUP), row, kColumnMarkup, ui::kAttrField);
    if (item.RETAIL > 0)
      draw_clipped(numform_cents(kPictureScreenAmount, item.RETAIL), row, kColumnRetail, ui::kAttrField);
    if (item.CATEGORY > 0) draw_clipped(std::to_string(item.CATEGORY), row, kColumnCategory, ui::kAttrField);
  }
}

void EDIT_INVENTORY() {
  draw_frame();
  DRAW_INVENTORY_PAGE(1);
  ItemLineWalk walk;
  Step step = Step::kDescription;
  while (step != Step::kLeave) step = walk.run(step);
}

}  // namespace zam::inventory
