#include "inventory/screens/edit_screen.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "inventory/inventory_file.hpp"
#include "inventory/inventory_list.hpp"
#include "inventory/item_field.hpp"
#include "inventory/item_rules.hpp"
#include "inventory/numform.hpp"
#include "platform/pc.hpp"
#include "platform/text.hpp"
#include "ui/field_input.hpp"
#include "ui/program_state.hpp"
#include "ui/screen_primitives.hpp"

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
// Widths of the values as the page shows them.
constexpr int kAmountWidth = 9;
constexpr int kMarkupWidth = 4;
constexpr int kCategoryWidth = 2;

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

// A value drawn cut to the width of its field: a damaged file can hold numbers
// far wider than their fields, and they must not spill over the next one.
void draw_clipped(std::string_view text, int row, int column, int width) {
  ui::draw_text_at(text.substr(0, static_cast<std::size_t>(width)), row, column, ui::kAttrField, 0);
}

void draw_amount(std::int32_t cents, int row, int column) {
  draw_clipped(numform_cents(kPictureScreenAmount, cents), row, column, kAmountWidth);
}

void draw_markup(float markup, int row) {
  if (std::isfinite(markup)) draw_clipped(numform(kPictureMarkup, markup), row, kColumnMarkup, kMarkupWidth);
}

// A price cell as the page draws it: the value, or the template's hyphens for 0.
void draw_amount_cell(std::int32_t cents, int row, int column) {
  if (cents > 0)
    draw_amount(cents, row, column);
  else
    ui::draw_text_at(std::string(kAmountWidth, '-'), row, column, ui::kAttrGrey, 0);
}

void draw_markup_cell(float markup, int row) {
  if (markup > 0.0f)
    draw_markup(markup, row);
  else
    ui::draw_text_at(std::string(kMarkupWidth, '-'), row, kColumnMarkup, ui::kAttrGrey, 0);
}

std::string trimmed(std::string_view text) {
  return std::string(text::without_blanks_around(text));
}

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
  ui::draw_centred(kTitle, 2, ui::kAttrNormal);
  ui::QOX_BOX(5, 3, 23, 78, ui::kAttrFrame, ui::kAttrNormal);
  ui::draw_text_at(kColumnHeadings, 6, 5, ui::kAttrReverse, 0);
  ui::draw_text_at(std::string(71, '\xDF'), 7, 5, ui::kAttrGrey, 0);
  ui::draw_text_at(edit_footer(), 25, 1, ui::kAttrReverse, 0);
}

enum class Step { kDescription, kWholesale, kMarkup, kRetail, kCategory, kNextLine, kLeave };

bool leaves_screen(int exit_key) {
  return exit_key == kExitItemEsc || exit_key == ui::kExitF1 || exit_key == ui::kExitF10;
}

// A number field of a line: where it stands, what may be typed into it, the
// largest value it takes, and what the footer says it takes once a value has
// been refused.
struct NumberField {
  int width;
  int column;
  int mask;
  double limit;
  std::string_view range;
};

constexpr NumberField kWholesaleField{8, kColumnWholesaleField, ui::kAllowDigitsAndPunctuation,
                                      kWholesaleLimit, "0.00 to 99999.99"};
constexpr NumberField kMarkupField{4, kColumnMarkup, ui::kAllowDigitsAndPunctuation, kMarkupLimit,
                                   "0.00 to 9.99: 0.50 adds half"};
constexpr NumberField kCategoryField{2, kColumnCategory, ui::kAllowDigits, kCategoryLimit,
                                     "1 to 10, or 0 for none"};

// The part of the footer that holds the line's hint: the Alt+I and Alt+D keys
// while the description is edited, blanks while the prices are, and a number
// field's range after a refusal there.
constexpr int kHintWidth = 35;

