// An inventory list as printed, read back with zam-lpt: one page per eject,
// the code page's characters as their glyphs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "inventory/inventory_list.hpp"
#include "inventory/inventory_print.hpp"
#include "inventory_data_fixture.hpp"
#include "platform/host/host_config.hpp"
#include "printing/page_model.hpp"
#include "printing/printer_codes.hpp"
#include "printing/printout_pages.hpp"
#include "tests/support/pdf_read_back.hpp"
#include "tests/support/run_tool.hpp"

namespace zam::inventory {
namespace {

using data_testing::InventoryDataTest;

TEST_F(InventoryDataTest, ZamLptShowsTheListPageByPage) {
  for (const char* type : {"LPT1: = DOT MATRIX", "LPT1: = LASER"}) {
    std::filesystem::remove(dir_ / "LPT1.PRN");
    printing::reset_printer_codes();
    printing::SET_PRINTER_CODES(type);
    for (int n = 1; n <= 60; ++n) describe(n, "ITEM " + std::to_string(n));
    describe(56,
             "CAF\x82 \x9C"
             "5");
    ASSERT_EQ(PRINT_INVENTORY(), 0);

    const auto run = test_support::run_tool("zam-lpt", "show --plain LPT1.PRN", dir_);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const std::string& out = run.out;
    const std::size_t page2 = out.find(printing::PrintoutPages::page_heading(2));
    ASSERT_NE(page2, std::string::npos) << type;
    EXPECT_EQ(out.find(printing::PrintoutPages::page_heading(1)), 0u);
    EXPECT_EQ(out.find(printing::PrintoutPages::page_heading(3)), std::string::npos);
    // Record 55 is the last of page 1; page 2 starts after the eject's line end
    // with the header again, then record 56.
    const std::size_t item55 = out.find("\n55  : ITEM 55---");
    EXPECT_LT(item55, page2);
    const std::string header = "\n" + std::string(32, ' ') + "INVENTORY LIST\n\n";
    EXPECT_EQ(out.substr(page2 + printing::PrintoutPages::page_heading(2).size(), header.size()), header);
    EXPECT_NE(out.find("\n56  : CAF\xC3\xA9 \xC2\xA3"
                       "5-------",
                       page2),
              std::string::npos);
    EXPECT_NE(out.find("\n60  : ITEM 60---", page2), std::string::npos);
    EXPECT_EQ(out.find('\x1B'), std::string::npos);
    EXPECT_EQ(out.find('\x0C'), std::string::npos);
  }
}

// The whole list of 735 items as PDF, from a laser printer's bytes (start-up
// string, margins and ejects): every page read back as printed.
TEST_F(InventoryDataTest, AFullListAsPdfReadsBackAsPrinted) {
  for (const char* type : {"LPT1: = LASER"}) {
    SCOPED_TRACE(type);
    std::filesystem::remove(dir_ / "LPT1.PRN");
    printing::reset_printer_codes();
    printing::SET_PRINTER_CODES(type);
    for (int n = 1; n <= 735; ++n) describe(n, "ITEM \x9C" + std::to_string(n) + " \x82T\xC9");
    ASSERT_EQ(PRINT_INVENTORY(), 0);
    const std::string printed = read_file("LPT1.PRN");
    EXPECT_EQ(printing::read_pages(printed).size(), 14u);  // 55 items, then 56 a page
    test_support::expect_pdf_is_the_printout(printed, dir_);
  }
}

// A print queue that refuses the job: the list is reported as not printed.
TEST_F(InventoryDataTest, ARefusedPrintJobIsReported) {
  write_file("lp", "#!/bin/sh\ncat >/dev/null\nexit 1\n");
  std::filesystem::permissions(dir_ / "lp", std::filesystem::perms::owner_all);
  const std::string path = std::getenv("PATH");
  setenv("PATH", (dir_.string() + ":" + path).c_str(), 1);
  platform::set_host_config(platform::parse_host_config("LPT1 = PRINT:office\n", dir_.string()));
  describe(1, "ITEM");
  const int status = PRINT_INVENTORY();
  setenv("PATH", path.c_str(), 1);
  EXPECT_NE(status, 0);
}

}  // namespace
}  // namespace zam::inventory
