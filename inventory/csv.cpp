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
  if (bytes.size() > 5 && bytes[5] != '\r' && bytes[5] != '\n') return 0;
  separator = bytes[4];
  std::size_t length = 5;
  if (length < bytes.size() && bytes[length] == '\r') ++length;
  if (length < bytes.size() && bytes[length] == '\n') ++length;
  return length;
}

// Reads one record from bytes at i, counting the lines it spans.
class RecordReader {
 public:
  RecordReader(std::string_view bytes, char separator, int& line)
      : bytes_(bytes), separator_(separator), line_(line) {}

  Record read(std::size_t& i, int row) {
    Record record;
    record.row = row;
    record.line = line_;
    for (;;) {
      std::string field;
      if (i < bytes_.size() && bytes_[i] == kQuote) {
        if (!read_quoted(i, field)) {
          record.fault = "the quote opened on line " + std::to_string(record.line) + " is never closed";
          record.fields.push_back(std::move(field));
          return record;
        }
        const std::size_t start = i;
        skip_to_field_end(i);
        if (i > start) {
          if (record.fault.empty()) record.fault = "text after a closing quote";
          field.append(bytes_.substr(start, i - start));
        }
      } else {
        const std::size_t start = i;
        skip_to_field_end(i);
        field.assign(bytes_.substr(start, i - start));
      }
      record.fields.push_back(std::move(field));
      if (i < bytes_.size() && bytes_[i] == separator_) {
        ++i;
        continue;
      }
      break;
    }
    if (i < bytes_.size() && bytes_[i] == '\r') ++i;
    if (i < bytes_.size() && bytes_[i] == '\n') ++i;
    ++line_;
    return record;
  }

 private:
  void skip_to_field_end(std::size_t& i) const {
    while (i < bytes_.size() && bytes_[i] != separator_ && !line_end(bytes_[i])) ++i;
  }

  // A quoted field from its opening quote at i; false when it is never closed.
  bool read_quoted(std::size_t& i, std::string& field) {
    ++i;
    while (i < bytes_.size()) {
      const char c = bytes_[i];
      if (c == kQuote) {
        if (i + 1 < bytes_.size() && bytes_[i + 1] == kQuote) {
          field.push_back(kQuote);
          i += 2;
          continue;
        }
        ++i;
        return true;
      }
      // A line break inside the field: CR LF, LF or CR counts one line.
      if (c == '\n' || (c == '\r' && (i + 1 >= bytes_.size() || bytes_[i + 1] != '\n'))) ++line_;
      field.push_back(c);
      ++i;
    }
    return false;
  }

  std::string_view bytes_;
  char separator_;
  int& line_;
};

}  // namespace

char detect_separator(std::string_view bytes) {
  bool bom = false;
  bytes = without_byte_order_mark(bytes, bom);
  char named = 0;
  if (separator_line(bytes, named) > 0) return named;
  bool quoted = false;
  for (const char c : bytes) {
    if (c == kQuote) quoted = !quoted;
    if (quoted) continue;
    if (c == ',' || c == ';') return c;
    if (line_end(c)) break;
  }
  return ',';
}

Table parse(std::string_view bytes, char separator) {
  Table table;
  bytes = without_byte_order_mark(bytes, table.byte_order_mark);
  int line = 1;
  char named = 0;
  if (const std::size_t skip = separator_line(bytes, named); skip > 0) {
    bytes.remove_prefix(skip);
    ++line;
    if (separator == 0) separator = named;
  }
  table.separator = separator != 0 ? separator : detect_separator(bytes);
  RecordReader reader(bytes, table.separator, line);
  std::size_t i = 0;
  int row = 0;
  while (i < bytes.size()) {
    table.records.push_back(reader.read(i, ++row));
    if (!table.records.back().fault.empty() && i >= bytes.size()) break;
  }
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
