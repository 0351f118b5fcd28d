/*
 * Turns an inventory list into CSV text and such text back into a list, holding imported rows to
 * the limits of the item fields. The export writes the lines up to the last one that is not blank.
 * The import learns from the header where each column stands, then checks the rows one at a time
 * and gathers what it finds through a single Notes object. Items are placed only after the last
 * row and only when there are no errors, so a refused file yields a list of default items. In both
 * directions a semicolon as separator means a decimal comma.
 */
#include "inventory/inventory_csv.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "inventory/csv.hpp"
#include "inventory/item_field.hpp"
#include "inventory/item_rules.hpp"
#include "inventory/numform.hpp"
#include "platform/cp437.hpp"
#include "platform/text.hpp"

namespace zam::inventory {

namespace {

// These values index kCsvColumns, kRequired and the array read_header() fills, and inventory_csv()
// writes its fields in the same order, so all of them must change together.
enum Column { kLine, kDescription, kWholesale, kMarkup, kRetail, kCategory, kColumnCount };

// A missing line column leaves the rows to fill free lines, and a missing retail column costs
// nothing because that price is computed.
constexpr bool kRequired[kColumnCount] = {false, true, true, true, false, true};
constexpr std::size_t kMaxNotes = 50;  // kept of each kind; the rest are counted

// Where a spreadsheet would read a cell as a formula, the text is written
// behind a "'". Leading "'"s are looked past, so that a description that
// itself begins with "'" and a formula character keeps its own.
bool looks_like_formula(std::string_view text) {
  const std::size_t first = text.find_first_not_of('\'');
  if (first == std::string_view::npos) return false;
  const char c = text[first];
  return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

std::string column_list() {
  std::string out;
  for (const std::string_view name : kCsvColumns) {
    if (!out.empty()) out += ", ";
    out += name;
  }
  return out;
}

std::string quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// ---- export ----------------------------------------------------------------

std::string markup_text(float markup, char decimal) {
  if (!std::isfinite(markup)) {
    // A damaged value is written as what it is, so the import refuses it
    // rather than storing a number the file never held.
    std::string text = numform(kPictureMarkup, markup);
    text.erase(std::remove(text.begin(), text.end(), '%'), text.end());
    return text;
  }
  // In hundredths, rounded as the editor rounds a markup ("#.##").
  return plain_amount(cents_from_amount(static_cast<double>(markup)), decimal);
}

std::string description_for_csv(const INVENTORY_ITEM& item) {
  std::string text = platform::cp437_to_utf8(description_without_trailing_blanks(item));
  // Together with description_from_csv() this keeps a text's own quotes: '=A is written as ''=A,
  // and the import takes one "'" off again.
  if (looks_like_formula(text)) text.insert(text.begin(), '\'');
  return text;
}

// ---- import ----------------------------------------------------------------

class Notes {
 public:
  // Only a reference is kept, so the result must outlive this object. finish() has to be called on
  // each way out of the import, or the counts of unlisted notes are lost.
  explicit Notes(CsvImport& result) : result_(result) {}
  void error(int row, std::string_view column, std::string text) {
    add(result_.errors, row, column, std::move(text));
  }
  void warning(int row, std::string_view column, std::string text) {
    add(result_.warnings, row, column, std::move(text));
  }
  // The summaries are pushed directly, past add() and its limit, so a full list ends with 51
  // entries. Row 0 marks them as belonging to no row.
  void finish() {
    if (errors_left_ > 0)
      result_.errors.push_back({0, "", std::to_string(errors_left_) + " more faulty fields not listed"});
    if (warnings_left_ > 0)
      result_.warnings.push_back({0, "", std::to_string(warnings_left_) + " more warnings not listed"});
  }

 private:
  void add(std::vector<CsvNote>& notes, int row, std::string_view column, std::string text) {
    if (notes.size() >= kMaxNotes) {
      // The list is told apart by its address, which picks the counter to raise.
      ++(&notes == &result_.errors ? errors_left_ : warnings_left_);
      return;
    }
    notes.push_back({row, std::string(column), std::move(text)});
  }
  CsvImport& result_;
  int errors_left_ = 0;
  int warnings_left_ = 0;
};

// The next code point of UTF-8 text at i (advanced past it), or nothing when
// the bytes there are not UTF-8 (overlong forms and surrogates included).
std::optional<char32_t> next_code_point(std::string_view text, std::size_t& i) {
  // Bytes are read as unsigned because a plain char may be negative above 0x7F, which would spoil
  // the comparisons and shifts below. The caller must keep i inside the text.
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  std::size_t length = 0;
  char32_t code = 0;
  // The smallest code point that needs a sequence of this length. Anything lower is an overlong
  // form: C0 80 decodes to 0, which is below 0x80, and is refused.
  char32_t least = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, code = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code = lead & 0x07, least = 0x10000;
  } else {
    return std::nullopt;
  }
  // A sequence cut off by the end of the text is refused before its missing bytes are read.
  if (i + length > text.size()) return std::nullopt;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return std::nullopt;
    // Each following byte adds six bits: C3 A9 starts with 3, and 3 shifted by six plus 0x29 gives
    // 0xE9.
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
  // i moves only on success, so after a refusal it still points at the offending byte.
  i += length;
  return code;
}

std::string code_point_name(char32_t code) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
  std::string shown;
  // Control characters are named by number alone, so that they don't end up in the message text.
  if (code >= 0x20) {
    platform::append_utf8(shown, code);
    return quoted(shown) + " (" + name + ")";
  }
  return name;
}

// A line's text, typed in a spreadsheet, into the description's code page
// 437 bytes; nothing when it cannot be (the reason in notes).
std::optional<std::string> description_from_csv(std::string_view text, int row, Notes& notes) {
  // Only a "'" that guards a formula character is dropped, so '=A1 becomes =A1 while 'abc keeps
  // its quote.
  if (!text.empty() && text.front() == '\'' && looks_like_formula(text)) text.remove_prefix(1);
  std::string bytes;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::optional<char32_t> code = next_code_point(text, i);
    if (!code) {
      notes.error(row, kCsvColumns[kDescription], "not UTF-8 text (save the file as CSV in UTF-8)");
      return std::nullopt;
    }
    // Tested before the conversion, so that the note speaks of a line break and not of a missing
    // code page form.
    if (*code == '\r' || *code == '\n') {
      notes.error(row, kCsvColumns[kDescription], "a line break has no place in a description");
      return std::nullopt;
    }
    const int cp437 = platform::unicode_to_cp437(*code);
    if (cp437 < 0) {
      notes.error(row, kCsvColumns[kDescription], code_point_name(*code) + " has no code page 437 form");
      return std::nullopt;
    }
    bytes.push_back(static_cast<char>(cp437));
  }
  // Trailing blanks go before the length is measured, so padding alone never gets a row refused.
  // The length counts code page bytes, one for each character, and not the bytes of the UTF-8
  // text.
  bytes = std::string(text::without_trailing_blanks(bytes));
  if (bytes.size() > static_cast<std::size_t>(kItemDescriptionSize)) {
    notes.error(
        row, kCsvColumns[kDescription],
        std::to_string(bytes.size()) + " characters, at most " + std::to_string(kItemDescriptionSize));
    return std::nullopt;
  }
  return bytes;
}

