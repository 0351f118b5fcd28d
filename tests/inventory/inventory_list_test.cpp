/*
 * Checks the in-memory inventory list and its trip to and from INVNTORY.DAT: record bytes,
 * inserting and deleting lines, price rounding, and loads and saves that meet short, oversized,
 * missing, unreadable or unwritable files. The list is one global table with lines numbered from
 * 1, so tests that use it start from reset_inventory(), called directly or by the fixture's SetUp.
 * File tests build expected bytes with record() and compare them with the file in the scratch
 * directory. A failed load leaves a status that later saves return; a successful load or a reset
 * clears it.
 */
#include "inventory/inventory_list.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fileservices/file_services.hpp"
#include "inventory/inventory_file.hpp"
#include "inventory_data_fixture.hpp"

namespace zam::inventory {
namespace {

using data_testing::InventoryDataTest;

// Prices are whole cents and the markup is a fraction, so 1000 with 0.5f means 10.00 marked up by
// half. The text goes through set_item_description_text, which pads it with blanks to 30
// characters.
INVENTORY_ITEM make_item(const std::string& text, std::int32_t wholesale, float markup, std::int32_t retail,
                         std::int16_t category) {
  INVENTORY_ITEM item;
  set_item_description_text(item, text);
  item.WHOLESALE = wholesale;
  item.MARKUP = markup;
  item.RETAIL = retail;
  item.CATEGORY = category;
  return item;
}

// Pins the file format byte by byte: 30 for the description, 4 each for wholesale, markup and
// retail, and 2 for the category, 44 in total. A change here would make existing lists unreadable.
TEST(InventoryItem, RecordImageIsFortyFourLittleEndianBytes) {
  const INVENTORY_ITEM item = make_item("WIDGET \x82", 1000, 0.5f, -1500, 10);
  const ItemImage image = encode_item(item);
  std::string expected = "WIDGET \x82";
  expected.resize(30, ' ');
  expected += std::string("\xE8\x03\x00\x00", 4);  // 1000
  expected += std::string("\x00\x00\x00\x3F", 4);  // 0.5f
  // Negative numbers are stored in two's complement: -1500 is 0xFFFFFA24, written low byte first.
  expected += std::string("\x24\xFA\xFF\xFF", 4);  // -1500
  expected += std::string("\x0A\x00", 2);          // 10
  ASSERT_EQ(image.size(), 44u);
  EXPECT_EQ(std::string(image.begin(), image.end()), expected);

  const INVENTORY_ITEM back = decode_item(image);
  EXPECT_EQ(item_description_text(back), item_description_text(item));
  EXPECT_EQ(back.WHOLESALE, 1000);
  EXPECT_EQ(back.MARKUP, 0.5f);
  EXPECT_EQ(back.RETAIL, -1500);
  EXPECT_EQ(back.CATEGORY, 10);
}

TEST(InventoryItem, FreshRecordAndDescriptionText) {
  const INVENTORY_ITEM fresh;
  EXPECT_EQ(item_description_text(fresh), std::string(30, ' '));
  EXPECT_TRUE(is_blank_line(fresh));
  EXPECT_EQ(fresh.WHOLESALE, 0);
  EXPECT_EQ(fresh.MARKUP, 0.0f);

  INVENTORY_ITEM item;
  // Text over 30 characters is cut, not refused. Leading blanks count as part of the description;
  // trailing ones cannot be told from the padding.
  set_item_description_text(item, std::string(40, 'X'));
  EXPECT_EQ(item_description_text(item), std::string(30, 'X'));
  set_item_description_text(item, "  NUT  ");
  EXPECT_EQ(description_without_trailing_blanks(item), "  NUT");
  EXPECT_FALSE(is_blank_line(item));
}

TEST(InventoryList, InsertAndDeleteAtTheEnds) {
  reset_inventory();
  // Each line carries its own number in both text and price, so a shift that moved one without the
  // other would show.
  for (int n = 1; n <= kInventoryCapacity; ++n) {
    set_item_description_text(inventory_item(n), "ITEM " + std::to_string(n));
    inventory_item(n).WHOLESALE = n;
  }
  INSERT_ITEM(1);
  EXPECT_TRUE(is_blank_line(inventory_item(1)));
  EXPECT_EQ(inventory_item(1).WHOLESALE, 0);
  EXPECT_EQ(description_without_trailing_blanks(inventory_item(2)), "ITEM 1");
  EXPECT_EQ(description_without_trailing_blanks(inventory_item(735)), "ITEM 734");  // 735 is lost

  DELETE_ITEM(1);
  EXPECT_EQ(description_without_trailing_blanks(inventory_item(1)), "ITEM 1");
  EXPECT_EQ(description_without_trailing_blanks(inventory_item(734)), "ITEM 734");
  EXPECT_TRUE(is_blank_line(inventory_item(735)));

  DELETE_ITEM(734);
  EXPECT_TRUE(is_blank_line(inventory_item(734)));
  EXPECT_EQ(description_without_trailing_blanks(inventory_item(733)), "ITEM 733");
  DELETE_ITEM(735);  // only clears the last line
  EXPECT_EQ(last_described_line(), 733);

  // An insert on the last line has nothing below it to push down; it blanks 735 and leaves the
  // lines above alone.
  INSERT_ITEM(735);
  EXPECT_TRUE(is_blank_line(inventory_item(735)));
  EXPECT_EQ(inventory_item(733).WHOLESALE, 733);
  // Lines outside 1..735 change nothing.
  INSERT_ITEM(0);
  DELETE_ITEM(736);
  EXPECT_EQ(description_without_trailing_blanks(inventory_item(1)), "ITEM 1");
  EXPECT_EQ(last_described_line(), 733);
}

// RETAIL_PRICE takes cents and returns an unrounded amount in whole currency units: 99 cents at
// 0.33 gives 0.99 * 1.33 = 1.3167. The rounding to 132 cents happens later, in cents_from_amount.
TEST(InventoryPrices, RetailThroughTheEditPicture) {
  EXPECT_EQ(cents_from_amount(RETAIL_PRICE(1000, 0.50f)), 1500);
  EXPECT_NEAR(RETAIL_PRICE(99, 0.33f), 1.3167, 1e-6);
  EXPECT_EQ(cents_from_amount(RETAIL_PRICE(99, 0.33f)), 132);
  EXPECT_EQ(cents_from_amount(RETAIL_PRICE(0, 5.0f)), 0);
  EXPECT_EQ(cents_from_amount(99999.994), 9999999);
  // The next two cases round away from zero: 0.005 becomes 1 cent and -12.345 becomes -1235, not
  // -1234.
  EXPECT_EQ(cents_from_amount(0.005), 1);
  EXPECT_EQ(cents_from_amount(-12.345), -1235);
  EXPECT_EQ(cents_from_amount(123456.78), 12345678);  // the overflow form still reads as its digits
  // An amount too large for 32 bits stops at the largest value instead of wrapping round.
  EXPECT_EQ(cents_from_amount(1e12), 2147483647);
  // Markups are rounded to two decimals and must equal the nearest float exactly, hence the
  // comparison without a tolerance.
  EXPECT_EQ(markup_from_value(0.333), 0.33f);
  EXPECT_EQ(markup_from_value(0.5), 0.5f);
  EXPECT_EQ(markup_from_value(9.994), 9.99f);
  EXPECT_EQ(markup_from_value(-0.25), -0.25f);
}

// ---- INVNTORY.DAT ------------------------------------------------------------

std::string record(const std::string& text, std::int32_t wholesale, float markup, std::int32_t retail,
                   std::int16_t category) {
  const ItemImage image = encode_item(make_item(text, wholesale, markup, retail, category));
  return std::string(image.begin(), image.end());
}

TEST_F(InventoryDataTest, SavesUpToTheLastDescribedLine) {
  describe(20, "HAMMER");
  inventory_item(20).WHOLESALE = 1250;
  inventory_item(25).WHOLESALE = 99;  // priced but blank: not saved
  ASSERT_EQ(SAVE_INVENTORY(), 0);
  const std::string bytes = read_file("INVNTORY.DAT");
  ASSERT_EQ(bytes.size(), 880u);
  for (int n = 0; n < 19; ++n)
    EXPECT_EQ(bytes.substr(static_cast<std::size_t>(n) * 44, 44), record("", 0, 0, 0, 0));
  EXPECT_EQ(bytes.substr(19 * 44), record("HAMMER", 1250, 0, 0, 0));

  // Clears the list so that the values checked below can come from the file alone.
  reset_inventory();
  ASSERT_EQ(LOAD_INVENTORY(), 0);
  EXPECT_EQ(description(20), "HAMMER");
  EXPECT_EQ(inventory_item(20).WHOLESALE, 1250);
  EXPECT_EQ(inventory_item(25).WHOLESALE, 0);
  EXPECT_EQ(last_described_line(), 20);
}

TEST_F(InventoryDataTest, EmptyListDeletesTheFile) {
  write_file("INVNTORY.DAT", record("OLD", 1, 0, 1, 1));
  inventory_item(3).RETAIL = 500;  // numbers alone do not make a line
  ASSERT_EQ(SAVE_INVENTORY(), 0);
  EXPECT_FALSE(exists("INVNTORY.DAT"));
  EXPECT_EQ(SAVE_INVENTORY(), 0);  // nothing to delete is no failure
  // Puts a line in memory again, so the load has to clear it even though there is no file to read.
  describe(1, "X");
  ASSERT_EQ(LOAD_INVENTORY(), 0);
  EXPECT_EQ(last_described_line(), 0);
}

// The second record is cut at 32 bytes: its 30 description bytes and the low two bytes of the
// wholesale price. Since 300 fits in those two bytes, it survives whole, and the fields after it
// stay zero.
TEST_F(InventoryDataTest, LoadsPartialAndOversizedFiles) {
  // A partial last record fills only the front of its record.
  const std::string partial = record("BOLT", 10, 1.5f, 25, 2) + record("NUT", 300, 0, 0, 0).substr(0, 32);
  write_file("INVNTORY.DAT", partial);
  describe(700, "LEFT FROM BEFORE");
  ASSERT_EQ(LOAD_INVENTORY(), 0);
  EXPECT_EQ(description(1), "BOLT");
  EXPECT_EQ(inventory_item(1).MARKUP, 1.5f);
  EXPECT_EQ(inventory_item(1).CATEGORY, 2);
  EXPECT_EQ(description(2), "NUT");
  EXPECT_EQ(inventory_item(2).WHOLESALE, 300 & 0xFFFF);  // two of its four bytes were there
  EXPECT_EQ(inventory_item(2).MARKUP, 0.0f);
  EXPECT_TRUE(is_blank_line(inventory_item(700)));

  // Over 32,340 bytes: the first 735 records are read, the rest is dropped.
  std::string big;
  // 740 records make 32,560 bytes, five records more than the 735 * 44 = 32,340 that the list can
  // hold.
  for (int n = 1; n <= 740; ++n) big += record("R" + std::to_string(n), n, 0, 0, 0);
  write_file("INVNTORY.DAT", big);
  ASSERT_EQ(LOAD_INVENTORY(), 0);
  EXPECT_EQ(description(735), "R735");
  EXPECT_EQ(inventory_item(735).WHOLESALE, 735);
  ASSERT_EQ(SAVE_INVENTORY(), 0);
  EXPECT_EQ(read_file("INVNTORY.DAT"), big.substr(0, 32340));
}

TEST_F(InventoryDataTest, MissingFileGivesAnEmptyList) {
  describe(5, "STALE");
  EXPECT_EQ(LOAD_INVENTORY(), 0);
  EXPECT_EQ(last_described_line(), 0);
}

TEST_F(InventoryDataTest, ReadOnlyFileLoadsButIsNotReplaced) {
  write_file("INVNTORY.DAT", record("KEPT", 1, 0, 1, 1));
  // Renaming a new file over this one would need write permission on the directory, not on the
  // file, so the file's own mode has to be respected for the save to be refused.
  ASSERT_EQ(::chmod((dir_ / "INVNTORY.DAT").c_str(), 0444), 0);
  ASSERT_EQ(LOAD_INVENTORY(), 0);
  EXPECT_EQ(description(1), "KEPT");
  describe(2, "ADDED");
  EXPECT_EQ(SAVE_INVENTORY(), files::kAccessDenied);  // as a DOS create of a read-only file
  EXPECT_EQ(read_file("INVNTORY.DAT"), record("KEPT", 1, 0, 1, 1));
}

// An INVNTORY.DAT that is there but cannot be read: the list starts empty as
// for a missing file, but saving it would lose the file's records, so nothing
// is written or deleted and the save reports the load's status.
struct UnreadableCase {
  // Becomes the last part of the test's name, so it may hold only letters and digits.
  const char* name;
  // Creates the unreadable entry at the given path, which does not exist yet when the test calls
  // it.
  void (*make)(const std::filesystem::path& file);
};

class UnreadableFileTest : public InventoryDataTest, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_F(InventoryDataTest, AFreshListForgetsAFailedLoad) {
  std::filesystem::create_directory(dir_ / "INVNTORY.DAT");
  ASSERT_NE(LOAD_INVENTORY(), 0);
  ASSERT_NE(inventory_load_failure(), 0);
  reset_inventory();
  EXPECT_EQ(inventory_load_failure(), 0);
}

TEST_P(UnreadableFileTest, ListStartsEmptyAndTheSaveLeavesTheFile) {
  const std::filesystem::path file = dir_ / "INVNTORY.DAT";
  GetParam().make(file);
  describe(7, "FROM BEFORE");
  const int status = LOAD_INVENTORY();
  EXPECT_NE(status, 0);
  // A missing file is an ordinary empty list, so a failure must not be reported as one.
  EXPECT_NE(status, files::kFileNotFound);
  EXPECT_EQ(inventory_load_failure(), status);
  EXPECT_EQ(last_described_line(), 0);

  // symlink_status looks at the entry itself without following it; a link that points to itself
  // could not be examined otherwise. Comparing the type shows that the entry was neither deleted
  // nor replaced by a regular file.
  const auto unchanged = [&] {
    std::error_code error;
    return std::filesystem::symlink_status(file, error).type();
  };
  const std::filesystem::file_type type = unchanged();
  EXPECT_EQ(SAVE_INVENTORY(), status);  // an empty list: not deleted
  EXPECT_EQ(unchanged(), type);
  describe(1, "TYPED THIS RUN");
  EXPECT_EQ(SAVE_INVENTORY(), status);  // a new list: not written over it
  EXPECT_EQ(unchanged(), type);
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_)) ++entries;
  EXPECT_EQ(entries, 1u);

