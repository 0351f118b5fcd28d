// The tax set table in memory: rate texts, names, and the record layout of
// MORETAX.DAT over buffers.
#include "taxes/tax_table.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "taxes/moretax_file.hpp"

namespace zam::taxes {
namespace {

// Checks number conversion first and then the table that uses it. Rates are integers counting
// ten-thousandths, so ".06" is 600, and the text cases pin how they are rounded, clamped and
// printed back. The remaining tests work on one global table, reached by code through tax_set(n)
// or directly as TAX_SET_TABLE[n - 1]. Byte buffers are loaded into that table and encoded from
// it, with a hand-built record as the reference so that the decoder is not judged by its own
// encoder.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// The table outlives a test, so it is reset on both sides of each one. The suites written with
// plain TEST pass values only and leave it alone.
class TaxTable : public ::testing::Test {
 protected:
  void SetUp() override { reset_tax_table(); }
  void TearDown() override { reset_tax_table(); }
};

// Digits past the fourth decimal decide the rounding: ".00015" is 1.5 units and gives 2, ".00025"
// is 2.5 and also gives 2, while ".000050001" lies just above a half and gives 1. Reading stops at
// the first character that does not fit, so "1e2" is 1 and ".1.2" is .1. Text with no digits gives
// 0, and values out of range stop at kMax or kMin.
TEST(RateText, FromTextRoundsHalvesToEven) {
  struct Case {
    const char* text;
    std::int64_t value;
  };
  const Case cases[] = {
      {".06", 600},
      {".0625", 625},
      {"6", 60000},
      {"0.06", 600},
      {".01", 100},
      {".00", 0},
      {"0", 0},
      {"", 0},
      {"abc", 0},
      {".", 0},
      {"-", 0},
      {"  .05", 500},
      {"-.05", -500},
      {"+.1", 1000},
      {"-0", 0},
      {"1.5x", 15000},
      {"12.", 120000},
      {".1.2", 1000},
      {".06 ", 600},
      {"1e2", 10000},
      {".00005", 0},
      {".00015", 2},
      {".00025", 2},
      {".00035", 4},
      {".000050001", 1},
      {".00004999", 0},
      {"-.00015", -2},
      {"-.00025", -2},
      {"922337203685477.5807", kMax},
      {"9999999999999999999999", kMax},
      {"-922337203685477.5808", kMin},
      {"-99999999999999999999", kMin},
  };
  for (const auto& c : cases) EXPECT_EQ(rate_from_text(c.text), c.value) << '"' << c.text << '"';
}

TEST(RateText, TextOfARate) {
  struct Case {
    std::int64_t value;
    const char* text;
  };
  const Case cases[] = {
      {600, ".06"},
      {625, ".0625"},
      {0, "0"},
      {10000, "1"},
      {-600, "-.06"},
      {1, ".0001"},
      {15000, "1.5"},
      {-10000, "-1"},
      {60000, "6"},
      {100, ".01"},
      {123456, "12.3456"},
      {kMax, "922337203685477.5807"},
      {kMin, "-922337203685477.5808"},
  };
  // The round trip includes kMin, whose magnitude does not fit in a positive int64, so negating it
  // before printing would overflow.
  for (const auto& c : cases) {
    EXPECT_EQ(rate_text(c.value), c.text) << c.value;
    EXPECT_EQ(rate_from_text(c.text), c.value) << c.text;
  }
}

TEST_F(TaxTable, NamesAreCutOrPaddedAndTrimmedBack) {
  TAX_SET set{};
  // Fifteen characters go into a ten-byte field, which has no terminator; hence the explicit
  // length when it is read back.
  set_tax_set_name(set, "<Original>Extra");
  EXPECT_EQ(std::string(set.name.data(), 10), "<Original>");
  set_tax_set_name(set, "  CITY");
  EXPECT_EQ(std::string(set.name.data(), 10), "  CITY    ");
  EXPECT_EQ(tax_set_name(set), "  CITY");
  // The second argument drops leading blanks too; without it only the padding at the end goes.
  EXPECT_EQ(tax_set_name(set, true), "CITY");
  // A set never named holds NUL bytes, which read as blanks.
  EXPECT_EQ(tax_set_name(TAX_SET{}), "");
  EXPECT_EQ(tax_set_name(empty_tax_set()), "");
}

TEST_F(TaxTable, CodesOutOfRangeNeverTouchTheTable) {
  tax_set(1).rate[0] = 600;
  tax_set(96).rate[11] = 700;
  // Codes 0 and 97 still yield a set that can be written to, but it lies outside the table, and
  // what is written there must not show in a later lookup.
  tax_set(0).rate[0] = 1;
  tax_set(97).rate[0] = 2;
  EXPECT_EQ(tax_set(0).rate[0], 0);
  EXPECT_EQ(TAX_SET_TABLE[0].rate[0], 600);
  EXPECT_EQ(TAX_SET_TABLE[95].rate[11], 700);
}

TEST_F(TaxTable, SeedFirstSetFromTheSettingsMirror) {
  std::array<std::string, kRateCount> rates;
  for (int k = 0; k < kRateCount; ++k) rates[static_cast<std::size_t>(k)] = k < 10 ? ".01" : ".00";
  tax_set(2).rate[0] = 5;
  seed_first_set("<Original>", rates);
  EXPECT_EQ(tax_set_name(tax_set(1)), "<Original>");
  for (int k = 0; k < kRateCount; ++k)
    EXPECT_EQ(tax_set(1).rate[static_cast<std::size_t>(k)], k < 10 ? 100 : 0);
  EXPECT_EQ(tax_set(2).rate[0], 5);  // the other sets keep what they hold
}

// A record is 106 bytes, so 53 is half a record and rounds to 0, 159 is 1.5 and rounds to 2, and
// 265 is 2.5 and also rounds to 2. The count stops at 96 however long the input is.
TEST(MoretaxRecords, RecordCountRoundsToNearestHalvesToEven) {
  struct Case {
    std::int64_t length;
    int count;
  };
  const Case cases[] = {{0, 0},      {52, 0},     {53, 0},     {54, 1},      {106, 1},   {158, 1},
                        {159, 2},    {265, 2},    {266, 3},    {371, 4},     {1060, 10}, {10123, 96},
                        {10122, 95}, {10176, 96}, {10177, 96}, {1 << 20, 96}};
  for (const auto& c : cases) EXPECT_EQ(record_count_for_length(c.length), c.count) << c.length;
}

// A record built byte by byte, independent of the encoder.
std::vector<std::uint8_t> record(std::string_view name, std::int64_t first_rate) {
  // Ten name bytes and twelve rates of eight bytes make 106; the name's unused bytes and rates 2
  // to 12 stay zero.
  std::vector<std::uint8_t> bytes(106, 0);
  for (std::size_t i = 0; i < name.size() && i < 10; ++i) bytes[i] = static_cast<std::uint8_t>(name[i]);
  // Shifting the unsigned form gives the two's complement bytes of a negative rate, lowest byte
  // first.
  auto value = static_cast<std::uint64_t>(first_rate);
  for (int b = 0; b < 8; ++b)
    bytes[10 + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(value >> (8 * b));
  return bytes;
}

TEST_F(TaxTable, TenRecordFileReadsTenSetsAndEmptiesTheRest) {
  std::vector<std::uint8_t> file;
  for (int n = 1; n <= 10; ++n) {
    auto r = record("SET" + std::to_string(n), n == 3 ? -625 : 100 * n);
    file.insert(file.end(), r.begin(), r.end());
  }
  // The last byte of the last rate of set 10 (the high byte of rate 12).
  file[10 * 106 - 1] = 0x01;
  // Set 50 lies past the ten records, so this value must be gone after the load.
  tax_set(50).rate[0] = 99;
  load_tax_table_bytes(file);
  EXPECT_EQ(tax_set_name(tax_set(1)), "SET1");
  EXPECT_EQ(std::string(tax_set(1).name.data(), 10), "SET1      ");  // NULs read as blanks
  EXPECT_EQ(tax_set(2).rate[0], 200);
  EXPECT_EQ(tax_set(3).rate[0], -625);
  EXPECT_EQ(tax_set(10).rate[11], std::int64_t{1} << 56);
  for (int n = 11; n <= 96; ++n) {
    EXPECT_EQ(std::string(tax_set(n).name.data(), 10), "          ") << n;
    EXPECT_EQ(tax_set(n).rate, (std::array<std::int64_t, 12>{})) << n;
  }
}

// Size 105 would round up to one record by the count alone, yet less than one whole record must
// still empty the table. The 0x41 filler would show up as a name if any of it were read.
TEST_F(TaxTable, InputsShorterThanOneRecordEmptyEverySet) {
  for (std::size_t size : {0U, 1U, 53U, 105U}) {
    reset_tax_table();
    set_tax_set_name(tax_set(1), "KEEP");
    tax_set(1).rate[0] = 600;
    std::vector<std::uint8_t> file(size, 0x41);
    load_tax_table_bytes(file);
    for (int n = 1; n <= 96; ++n) {
      ASSERT_EQ(std::string(tax_set(n).name.data(), 10), "          ") << size << " set " << n;
      ASSERT_EQ(tax_set(n).rate[0], 0);
    }
  }
}

TEST_F(TaxTable, FinalPartialRecordReadsMissingBytesAsZero) {
  auto file = record("FIRST", 600);
  auto second = record("SECOND", 0x0102030405060708);
  // 1.5 records round up to 2: the second record is cut inside its first rate.
  file.insert(file.end(), second.begin(), second.begin() + 53);
  ASSERT_EQ(file.size(), 159U);
  load_tax_table_bytes(file);
  EXPECT_EQ(tax_set_name(tax_set(1)), "FIRST");
  EXPECT_EQ(tax_set_name(tax_set(2)), "SECOND");
  // Bytes 10..52 of the record hold rate 1 in full and rates 2..5 (43 bytes);
  // rate 6 gets its first 3 bytes only.
  EXPECT_EQ(tax_set(2).rate[0], 0x0102030405060708);
  // Rate 12 starts at byte 98 of the record, well past the cut at 53.
  EXPECT_EQ(tax_set(2).rate[11], 0);

  // A cut inside the name: the missing name bytes read as blanks.
  auto short_file = record("A", 1);
  auto cut = record("LONGNAME12", 1);
  short_file.resize(106 + 60, 0);  // 166 bytes: a rest of 60 > 53 rounds up
  // Only four name bytes are copied; the zeros after them read as blanks.
  std::copy(cut.begin(), cut.begin() + 4, short_file.begin() + 106);
  load_tax_table_bytes(short_file);
  EXPECT_EQ(std::string(tax_set(2).name.data(), 10), std::string("LONG") + "      ");
}

TEST_F(TaxTable, EncodingIsLittleEndianAndNeverSetNamesStayNul) {
  set_tax_set_name(tax_set(1), "<Original>");
  tax_set(1).rate[0] = 600;
  tax_set(1).rate[11] = -1;
  tax_set(96).rate[5] = 0x1122334455667788;
  const auto bytes = tax_table_bytes();
  ASSERT_EQ(bytes.size(), 10176U);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 10), "<Original>");
  EXPECT_EQ(bytes[10], 0x58);  // 600 = 0x0258
  EXPECT_EQ(bytes[11], 0x02);
  // Rate 12 follows eleven rates of eight bytes, hence 88; -1 has every bit set.
  for (int b = 0; b < 8; ++b) EXPECT_EQ(bytes[10 + 88 + static_cast<std::size_t>(b)], 0xFF);
  // Set 96 starts at 95 * 106 = 10070; the name and five rates put rate 6 at 10120, low byte
  // first.
  const std::size_t last = 95 * 106 + 10 + 5 * 8;
  EXPECT_EQ(bytes[last], 0x88);
  EXPECT_EQ(bytes[last + 7], 0x11);
  // Set 2 was never named: ten NUL bytes, not blanks.
  for (std::size_t c = 106; c < 116; ++c) EXPECT_EQ(bytes[c], 0);

  // Reading back gives the same table, NUL names as blanks.
  const TaxSetTable before = TAX_SET_TABLE;
  load_tax_table_bytes(bytes);
  for (std::size_t n = 0; n < 96; ++n) {
    EXPECT_EQ(TAX_SET_TABLE[n].rate, before[n].rate) << n;
    // Names are compared trimmed because the raw bytes differ: NULs before the load, blanks after
    // it.
    EXPECT_EQ(tax_set_name(TAX_SET_TABLE[n]), tax_set_name(before[n])) << n;
  }
  EXPECT_EQ(std::string(tax_set(2).name.data(), 10), "          ");
}

}  // namespace
}  // namespace zam::taxes