std::string limit_text(double limit) {
  // Rounded and not cut off, because limit * 100 may fall just below the whole number: 9.99 has to
  // give 999.
  return plain_amount(std::llround(limit * 100.0));
}

// An amount or markup as the editor's field reads it ("" is 0), within the
// field's limit; nothing when it is refused (the reason in notes).
std::optional<double> number_from_csv(std::string_view text, char decimal, double limit, int row,
                                      std::string_view column, Notes& notes) {
  std::string typed(text::without_blanks_around(text));
  // read_number() is handed a point in either case: with a decimal comma, "1,5" becomes "1.5". The
  // notes below quote the text as it was given.
  if (decimal == ',') std::replace(typed.begin(), typed.end(), ',', '.');
  const NumberReading reading = read_number(typed);
  if (!reading.whole) {
    notes.error(row, column, quoted(text) + " is not a number");
    return std::nullopt;
  }
  if (!value_within_field(reading.value, limit)) {
    notes.error(row, column,
                quoted(text) + (reading.value < 0 ? " is below zero" : " is more than " + limit_text(limit)));
    return std::nullopt;
  }
  return reading.value;
}

// A whole number of digits alone from 0 to limit ("" is 0).
std::optional<int> whole_from_csv(std::string_view text, int low, int limit, int row, std::string_view column,
                                  Notes& notes) {
  const std::string_view digits = text::without_blanks_around(text);
  // An empty field is 0 even when low is 1, which is how check() learns that a row names no line.
  // A typed "0" is still refused there.
  if (digits.empty()) return 0;
  const bool all_digits =
      std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
  // Leading zeros are skipped before the digits are counted, so "00000012" counts as two digits.
  // More than six significant digits become limit + 1, which is refused below, so std::stoi never
  // gets a number too large for an int.
  const std::size_t significant = digits.find_first_not_of('0');
  const int value = !all_digits                             ? -1
                    : significant == std::string_view::npos ? 0
                    : digits.size() - significant > 6       ? limit + 1
                                                      : std::stoi(std::string(digits.substr(significant)));
  if (!all_digits || value < low || value > limit) {
    notes.error(
        row, column,
        quoted(text) + " is not a whole number from " + std::to_string(low) + " to " + std::to_string(limit));
    return std::nullopt;
  }
  return value;
}

