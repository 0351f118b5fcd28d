/*
 * Compares the printed inventory list byte for byte with text built here from header() and fixed
 * item lines. The tests fill the global list, choose a printer type, which sets the codes for
 * normal print and page eject, call PRINT_INVENTORY and read back the file that stands in for
 * LPT1. They also cover page breaks, stopping with Esc, a printer that cannot be written, and
 * amounts too wide for their column. Printer codes must be chosen before printing, since the
 * header and the ejects are made from them.
 */
#include "inventory/inventory_print.hpp"

#include <gtest/gtest.h>

#include <string>

#include "inventory/inventory_list.hpp"
#include "inventory_data_fixture.hpp"
#include "platform/keys.hpp"
#include "printing/printer_codes.hpp"

namespace zam::inventory {
namespace {

using data_testing::InventoryDataTest;

// The pieces add up to 77 columns, the width of the rule of equal signs and of an item line, so
// each heading ends above the last digit of its column.
const std::string kHeadings = std::string(13, ' ') + "DESCRIPTIONS" + std::string(14, ' ') + "WHOLESALE" +
                              std::string(5, ' ') + "MKUP" + std::string(7, ' ') + "RETAIL" +
                              std::string(4, ' ') + "CAT";

// The printer code stands in front of the title on the same line, so the header has five line ends
// whatever the code. The line count in the page test relies on that.
std::string header(const std::string& normal_code) {
  return normal_code + std::string(32, ' ') + "INVENTORY LIST\r\n\r\n" + kHeadings + "\r\n" +
         std::string(77, '=') + "\r\n\r\n";
}

// Blank lines above the last described one are printed too, with hyphens filling the 30
// description columns.
const std::string kBlankLine1 =
    "1   : ------------------------------  $     0.00     0.00%  $     0.00      0\r\n";
const std::string kBlankLine2 =
    "2   : ------------------------------  $     0.00     0.00%  $     0.00      0\r\n";
const std::string kHammerLine3 =
    "3   : HAMMER------------------------  $    12.50     1.50%  $    31.25     10\r\n";

void hammer_on_line_3() {
  set_item_description_text(inventory_item(3), "HAMMER");
  inventory_item(3).WHOLESALE = 1250;
  inventory_item(3).MARKUP = 1.5f;
  inventory_item(3).RETAIL = 3125;
  inventory_item(3).CATEGORY = 10;
}

TEST_F(InventoryDataTest, PrintsAShortListByteForByte) {
  printing::SET_PRINTER_CODES("LPT1: = DOT MATRIX");
  hammer_on_line_3();
  EXPECT_EQ(PRINT_INVENTORY(), 0);
  EXPECT_EQ(printed(), header("\x12") + kBlankLine1 + kBlankLine2 + kHammerLine3 + "\x0C\r\n");
}

TEST_F(InventoryDataTest, EmptyListPrintsHeaderAndEject) {
  printing::SET_PRINTER_CODES("LPT1: = DOT MATRIX");
  EXPECT_EQ(PRINT_INVENTORY(), 0);
  EXPECT_EQ(printed(), header("\x12") + "\x0C\r\n");
}

TEST_F(InventoryDataTest, LaserCodesAndNoCodes) {
  hammer_on_line_3();
  // No printer type: the codes are empty, so the title line and the eject
  // line carry nothing but their text.
  EXPECT_EQ(PRINT_INVENTORY(), 0);
  EXPECT_EQ(printed(), header("") + kBlankLine1 + kBlankLine2 + kHammerLine3 + "\r\n");

  std::filesystem::remove(dir_ / "LPT1.PRN");
  printing::SET_PRINTER_CODES("LPT1: = LASER");
  // Choosing the laser may itself send bytes to the printer, so whatever is there already is
  // measured and skipped in the comparison.
  const std::string startup = printed();
  EXPECT_EQ(PRINT_INVENTORY(), 0);
  EXPECT_EQ(printed().substr(startup.size()),
            header("\x1B(s10H") + kBlankLine1 + kBlankLine2 + kHammerLine3 + "\x1B&l0H\r\n");
}

// Page 1 ends at record 55 and page 2 at 55 + 56 = 111, so 112 records are the fewest that reach a
// third page.
TEST_F(InventoryDataTest, PagesHold55ThenFiftySixRecords) {
  printing::SET_PRINTER_CODES("LPT1: = DOT MATRIX");
  for (int n = 1; n <= 112; ++n) set_item_description_text(inventory_item(n), "ITEM " + std::to_string(n));
  EXPECT_EQ(PRINT_INVENTORY(), 0);
  const std::string out = printed();
  const std::string head = header("\x12");
  // Finds the line end just before record n. The number is padded to four columns, as in "55  : ",
  // and the leading line end keeps 5 from matching inside 55.
  const auto line_start = [&](int n) {
    return out.find("\r\n" + (std::to_string(n) + "    ").substr(0, 4) + ": ");
  };
  // Record 55 ends page 1, record 56 starts page 2 right after its header.
  const std::size_t eject1 = out.find("\x0C\r\n");
  ASSERT_NE(eject1, std::string::npos);
  // A record that is not found gives npos, the largest value, so this check fails for a missing
  // record as well.
  EXPECT_LT(line_start(55), eject1);
  EXPECT_EQ(out.substr(eject1 + 3, head.size()), head);
  EXPECT_EQ(out.substr(eject1 + 3 + head.size(), 10), "56  : ITEM");
  const std::size_t eject2 = out.find("\x0C\r\n", eject1 + 1);
  ASSERT_NE(eject2, std::string::npos);
  EXPECT_LT(line_start(111), eject2);
  EXPECT_EQ(out.substr(eject2 + 3 + head.size(), 10), "112 : ITEM");
  // The last page ends with its eject; three pages, three headers.
  EXPECT_EQ(out.substr(out.size() - 3), "\x0C\r\n");
  std::size_t headers = 0;
  for (std::size_t at = out.find(head); at != std::string::npos; at = out.find(head, at + 1)) ++headers;
  EXPECT_EQ(headers, 3u);
  std::size_t lines = 0;
  for (std::size_t at = out.find("\r\n"); at != std::string::npos; at = out.find("\r\n", at + 1)) ++lines;
  // Three headers of five lines, 112 records and three eject lines make 130.
  EXPECT_EQ(lines, 3u * 5 + 112 + 3);
}

TEST_F(InventoryDataTest, EscStopsAfterTheCurrentLine) {
  printing::SET_PRINTER_CODES("LPT1: = DOT MATRIX");
  hammer_on_line_3();
  keys().push_typeahead(platform::Key{'a', 30});  // any other key is taken and printing goes on
  EXPECT_EQ(PRINT_INVENTORY(), 0);
  EXPECT_EQ(printed(), header("\x12") + kBlankLine1 + kBlankLine2 + kHammerLine3 + "\x0C\r\n");

  // The printout is compared from its first byte, so the first run's output has to go.
  std::filesystem::remove(dir_ / "LPT1.PRN");
  keys().push_typeahead(platform::keys::kEsc);
  EXPECT_EQ(PRINT_INVENTORY(), 0);
  EXPECT_EQ(printed(), header("\x12") + kBlankLine1 + "\x0C\r\n");
}

TEST_F(InventoryDataTest, PrinterThatCannotBeWrittenIsReported) {
  // Replaces the configuration from SetUp, which prints to a file, with one that has no printer on
  // LPT1.
  platform::set_host_config(platform::parse_host_config("LPT1 = NONE\nSOUND = OFF\n", dir_.string()));
  hammer_on_line_3();
  EXPECT_NE(PRINT_INVENTORY(), 0);
}

TEST(InventoryPrintLine, OddValuesStayOnOneLine) {
  INVENTORY_ITEM item;
  set_item_description_text(item, std::string(30, 'W'));
  item.WHOLESALE = 9999999;
  item.MARKUP = 9.99f;
  item.RETAIL = -5;
  item.CATEGORY = 0;
  EXPECT_EQ(inventory_print_line(735, item),
            "735 : " + std::string(30, 'W') + "  $99,999.99     9.99%  $    -0.05      0");
  // 123,456.78 is one character wider than the column, so it prints in full behind a percent sign
  // and pushes the rest right. The 50 characters compared end with the last digit of this amount.
  item.WHOLESALE = 12345678;
  EXPECT_EQ(inventory_print_line(10, item).substr(0, 50), "10  : " + std::string(30, 'W') + "  $%123,456.78");
}

}  // namespace
}  // namespace zam::inventory