  // Once the file is gone, a load finds no list and the save creates one.
  std::filesystem::remove_all(file);
  // This successful load is what allows saving again: it resets the failure status that blocked
  // the two saves above.
  ASSERT_EQ(LOAD_INVENTORY(), 0);
  EXPECT_EQ(inventory_load_failure(), 0);
  describe(1, "NEW");
  ASSERT_EQ(SAVE_INVENTORY(), 0);
  EXPECT_EQ(read_file("INVNTORY.DAT"), record("NEW", 0, 0, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableFileTest,
    ::testing::Values(
        UnreadableCase{"Directory",
                       [](const std::filesystem::path& f) { std::filesystem::create_directory(f); }},
        UnreadableCase{"LinkLoop",
                       [](const std::filesystem::path& f) { std::filesystem::create_symlink(f, f); }},
        // Reading the start of this process's memory image fails with an I/O error.
        UnreadableCase{
            "InputOutputError",
            [](const std::filesystem::path& f) { std::filesystem::create_symlink("/proc/self/mem", f); }},
        // No read bit for anyone: unreadable for the superuser as well.
        UnreadableCase{"NoReadPermission",
                       [](const std::filesystem::path& f) {
                         // The content has the length of one full record, so the permissions and
                         // not the size make the load fail. The temporary stream closes at the end
                         // of this statement, before the mode changes.
                         std::ofstream(f, std::ios::binary) << std::string(44, 'X');
                         std::filesystem::permissions(f, std::filesystem::perms::owner_write);
                       }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InventoryDataTest, FailedSaveKeepsTheOldFile) {
  const std::string old = record("OLD ITEM", 1, 0, 1, 1);
  write_file("INVNTORY.DAT", old);
  describe(20, "NEW ITEM");
  // A disk that takes only 100 bytes of a file: the 880-byte list cannot be
  // written, the save says so, and the old list is still there whole.
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Writing past the size limit raises SIGXFSZ, which would end the test process; when it is
  // ignored, the write fails with an error that the save can report.
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Lowers the soft limit and keeps the hard one, so that an ordinary user can raise it again
  // afterwards.
  small.rlim_cur = 100;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const int status = SAVE_INVENTORY();
  ::setrlimit(RLIMIT_FSIZE, &saved);
  // The limit and the handler belong to the whole process, so both are put back before any check
  // can fail and print.
  std::signal(SIGXFSZ, old_handler);
  EXPECT_NE(status, 0);
  EXPECT_EQ(read_file("INVNTORY.DAT"), old);
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_)) ++files;
  EXPECT_EQ(files, 1u);  // no temporary file left behind
}

// Index 9 is the tenth line, so the image has 10 * 44 = 440 bytes. A list without descriptions
// encodes to no bytes at all, the case in which a save deletes the file.
TEST(InventoryFileImage, EncodeDecodeRoundTrip) {
  InventoryList list;
  set_item_description_text(list[0], "A");
  set_item_description_text(list[9], "J");
  list[9].MARKUP = 2.25f;
  const std::vector<std::uint8_t> bytes = encode_inventory_file(list);
  ASSERT_EQ(bytes.size(), 440u);
  InventoryList back;
  decode_inventory_file(bytes, back);
  EXPECT_EQ(encode_inventory_file(back), bytes);
  EXPECT_EQ(back[9].MARKUP, 2.25f);
  EXPECT_TRUE(encode_inventory_file(InventoryList{}).empty());
}

}  // namespace
}  // namespace zam::inventory