std::string column_key(std::string_view name) {
  // Names are matched without regard to case or surrounding blanks, which requires the names in
  // kCsvColumns to be in upper case.
  return text::upper_case(text::without_blanks_around(name));
}

// Which field holds each column; false when the header is not one to read
// rows by (the reasons in notes).
bool read_header(const csv::Record& header, std::array<int, kColumnCount>& at, Notes& notes) {
  // -1 marks a column the header does not have.
  at.fill(-1);
  // Faults in the names are collected and not returned at the first one, so that a user sees them
  // together.
  bool good = true;
  if (!header.fault.empty()) {
    notes.error(header.row, "", header.fault);
    return false;
  }
  bool any_known = false;
  for (std::size_t i = 0; i < header.fields.size(); ++i) {
    const std::string key = column_key(header.fields[i]);
    if (key.empty()) continue;  // a column a spreadsheet left without a name; its rows must leave it empty
    const auto known = std::find(std::begin(kCsvColumns), std::end(kCsvColumns), key);
    if (known == std::end(kCsvColumns)) {
      notes.error(header.row, "",
                  "column " + std::to_string(i + 1) + " " + quoted(header.fields[i]) + " is not one of " +
                      column_list());
      good = false;
      continue;
    }
    any_known = true;
    int& slot = at[static_cast<std::size_t>(known - std::begin(kCsvColumns))];
    if (slot >= 0) {
      // The later position overwrites the earlier one, which does no harm because the header is
      // refused and the array is not used.
      notes.error(header.row, "", "column " + key + " is named twice");
      good = false;
    }
    slot = static_cast<int>(i);
  }
  // Without a single known name the row is probably data, so the notes on missing columns are left
  // out.
  if (!any_known) {
    notes.error(header.row, "", "the first row must be the header row " + column_list());
    return false;
  }
  for (int c = 0; c < kColumnCount; ++c) {
    // After a good header only the optional columns can still be -1; RowChecker::field() answers
    // those with an empty text.
    if (kRequired[c] && at[static_cast<std::size_t>(c)] < 0) {
      notes.error(header.row, "", "no " + std::string(kCsvColumns[c]) + " column");
      good = false;
    }
  }
  return good;
}