void show_footer_hint(std::string_view text) {
  std::string hint(static_cast<std::size_t>(kHintWidth), ' ');
  const std::size_t length = std::min(text.size(), hint.size());
  hint.replace((hint.size() - length) / 2, length, text.substr(0, length));
  ui::draw_text_at(hint, 25, kColumnHint, ui::kAttrReverse, 0);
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
  // The three prices of a line, which must agree with each other.
  struct Prices {
    std::int32_t wholesale = 0;
    float markup = 0.0f;
    std::int32_t retail = 0;
  };

  int line_ = 1;
  bool retail_due_ = false;  // wholesale or markup changed since the retail price was worked out
  Prices settled_;           // the line's prices when they last agreed: on coming to them, or as worked out

  INVENTORY_ITEM& item() { return inventory_item(line_); }
  int row() const { return row_of_line(line_); }

  void move_to(int line, bool redraw) {
    line_ = line;
    if (redraw) DRAW_INVENTORY_PAGE(line_);
  }

  // What a number field gave: typed is false when the field was left as it
  // was shown, and the value it stands for then stays as it is (it may be one
  // the field could not show whole, from a damaged file).
  struct NumberEntry {
    double value = 0.0;
    bool typed = false;
  };

  // The field edited until it is left as shown or holds a number, whole, that
  // the field takes; every refusal sounds, says the field's range in the
  // footer and leaves the typed text in the field to be corrected. The footer
  // is blank again once the field is left.
  NumberEntry edit_number(const NumberField& field, std::string text) {
    // The text as the field shows it and gives it back untouched.
    std::string shown(text::without_trailing_blanks(text));
    if (shown.size() > static_cast<std::size_t>(field.width))
      shown.resize(static_cast<std::size_t>(field.width));
    bool refused = false;
    NumberEntry entry;
    for (;;) {
      ITEM_FIELD_INPUT(text, field.width, row(), field.column, field.mask, ui::kAttrField);
      if (text == shown) break;
      const NumberReading reading = read_number(text);
      if (reading.whole && value_within_field(reading.value, field.limit)) {
        entry = {reading.value, true};
        break;
      }
      ui::SOUND_INVALID();
      show_footer_hint(field.range);
      refused = true;
    }
    if (refused) show_footer_hint({});
    return entry;
  }

  Prices prices() { return {item().WHOLESALE, item().MARKUP, item().RETAIL}; }

  // Brings the retail price up to date with a wholesale price or markup that
  // changed, when the prices are left before the retail step (Up to the
  // description, or Esc, F1 or F10 out of the screen). The key leaves all the
  // same: where the retail price would be too long for its field, the prices
  // go back as they last agreed (with the refusal sound), so no line keeps a
  // retail price that does not follow from its wholesale price and markup.
  Step settle_retail(Step next) {
    if (!retail_due_) return next;
    retail_due_ = false;
    const double retail = RETAIL_PRICE(item().WHOLESALE, item().MARKUP);
    if (picture(kPictureEditAmount, retail).size() <= kRetailTextLimit) {
      item().RETAIL = cents_from_amount(retail);
      draw_amount(item().RETAIL, row(), kColumnRetail);
      return next;
    }
    ui::SOUND_INVALID();
    item().WHOLESALE = settled_.wholesale;
    item().MARKUP = settled_.markup;
    item().RETAIL = settled_.retail;
    draw_amount_cell(item().WHOLESALE, row(), kColumnWholesale);
    draw_markup_cell(item().MARKUP, row());
    draw_amount_cell(item().RETAIL, row(), kColumnRetail);
    return next;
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
    ui::draw_text_at(kEditHint, 25, kColumnHint, ui::kAttrReverse, 0);
    std::string text = item_description_text(item());
    ITEM_FIELD_INPUT(text, kDescriptionWidth, row(), kColumnDescription, ui::kAllowEverything,
                     ui::kAttrField);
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
        settled_ = prices();
        return Step::kWholesale;
    }
  }

  Step wholesale() {
    show_footer_hint({});
    const std::int32_t cents = item().WHOLESALE;
    ui::draw_text_at(" ", row(), kColumnWholesale, ui::kAttrNormal, 0);
    const NumberEntry entry =
        edit_number(kWholesaleField, cents == 0 ? std::string() : numform_cents(kPictureEditAmount, cents));
    if (entry.typed) store_wholesale(cents_from_amount(entry.value));
    draw_amount(item().WHOLESALE, row(), kColumnWholesale);
    const Step next = after_number(Step::kDescription, Step::kMarkup);
    return next == Step::kMarkup ? next : settle_retail(next);
  }

  void store_wholesale(std::int32_t cents) {
    if (cents != item().WHOLESALE) retail_due_ = true;
    item().WHOLESALE = cents;
  }

  void store_markup(float markup) {
    if (std::bit_cast<std::uint32_t>(markup) != std::bit_cast<std::uint32_t>(item().MARKUP))
      retail_due_ = true;
    item().MARKUP = markup;
  }

  Step markup() {
    const float value = item().MARKUP;
    const NumberEntry entry = edit_number(
        kMarkupField, (value == 0.0f || !std::isfinite(value)) ? std::string() : plain_number(value));
    if (entry.typed) store_markup(markup_from_value(entry.value));
    draw_markup(item().MARKUP, row());
    // Up goes to the wholesale price, which is still part of working out the
    // retail price; leaving the line brings it up to date.
    const Step next = after_number(Step::kWholesale, Step::kRetail);
    return next == Step::kLeave ? settle_retail(next) : next;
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
    retail_due_ = false;
    settled_ = prices();
    draw_amount(item().RETAIL, row(), kColumnRetail);
    return Step::kCategory;
  }

  Step category() {
    const std::int16_t value = item().CATEGORY;
    const NumberEntry entry = edit_number(kCategoryField, value == 0 ? std::string() : std::to_string(value));
    if (entry.typed) item().CATEGORY = static_cast<std::int16_t>(std::lround(entry.value));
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
    ui::draw_text_at(number + kTemplateBody, kFirstListRow + (line - first), kColumnNumber, ui::kAttrGrey, 0);
  }
  for (int line = first; line < first + kLinesPerPage; ++line) {
    const INVENTORY_ITEM& item = inventory_item(line);
    const int row = kFirstListRow + (line - first);
    const std::string description = trimmed(item_description_text(item));
    if (!description.empty()) ui::draw_text_at(description, row, kColumnDescription, ui::kAttrField, 0);
    if (item.WHOLESALE > 0) draw_amount(item.WHOLESALE, row, kColumnWholesale);
    if (item.MARKUP > 0.0f) draw_markup(item.MARKUP, row);
    if (item.RETAIL > 0) draw_amount(item.RETAIL, row, kColumnRetail);
    if (item.CATEGORY > 0) draw_clipped(std::to_string(item.CATEGORY), row, kColumnCategory, kCategoryWidth);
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
