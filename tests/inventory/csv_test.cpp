// The RFC 4180 reader and writer: quoting, doubled quotes, line breaks inside
// quotes, the line ends and marks spreadsheets write, and records that cannot
// be read whole.
#include "inventory/csv.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace zam::inventory::csv {
namespace {

using Fields = std::vector<std::string>;

// Keeps only the field texts, so comparing the result says nothing about row, line or fault; tests
// that care about those check them on the records themselves.
std::vector<Fields> fields_of(const Table& table) {
  std::vector<Fields> out;
  for (const Record& r : table.records) out.push_back(r.fields);
  return out;
}

// One input with the records and separator it must give. A fault has no column here because each
// case is expected to read without one.
struct ParseCase {
  const char* name;
  std::string bytes;
  std::vector<Fields> records;
  char separator;
};

TEST(Csv, ReadsWhatRfc4180AndSpreadsheetsWrite) {
  const ParseCase cases[] = {
      {"crlf", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}, ','},
      {"lf and no last line end", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}, ','},
      {"lone cr", "a\rb\r", {{"a"}, {"b"}}, ','},
      {"doubled quotes", "\"say \"\"hi\"\"\",x\r\n", {{"say \"hi\"", "x"}}, ','},
      {"separator and line breaks inside quotes", "\"a,b\r\nc\nd\",e\r\n", {{"a,b\r\nc\nd", "e"}}, ','},
      {"empty fields", ",,\r\n\"\",x\r\n", {{"", "", ""}, {"", "x"}}, ','},
      {"empty line inside", "a\r\n\r\nb\r\n", {{"a"}, {""}, {"b"}}, ','},
      {"byte-order mark",
       "\xEF\xBB\xBF"
       "a;b\r\n",
       {{"a", "b"}},
       ';'},
      {"semicolon found in the header, comma in a field", "x;\"1,5\"\n", {{"x", "1,5"}}, ';'},
      {"excel's sep line", "sep=;\r\na;b,c\r\n", {{"a", "b,c"}}, ';'},
      {"a bare quote inside a field is text", "5\" nails,x\n", {{"5\" nails", "x"}}, ','},
      {"nothing", "", {}, ','},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.name);
    // No separator is passed, so parse has to settle it from the bytes. For "sep=;\r\na;b,c\r\n"
    // that gives ';', the sep line yields no record, and the comma stays inside "b,c".
    const Table table = parse(c.bytes);
    EXPECT_EQ(table.separator, c.separator);
    EXPECT_EQ(fields_of(table), c.records);
    for (const Record& r : table.records) EXPECT_EQ(r.fault, "");
  }
}

TEST(Csv, RowsAreRecordsAndLinesAreCountedThroughQuotedBreaks) {
  const Table table = parse("h\r\n\"one\r\ntwo\nthree\"\r\nlast\r\n");
  ASSERT_EQ(table.records.size(), 3u);
  EXPECT_EQ(table.records[1].row, 2);
  EXPECT_EQ(table.records[1].line, 2);
  EXPECT_EQ(table.records[2].row, 3);
  EXPECT_EQ(table.records[2].line, 5);
}

TEST(Csv, AQuoteNeverClosedOrTextAfterItIsAFaultOfItsRecord) {
  // The open quote takes in everything up to the end of the input, comma and line breaks included,
  // which leaves one field in the second record.
  Table table = parse("a,b\r\n\"open,x\r\nmore\r\n");
  ASSERT_EQ(table.records.size(), 2u);
  EXPECT_EQ(table.records[1].fault, "the quote opened on line 2 is never closed");
  EXPECT_EQ(table.records[1].fields, Fields({"open,x\r\nmore\r\n"}));

  // The stray text is joined to the quoted part, "ab" and "cd" giving "abcd", and the next record
  // reads without a fault.
  table = parse("\"ab\"cd,e\r\nf\r\n");
  ASSERT_EQ(table.records.size(), 2u);
  EXPECT_EQ(table.records[0].fault, "text after a closing quote");
  EXPECT_EQ(table.records[0].fields, Fields({"abcd", "e"}));
  EXPECT_EQ(table.records[1].fault, "");
}

TEST(Csv, WritesQuotesOnlyWhereNeeded) {
  EXPECT_EQ(field_text("plain text", ','), "plain text");
  EXPECT_EQ(field_text("a,b", ','), "\"a,b\"");
  EXPECT_EQ(field_text("a,b", ';'), "a,b");
  EXPECT_EQ(field_text("a;b", ';'), "\"a;b\"");
  EXPECT_EQ(field_text("5\" long", ','), "\"5\"\" long\"");
  EXPECT_EQ(field_text("two\nlines", ','), "\"two\nlines\"");
  std::string out;
  // An empty field is written as nothing at all, not as a pair of quotes.
  append_record(out, Fields{"1", "", "x,y"}, ',');
  EXPECT_EQ(out, "1,,\"x,y\"\r\n");
}

// Whatever the fields hold, writing them and reading them back gives them
// again, with either separator.
TEST(Csv, WhatIsWrittenReadsBackTheSame) {
  // The fixed seed gives the same inputs on every run, so a failure can be repeated.
  std::mt19937 random(24);
  // The last two bytes form one UTF-8 letter but are drawn singly, so fields may hold broken UTF-8
  // that must still come back byte for byte.
  const std::string alphabet = "ab ,;\"\r\n'=\xC3\xA9";
  for (const char separator : {',', ';'}) {
    for (int round = 0; round < 200; ++round) {
      std::vector<Fields> records;
      std::string text;
      const int rows = 1 + static_cast<int>(random() % 4);
      for (int r = 0; r < rows; ++r) {
        // Two to four fields, each of zero to five bytes.
        Fields fields(2 + random() % 3);
        for (std::string& f : fields) {
          const int length = static_cast<int>(random() % 6);
          for (int i = 0; i < length; ++i) f.push_back(alphabet[random() % alphabet.size()]);
        }
        append_record(text, fields, separator);
        records.push_back(fields);
      }
      const Table table = parse(text, separator);
      ASSERT_EQ(fields_of(table), records) << text;
    }
  }
}

}  // namespace
}  // namespace zam::inventory::csv