bool all_fields_empty(const csv::Record& record) {
  // Only fields with no characters count as empty: a row of bare separators is passed over, but a
  // single blank makes it a row to check.
  return std::all_of(record.fields.begin(), record.fields.end(),
                     [](const std::string& f) { return f.empty(); });
}

// The first field of a row that is not empty under a header without a
// name, or the row's size when there is none.
std::size_t unnamed_field_used(const csv::Record& header, const csv::Record& record) {
  for (std::size_t i = 0; i < header.fields.size() && i < record.fields.size(); ++i) {
    if (column_key(header.fields[i]).empty() && !text::is_blank(record.fields[i])) return i;
  }
  // The size can't be the index of a field, so the caller tests for "less than size" to see
  // whether one was found.
  return record.fields.size();
}

// One row read into an item; line 0 when the row names none.
struct RowItem {
  INVENTORY_ITEM item;
  int line = 0;
  int row = 0;
};

// Checks the rows one after another against a single header. The column array and the notes are
// held by reference and must outlive it. fields_ points into the record given to check(), so
// field() and retail() are of use only during that call.
class RowChecker {
 public:
  RowChecker(const std::array<int, kColumnCount>& at, char separator, Notes& notes)
      : at_(at), decimal_(separator == ';' ? ',' : '.'), notes_(notes) {}

  // The row's item, or nothing when any field of it is refused.
  std::optional<RowItem> check(const csv::Record& record) {
    row_ = record.row;
    fields_ = &record.fields;
    RowItem out;
    out.row = row_;
    // Checking goes on after a refused field, so that the faults of a row are noted in one pass.
    bool good = true;

    const std::optional<int> line =
        whole_from_csv(field(kLine), 1, kInventoryCapacity, row_, kCsvColumns[kLine], notes_);
    good = good && line.has_value();
    if (line) out.line = *line;

    const std::optional<std::string> description = description_from_csv(field(kDescription), row_, notes_);
    if (description) set_item_description_text(out.item, *description);
    good = good && description.has_value();

    const std::optional<double> wholesale =
        number_from_csv(field(kWholesale), decimal_, kWholesaleLimit, row_, kCsvColumns[kWholesale], notes_);
    const std::optional<double> markup =
        number_from_csv(field(kMarkup), decimal_, kMarkupLimit, row_, kCsvColumns[kMarkup], notes_);
    const std::optional<int> category = whole_from_csv(field(kCategory), 0, static_cast<int>(kCategoryLimit),
                                                       row_, kCsvColumns[kCategory], notes_);
    good = good && wholesale && markup && category;
    if (category) out.item.CATEGORY = static_cast<std::int16_t>(*category);
    // The retail price needs both numbers; with either refused, there is nothing to compute.
    if (wholesale && markup) {
      out.item.WHOLESALE = cents_from_amount(*wholesale);
      out.item.MARKUP = markup_from_value(*markup);
      // retail() stands left of the && so that it runs, and notes its own fault, even when another
      // field has been refused.
      good = retail(out.item) && good;
    }
    if (!good) return std::nullopt;
    return out;
  }

 private:
  std::string_view field(Column column) const {
    const int index = at_[static_cast<std::size_t>(column)];
    // There is no bounds test here: read_inventory_csv() must already have refused rows whose
    // field count differs from the header's.
    return index < 0 ? std::string_view() : std::string_view((*fields_)[static_cast<std::size_t>(index)]);
  }

