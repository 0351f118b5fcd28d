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

// Reads every record of the text (separator 0: detect it). An empty last
// line is no record; an empty line elsewhere is a record of one empty field.
Table parse(std::string_view bytes, char separator = 0);

// One field as it is written: quoted when it holds the separator, a quote,
// CR or LF, with its quotes doubled.
std::string field_text(std::string_view text, char separator);
// A record: the fields joined by the separator, ended by CR LF.
void append_record(std::string& out, std::span<const std::string> fields, char separator);

}  // namespace zam::inventory::csv
