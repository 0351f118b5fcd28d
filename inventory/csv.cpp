/*
 * Splits CSV text into records and joins fields back into such text. A Reader drops a byte-order
 * mark and a "sep=" line and settles the separator when it is made; each next() then moves one
 * position forward through the bytes. It holds only a view of them, so the caller's bytes must
 * outlive it. parse() runs a Reader to its end, and append_record() quotes fields through
 * field_text() so that the Reader can take them apart again.
 */
#include "inventory/csv.hpp"

namespace zam::inventory::csv {

namespace {

constexpr char kQuote = '"';

bool line_end(char c) {
  return c == '\r' || c == '\n';
}

std::string_view without_byte_order_mark(std::string_view bytes, bool& had) {
  had = bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark;
  return had ? bytes.substr(kByteOrderMark.size()) : bytes;
}

// Excel's first line "sep=;" names the separator; its length with the line
// end, or 0 when the text does not begin with one.
std::size_t separator_line(std::string_view bytes, char& separator) {
  if (bytes.size() < 5 || bytes.substr(0, 4) != "sep=" || line_end(bytes[4]) || bytes[4] == kQuote) return 0;
  // More text after the fifth character, as in "sep=;x", makes it an ordinary first record.
  if (bytes.size() > 5 && bytes[5] != '\r' && bytes[5] != '\n') return 0;
  separator = bytes[4];
  // Counts the five characters and at most one line end: "sep=;" followed by CR LF gives 7.
  std::size_t length = 5;
  if (length < bytes.size() && bytes[length] == '\r') ++length;
  if (length < bytes.size() && bytes[length] == '\n') ++length;
  return length;
}

}  // namespace

char detect_separator(std::string_view bytes) {
  bool bom = false;
  bytes = without_byte_order_mark(bytes, bom);
  char named = 0;
  if (separator_line(bytes, named) > 0) return named;
  bool quoted = false;
  for (const char c : bytes) {
    // A doubled quote inside a quoted field flips this twice and so leaves it unchanged.
    if (c == kQuote) quoted = !quoted;
    if (quoted) continue;
    if (c == ',' || c == ';') return c;
    if (line_end(c)) break;
  }
  return ',';
}

Reader::Reader(std::string_view bytes, char separator) {
  bytes_ = without_byte_order_mark(bytes, byte_order_mark_);
  char named = 0;
  if (const std::size_t skip = separator_line(bytes_, named); skip > 0) {
    bytes_.remove_prefix(skip);
    // The skipped line still counts, so that Record::line agrees with the file; row_ is left
    // alone.
    ++line_;
    if (separator == 0) separator = named;
  }
  // A separator given by the caller wins over the named one.
  separator_ = separator != 0 ? separator : detect_separator(bytes_);
}

bool Reader::next(Record& record) {
  // Starting afresh lets parse() move the record away and pass it in again.
  record = Record{};
  if (at_ >= bytes_.size()) return false;
  record.row = ++row_;
  record.line = line_;
  for (;;) {
    std::string field;
    if (at_ < bytes_.size() && bytes_[at_] == kQuote) {
      if (!read_quoted(field)) {
        record.fault = "the quote opened on line " + std::to_string(record.line) + " is never closed";
        record.fields.push_back(std::move(field));
        return true;
      }
      // A separator, a line end or the end of the text should follow the closing quote. Anything
      // else is kept: "ab"c gives abc and a fault.
      const std::size_t start = at_;
      skip_to_field_end();
      if (at_ > start) {
        if (record.fault.empty()) record.fault = "text after a closing quote";
        field.append(bytes_.substr(start, at_ - start));
      }
    } else {
      const std::size_t start = at_;
      skip_to_field_end();
      field.assign(bytes_.substr(start, at_ - start));
    }
    record.fields.push_back(std::move(field));
    if (at_ < bytes_.size() && bytes_[at_] == separator_) {
      // Another field is due even at the end of the text: "a," gives "a" and an empty field.
      ++at_;
      continue;
    }
    break;
  }
  // CR LF is taken as one line end, and so is either of them alone.
  if (at_ < bytes_.size() && bytes_[at_] == '\r') ++at_;
  if (at_ < bytes_.size() && bytes_[at_] == '\n') ++at_;
  ++line_;
  return true;
}

void Reader::skip_to_field_end() {
  while (at_ < bytes_.size() && bytes_[at_] != separator_ && !line_end(bytes_[at_])) ++at_;
}

// A quoted field from its opening quote; false when it is never closed.
bool Reader::read_quoted(std::string& field) {
  ++at_;
  while (at_ < bytes_.size()) {
    const char c = bytes_[at_];
    if (c == kQuote) {
      // A doubled quote stands for one quote in the field; a single one closes it.
      if (at_ + 1 < bytes_.size() && bytes_[at_ + 1] == kQuote) {
        field.push_back(kQuote);
        at_ += 2;
        continue;
      }
      ++at_;
      return true;
    }
    // A line break inside the field: CR LF, LF or CR counts one line.
    if (c == '\n' || (c == '\r' && (at_ + 1 >= bytes_.size() || bytes_[at_ + 1] != '\n'))) ++line_;
    field.push_back(c);
    ++at_;
  }
  return false;
}

Table parse(std::string_view bytes, char separator) {
  Reader reader(bytes, separator);
  Table table;
  table.separator = reader.separator();
  table.byte_order_mark = reader.byte_order_mark();
  Record record;
  while (reader.next(record)) table.records.push_back(std::move(record));
  return table;
}

std::string field_text(std::string_view text, char separator) {
  if (text.find_first_of(std::string{separator, kQuote, '\r', '\n'}) == std::string_view::npos)
    return std::string(text);
  std::string out(1, kQuote);
  for (const char c : text) {
    if (c == kQuote) out.push_back(kQuote);
    out.push_back(c);
  }
  out.push_back(kQuote);
  return out;
}

void append_record(std::string& out, std::span<const std::string> fields, char separator) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out.push_back(separator);
    out += field_text(fields[i], separator);
  }
  out += "\r\n";
}

}  // namespace zam::inventory::csv