  // The retail price as the editor works it out; a RETAIL column that says
  // otherwise is told of, and the computed price stored.
  bool retail(INVENTORY_ITEM& item) {
    // Computed from the values as stored in the item, after their conversion, and not from the
    // typed numbers, as the edit screen does.
    const double computed = RETAIL_PRICE(item.WHOLESALE, item.MARKUP);
    if (!retail_fits_field(computed)) {
      notes_.error(row_, kCsvColumns[kRetail],
                   "the computed retail price " + plain_amount(cents_from_amount(computed), decimal_) +
                       " is too long for the retail field (at most " + limit_text(kWholesaleLimit) + ")");
      return false;
    }
    item.RETAIL = cents_from_amount(computed);
    const std::string_view given = text::without_blanks_around(field(kRetail));
    if (given.empty()) return true;
    std::string typed(given);
    if (decimal_ == ',') std::replace(typed.begin(), typed.end(), ',', '.');
    const NumberReading reading = read_number(typed);
    const std::string stored = plain_amount(item.RETAIL, decimal_);
    // A wrong retail text gives only a warning, since the stored price does not depend on it.
    if (!reading.whole) {
      notes_.warning(row_, kCsvColumns[kRetail],
                     quoted(given) + " is not a number; " + stored + " is stored");
    } else if (cents_from_amount(reading.value) != item.RETAIL) {
      // The comparison is made in cents, so "12.5" and "12.50" both agree with 1250.
      notes_.warning(row_, kCsvColumns[kRetail],
                     quoted(given) + " is not wholesale and markup's " + stored + ", which is stored");
    }
    return true;
  }

  const std::array<int, kColumnCount>& at_;
  char decimal_;
  Notes& notes_;
  int row_ = 0;
  const std::vector<std::string>* fields_ = nullptr;
};

// Rows that name their line go there; the others fill the lines no row
// names, lowest first, in the order of the rows.
void place_rows(const std::vector<RowItem>& items, InventoryList& list) {
  std::array<bool, kInventoryCapacity> taken{};
  for (const RowItem& r : items)
    if (r.line > 0) taken[static_cast<std::size_t>(r.line - 1)] = true;
  std::size_t free_line = 0;
  for (const RowItem& r : items) {
    std::size_t index = static_cast<std::size_t>(r.line - 1);
    if (r.line == 0) {
      while (free_line < taken.size() && taken[free_line]) ++free_line;
      if (free_line >= taken.size()) return;  // more rows than lines: refused already
      index = free_line;
      taken[free_line] = true;
    }
    list[index] = r.item;
  }
}

}  // namespace

std::string plain_amount(long long cents, char decimal) {
  const bool negative = cents < 0;
  // The sign is turned in unsigned arithmetic because the lowest long long has no positive
  // counterpart.
  const unsigned long long magnitude =
      negative ? 0ULL - static_cast<unsigned long long>(cents) : static_cast<unsigned long long>(cents);
  // Cents below ten need a leading zero: 5 gives "05" and so "0.05".
  std::string fraction = std::to_string(magnitude % 100);
  if (fraction.size() < 2) fraction.insert(0, 1, '0');
  // The sign is written separately, since -5 cents divided by 100 would lose it; this way it comes
  // out as "-0.05".
  return (negative ? "-" : "") + std::to_string(magnitude / 100) + decimal + fraction;
}

std::string inventory_csv(const InventoryList& list, char separator) {
  const char decimal = separator == ';' ? ',' : '.';
  // The mark tells spreadsheets that the text is UTF-8, and the Reader drops it again on import.
  std::string out(csv::kByteOrderMark);
  const std::vector<std::string> header(std::begin(kCsvColumns), std::end(kCsvColumns));
  csv::append_record(out, header, separator);
  // Only the blank lines at the end are left out. Those in between are written, and a list with
  // nothing in it gives the header row alone.
  std::size_t last = list.size();
  while (last > 0 && is_blank_line(list[last - 1])) --last;
  for (std::size_t i = 0; i < last; ++i) {
    const INVENTORY_ITEM& item = list[i];
    const std::vector<std::string> fields = {std::to_string(i + 1),
                                             description_for_csv(item),
                                             plain_amount(item.WHOLESALE, decimal),
                                             markup_text(item.MARKUP, decimal),
                                             plain_amount(item.RETAIL, decimal),
                                             std::to_string(item.CATEGORY)};
    csv::append_record(out, fields, separator);
  }
  return out;
}

