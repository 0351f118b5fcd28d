// CSV as RFC 4180 has it, read and written by hand: fields separated by a
// comma (or a semicolon, for spreadsheets whose locale writes decimal
// commas), records ended by CR LF; a field that holds the separator, a quote
// or a line break is quoted, and a quote inside it is doubled. The reader
// also takes what spreadsheets save: a UTF-8 byte-order mark, LF or CR line
// ends, Excel's "sep=;" first line, line breaks inside quoted fields.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zam::inventory::csv {

inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

struct Record {
  std::vector<std::string> fields;
  int row = 0;   // 1 for the first record, as a spreadsheet numbers its rows
  int line = 0;  // the line of the file it starts on
  // Why the record could not be read as it stands ("" when it could): a
  // quote that is never closed (the record then runs to the end of the
  // file), or text after a closing quote (taken as it is).
  std::string fault;
};

struct Table {
  char separator = ',';
  bool byte_order_mark = false;
  std::vector<Record> records;
};

// The separator a file uses: the one Excel's "sep=X" line names, else the
// first comma or semicolon of the first record outside quotes; a comma when
// there is none.
char detect_separator(std::string_view bytes);

// The records of a text one at a time, so that a reader keeps only what it
// needs of a large file. An empty last line is no record; an empty line
// elsewhere is a record of one empty field.
class Reader {
 public:
  // separator 0: detected as detect_separator() does.
  explicit Reader(std::string_view bytes, char separator = 0);
  char separator() const { return separator_; }
  bool byte_order_mark() const { return byte_order_mark_; }
  // The next record into record; false when there is none left.
  bool next(Record& record);

 private:
  void skip_to_field_end();
  bool read_quoted(std::string& field);

  std::string_view bytes_;
  std::size_t at_ = 0;
  char separator_ = ',';
  bool byte_order_mark_ = false;
  int line_ = 1;
  int row_ = 0;
};

// Every record of the text at once.
Table parse(std::string_view bytes, char separator = 0);

// One field as it is written: quoted when it holds the separator, a quote,
// CR or LF, with its quotes doubled.
std::string field_text(std::string_view text, char separator);
// A record: the fields joined by the separator, ended by CR LF.
void append_record(std::string& out, std::span<const std::string> fields, char separator);

}  // namespace zam::inventory::csv
