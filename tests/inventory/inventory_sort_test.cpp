#include "inventory/inventory_sort.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "inventory/inventory_list.hpp"

namespace zam::inventory {
namespace {

// Records of two bytes: a key byte and a tag that shows where a record went.
std::string sorted_pairs(std::string records, int first_key, int last_key) {
  auto* bytes = reinterpret_cast<std::uint8_t*>(records.data());
  SORT_RECORDS(bytes, 2, first_key, last_key, static_cast<int>(records.size() / 2));
  return records;
}

TEST(SortRecords, EqualKeysEndInTheOrderOfTheSteps) {
  // Worked through by hand: the median of three moves A2 to the front and the
  // partition leaves it there, so the equal keys do not keep their order.
  EXPECT_EQ(sorted_pairs("B1A1B2A2", 1, 1), "A2A1B1B2");
  EXPECT_EQ(sorted_pairs("C1B1A1", 1, 1), "A1B1C1");
  EXPECT_EQ(sorted_pairs("A1A2", 1, 1), "A1A2");
  // Whole records move, and the key range decides (here the second byte).
  EXPECT_EQ(sorted_pairs("a3b1c2", 2, 2), "b1c2a3");
  // Bytes compare unsigned: 0xE9 after 'z', blank before letters, capitals first.
  EXPECT_EQ(sorted_pairs("\xE9"
                         "1z2 3Z4",
                         1, 1),
            " 3Z4z2\xE9"
            "1");
}

TEST(SortRecords, SortsLargeInputsCompletely) {
  std::mt19937 random(7);
  for (int size : {0, 1, 2, 3, 10, 100, 735, 2000}) {
    // Few distinct keys, so that runs of equal keys are common.
    std::vector<std::uint8_t> records(static_cast<std::size_t>(size) * 4);
    for (std::size_t i = 0; i < records.size(); ++i) records[i] = static_cast<std::uint8_t>(random() % 5);
    std::vector<std::uint32_t> before;
    for (int r = 0; r < size; ++r) {
      std::uint32_t v = 0;
      for (int b = 0; b < 4; ++b)
        v = (v << 8) | records[static_cast<std::size_t>(r) * 4 + static_cast<std::size_t>(b)];
      before.push_back(v);
    }
    SORT_RECORDS(records.data(), 4, 1, 3, size);
    std::vector<std::uint32_t> after;
    for (int r = 0; r < size; ++r) {
      std::uint32_t v = 0;
      for (int b = 0; b < 4; ++b)
        v = (v << 8) | records[static_cast<std::size_t>(r) * 4 + static_cast<std::size_t>(b)];
      after.push_back(v);
    }
    EXPECT_TRUE(std::is_sorted(after.begin(), after.end(), [](std::uint32_t a, std::uint32_t b) {
      return (a >> 8) < (b >> 8);
    })) << size;
    std::sort(before.begin(), before.end());
    std::vector<std::uint32_t> after_sorted = after;
    std::sort(after_sorted.begin(), after_sorted.end());
    EXPECT_EQ(after_sorted, before) << "records lost or changed, size " << size;
  }
}

TEST(SortRecords, RefusesBadArguments) {
  std::string records = "B1A1";
  auto* bytes = reinterpret_cast<std::uint8_t*>(records.data());
  SORT_RECORDS(bytes, 2, 0, 1, 2);
  SORT_RECORDS(bytes, 2, 2, 1, 2);
  SORT_RECORDS(bytes, 2, 1, 3, 2);
  SORT_RECORDS(bytes, 0, 1, 1, 2);
  SORT_RECORDS(nullptr, 2, 1, 1, 2);
  EXPECT_EQ(records, "B1A1");
}

class SortInventory : public ::testing::Test {
 protected:
  void SetUp() override { reset_inventory(); }
  static void describe(int n, const std::string& text) { set_item_description_text(inventory_item(n), text); }
  static std::string description(int n) { return description_without_trailing_blanks(inventory_item(n)); }
};

TEST_F(SortInventory, DescribedLinesComeFirstInOrder) {
  describe(2, "WRENCH");
  inventory_item(2).WHOLESALE = 200;
  describe(5, "ANVIL");
  inventory_item(5).WHOLESALE = 500;
  inventory_item(5).CATEGORY = 3;
  describe(9, "HAMMER");
  inventory_item(9).WHOLESALE = 900;
  SORT_INVENTORY();
  EXPECT_EQ(description(1), "ANVIL");
  EXPECT_EQ(inventory_item(1).WHOLESALE, 500);
  EXPECT_EQ(inventory_item(1).CATEGORY, 3);
  EXPECT_EQ(description(2), "HAMMER");
  EXPECT_EQ(inventory_item(2).WHOLESALE, 900);
  EXPECT_EQ(description(3), "WRENCH");
  EXPECT_EQ(inventory_item(3).WHOLESALE, 200);
  for (int n = 4; n <= kInventoryCapacity; ++n) {
    ASSERT_TRUE(is_blank_line(inventory_item(n))) << n;
    ASSERT_EQ(item_description_text(inventory_item(n)), std::string(30, ' ')) << n;
  }
  EXPECT_EQ(last_described_line(), 3);
}

TEST_F(SortInventory, CapitalsSmallLettersAndHighCharacters) {
  describe(1,
           "\x82"
           "clair");  // an accented letter: after the blank lines
  describe(2, "apple");
  describe(3, "Zebra");
  describe(4, " leading blank");
  describe(5, "~tilde");
  SORT_INVENTORY();
  EXPECT_EQ(description(1), " leading blank");
  EXPECT_EQ(description(2), "Zebra");
  EXPECT_EQ(description(3), "apple");
  EXPECT_EQ(description(4), "~tilde");
  for (int n = 5; n < kInventoryCapacity; ++n) ASSERT_TRUE(is_blank_line(inventory_item(n))) << n;
  EXPECT_EQ(description(735),
            "\x82"
            "clair");
}

// The character 127 stands for a blank line while the list is sorted, and
// afterwards every description that is that one character becomes blank, a
// description typed as it included; one that only begins with it stays.
TEST_F(SortInventory, TheSingleCharacter127EndsAsABlankLine) {
  describe(1, "\x7F");
  inventory_item(1).WHOLESALE = 127;
  describe(2, "B");
  describe(3,
           "\x7F"
           "x");
  SORT_INVENTORY();
  EXPECT_EQ(description(1), "B");
  int priced = 0, kept = 0;
  for (int n = 2; n <= kInventoryCapacity; ++n) {
    if (inventory_item(n).WHOLESALE == 127) {
      ++priced;
      EXPECT_EQ(item_description_text(inventory_item(n)), std::string(30, ' ')) << n;
    }
    if (description(n) ==
        "\x7F"
        "x")
      ++kept;
  }
  EXPECT_EQ(priced, 1);  // its prices are not touched
  EXPECT_EQ(kept, 1);
  EXPECT_EQ(description(735),
            "\x7F"
            "x");
}

TEST_F(SortInventory, TheThirtiethCharacterDecides) {
  const std::string same(29, 'M');
  describe(1, same + "Z");
  describe(2, same + "A");
  describe(3, same + "Q");
  SORT_INVENTORY();
  EXPECT_EQ(description(1), same + "A");
  EXPECT_EQ(description(2), same + "Q");
  EXPECT_EQ(description(3), same + "Z");
}

TEST_F(SortInventory, BlankLinesKeepTheirNumbers) {
  describe(1, "B");
  inventory_item(3).WHOLESALE = 77;  // a priced blank line moves among the blank lines
  describe(4, "A");
  SORT_INVENTORY();
  EXPECT_EQ(description(1), "A");
  EXPECT_EQ(description(2), "B");
  int found = 0;
  for (int n = 3; n <= kInventoryCapacity; ++n) {
    EXPECT_TRUE(is_blank_line(inventory_item(n)));
    if (inventory_item(n).WHOLESALE == 77) ++found;
  }
  EXPECT_EQ(found, 1);
}

}  // namespace
}  // namespace zam::inventory