CsvImport read_inventory_csv(std::string_view bytes) {
  CsvImport result;
  result.list.fill(INVENTORY_ITEM{});
  Notes notes(result);
  // Record by record: a large file costs no more than the rows it holds.
  csv::Reader reader(bytes);
  result.separator = reader.separator();
  csv::Record header;
  if (!reader.next(header)) {
    notes.error(0, "", "the file is empty; the first row must be the header row " + column_list());
    // Each early return calls finish() first, as the normal end does.
    notes.finish();
    return result;
  }
  std::array<int, kColumnCount> at{};
  if (!read_header(header, at, notes)) {
    notes.finish();
    return result;
  }
  const std::size_t width = header.fields.size();
  RowChecker checker(at, result.separator, notes);
  std::vector<RowItem> items;
  // The row that first named each line, with 0 for none; row numbers start at 1, so 0 is free for
  // this.
  std::array<int, kInventoryCapacity> row_of_line{};
  csv::Record record;
  while (reader.next(record)) {
    // An empty row is not counted in result.rows, though the reader has numbered it, so the rows
    // in the notes still match the spreadsheet.
    if (record.fault.empty() && all_fields_empty(record)) continue;  // a spreadsheet's empty row
    // Testing for equality puts this note in once, at the first row too many. Later rows are still
    // checked for faults of their own.
    if (++result.rows == kInventoryCapacity + 1)
      notes.error(record.row, "",
                  "more than " + std::to_string(kInventoryCapacity) + " rows (the inventory's lines)");
    if (!record.fault.empty()) {
      notes.error(record.row, "", record.fault);
      continue;
    }
    // This must come before checker.check(), which indexes the fields by their header positions.
    if (record.fields.size() != width) {
      notes.error(
          record.row, "",
          std::to_string(record.fields.size()) + " fields where the header row has " + std::to_string(width));
      continue;
    }
    // Data under a nameless header would otherwise be dropped without a word; blanks there are let
    // through.
    if (const std::size_t unnamed = unnamed_field_used(header, record); unnamed < record.fields.size()) {
      notes.error(record.row, "",
                  "column " + std::to_string(unnamed + 1) + " has no name in the header row but holds " +
                      quoted(record.fields[unnamed]));
      continue;
    }
    std::optional<RowItem> item = checker.check(record);
    if (!item) continue;
    if (item->line > 0) {
      int& first_row = row_of_line[static_cast<std::size_t>(item->line - 1)];
      if (first_row > 0) {
        notes.error(record.row, kCsvColumns[kLine],
                    "line " + std::to_string(item->line) + " is also on row " + std::to_string(first_row));
        continue;
      }
      // Recorded only for a row that passed its checks, so a refused row does not claim its line.
      first_row = record.row;
    }
    // Counts accepted rows that hold something, while result.rows also counts blank and refused
    // ones.
    if (!is_blank_line(item->item)) ++result.items;
    if (result.rows <= kInventoryCapacity) items.push_back(*item);  // the rest are refused already
  }
  notes.finish();
  // All or nothing: one error in any row leaves the list as it was filled at the start. Warnings
  // don't hold the rows back.
  if (result.errors.empty()) place_rows(items, result.list);
  return result;
}

std::string csv_note_text(const CsvNote& note) {
  // Row 0 stands for notes on the file as a whole. Others are led by their place: row 3, column
  // LINE and text "x" give "row 3, LINE: x".
  if (note.row <= 0) return note.text;
  std::string out = "row " + std::to_string(note.row);
  if (!note.column.empty()) out += ", " + note.column;
  return out + ": " + note.text;
}

}  // namespace zam::inventory
