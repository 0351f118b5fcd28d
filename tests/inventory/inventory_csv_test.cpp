// The inventory list to and from CSV: a round trip that gives INVNTORY.DAT
// back byte for byte with either separator, every faulty import refused with
// its message and the file unchanged, files as spreadsheets save them, and
// an import killed at any write, sync or rename.
#include "inventory/inventory_csv.hpp"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "fileservices/fault_injection.hpp"
#include "fileservices/package_files.hpp"
#include "inventory/inventory_file.hpp"
#include "inventory/inventory_transfer.hpp"
#include "tests/inventory/inventory_data_fixture.hpp"
#include "tests/support/fault_child.hpp"

namespace zam::inventory::data_testing {
namespace {

namespace fs = std::filesystem;
using files::faults::Action;
using files::faults::Step;

// A line filled as the edit screen fills it: the typed amounts rounded
// through the editor's pictures, the retail price computed.
void enter_line(int line, const std::string& description, double wholesale, double markup, int category) {
  // Lines are numbered from 1, not 0, and the reference is to the list in memory. Nothing reaches
  // INVNTORY.DAT until a test calls SAVE_INVENTORY.
  INVENTORY_ITEM& item = inventory_item(line);
  set_item_description_text(item, description);
  item.WHOLESALE = cents_from_amount(wholesale);
  item.MARKUP = markup_from_value(markup);
  // Retail is worked out from the two fields stored just above, not from the arguments, so both
  // must be set first. A wholesale of 1234.5 at markup 0.5 gives 1851.75, stored as 185175 cents.
  item.RETAIL = cents_from_amount(RETAIL_PRICE(item.WHOLESALE, item.MARKUP));
  item.CATEGORY = static_cast<std::int16_t>(category);
}

// Notes are compared as their finished text, in the order they were reported. A failed comparison
// then prints the messages themselves, and a change in order fails as well.
std::vector<std::string> note_texts(const std::vector<CsvNote>& notes) {
  std::vector<std::string> out;
  for (const CsvNote& note : notes) out.push_back(csv_note_text(note));
  return out;
}

// Both import helpers go through the same STOCK.CSV, so a second import within one test replaces
// the text of the first. Tests that need the earlier list file must read its bytes before
// importing again.
class InventoryCsvTest : public InventoryDataTest {
 protected:
  // INVNTORY.DAT exported, the list forgotten, the CSV imported again.
  std::string round_trip(char separator) {
    // Starts at a value that is not 0, so the check below passes only if the export really sets
    // the status.
    int status = -99;
    const std::string text = export_inventory_csv(separator, status);
    EXPECT_EQ(status, 0);
    write_file("STOCK.CSV", text);
    // Clears the list in memory before the import, so that a column lost in the CSV cannot be
    // filled in from values still held there.
    reset_inventory();
    const ImportRun run = import_inventory_csv("STOCK.CSV", false);
    EXPECT_EQ(run.read_status, 0);
    // Compared with an empty vector rather than tested with empty(), so that a failure prints the
    // unexpected messages.
    EXPECT_EQ(note_texts(run.checked.errors), std::vector<std::string>{});
    EXPECT_EQ(note_texts(run.checked.warnings), std::vector<std::string>{});
    EXPECT_EQ(run.write_status, 0);
    return text;
  }

  ImportRun import_text(const std::string& csv, bool dry_run = false) {
    write_file("STOCK.CSV", csv);
    return import_inventory_csv("STOCK.CSV", dry_run);
  }

  // Returns the contents of a stored sample. A test hands them to import_text, so the import works
  // on the STOCK.CSV copy and not on the sample itself.
  std::string fixture(const std::string& name) {
    return test_support::read_file_bytes(fs::path(ZAM_SOURCE_DIR) / "tests/inventory/fixtures" / name);
  }
};

// The fill member is a plain function pointer, so the lambdas in the table cannot capture
// anything. It runs once per separator, each time on a list that has just been reset.
struct RoundTripCase {
  const char* name;
  void (*fill)();
};

TEST_F(InventoryCsvTest, ExportThenImportGivesTheSameFileByteForByte) {
  const RoundTripCase cases[] = {
      {"one item on line 20", [] { enter_line(20, "Anvil", 99.5, 0.5, 3); }},
      {"a full list",
       [] {
         for (int n = 1; n <= kInventoryCapacity; ++n)
           enter_line(n, "Item " + std::to_string(n), n * 13.37, (n % 1000) / 100.0, n % 11);
       }},
      {"code page 437 accents and box characters",
       [] {
         // The last letter is written as \x65 because a plain e straight after \x82 would be read
         // as one more hex digit of the same escape.
         enter_line(1, "Caf\x82 cr\x8Ame br\xA0l\x82\x65", 4.2, 0.33, 1);
         enter_line(2, "\xC9\xCD\xBB Frame \xB0\xB1\xB2\xDB \x9C\x9D", 12, 1.25, 2);
         // These bytes include a carriage return and a tab, which are glyphs in a description but
         // could pass for layout in a CSV. They must come back as the same bytes.
         enter_line(3, "\x01\x02\x7F\x0D\x09 glyphs", 1, 0, 0);
       }},
      {"commas, quotes and formula characters",
       [] {
         enter_line(1, "Nails, 5\" long", 0.99, 0.33, 10);
         // The highest price the field takes, with markup 0 so that retail is 99999.99 too. A
         // markup of 0.01 would make it 100999.99, which the import refuses.
         enter_line(2, "-40 degree thermometer", 99999.99, 0, 4);
         enter_line(3, "=SUM(A1)", 1, 9.99, 5);
         enter_line(4, "+1 @home", 2, 0.01, 6);
         // This apostrophe belongs to the description although a formula character follows it. The
         // import must not drop it as if it were the guard the export puts in front of formulas;
         // the next item does the same with a plain letter.
         enter_line(5, "'-already quoted", 3, 0.1, 7);
         enter_line(6, "'plain apostrophe", 4, 0.2, 8);
         enter_line(7, "  leading blanks", 5, 0.3, 9);
         enter_line(9, "after a blank line", 0, 0, 0);
         enter_line(8, "", 1.23, 0.5, 2);  // a blank line's prices are kept too
       }},
  };
  for (const RoundTripCase& c : cases) {
    for (const char separator : {',', ';'}) {
      SCOPED_TRACE(std::string(c.name) + " with '" + separator + "'");
      // Without this, lines from the case before would stay in the list, for example all 735 of
      // the full one.
      reset_inventory();
      c.fill();
      ASSERT_EQ(SAVE_INVENTORY(), 0);
      // Must be read before round_trip, whose import works on the same INVNTORY.DAT.
      const std::string saved = read_file("INVNTORY.DAT");
      const std::string text = round_trip(separator);
      // Compared inside EXPECT_TRUE so that a failure shows the CSV text instead of two long
      // binary strings.
      EXPECT_TRUE(read_file("INVNTORY.DAT") == saved) << text;
    }
  }
}

TEST_F(InventoryCsvTest, AFreshPackageExportsTheHeaderAloneAndStaysWithoutAFile) {
  // Having no list file counts as an empty list, not as an error: round_trip expects status 0 from
  // the export and no notes from the import.
  EXPECT_EQ(round_trip(','), "\xEF\xBB\xBFLINE,DESCRIPTION,WHOLESALE,MARKUP,RETAIL,CATEGORY\r\n");
  EXPECT_FALSE(exists("INVNTORY.DAT"));
}

TEST_F(InventoryCsvTest, ExportWritesPlainAmountsAndGuardsFormulas) {
  enter_line(2, "=1+1", 1234.5, 0.5, 3);
  ASSERT_EQ(SAVE_INVENTORY(), 0);
  int status = -1;
  EXPECT_EQ(export_inventory_csv(',', status),
            "\xEF\xBB\xBFLINE,DESCRIPTION,WHOLESALE,MARKUP,RETAIL,CATEGORY\r\n"
            "1,,0.00,0.00,0.00,0\r\n"
            "2,'=1+1,1234.50,0.50,1851.75,3\r\n");
  // With semicolons between the fields the decimal sign becomes a comma, so 1234.50 is written
  // 1234,50 and needs no quotes.
  EXPECT_EQ(export_inventory_csv(';', status),
            "\xEF\xBB\xBFLINE;DESCRIPTION;WHOLESALE;MARKUP;RETAIL;CATEGORY\r\n"
            "1;;0,00;0,00;0,00;0\r\n"
            "2;'=1+1;1234,50;0,50;1851,75;3\r\n");
}

// The errors are the complete list expected, in order. Rows are counted from the header as row 1,
// so the first item is on row 2.
struct FaultyImport {
  const char* name;
  std::string csv;
  std::vector<std::string> errors;
};

// There is no LINE column, so the rows take free lines in turn. With a count of 736 the last item
// is on row 737, one more than the 735 lines can hold.
std::string rows(int count) {
  std::string out = "DESCRIPTION,WHOLESALE,MARKUP,CATEGORY\n";
  for (int i = 0; i < count; ++i) out += "x,1,0,0\n";
  return out;
}

TEST_F(InventoryCsvTest, AFaultyImportNamesEveryFaultyRowAndColumnAndChangesNothing) {
  const std::string header = "LINE,DESCRIPTION,WHOLESALE,MARKUP,RETAIL,CATEGORY\n";
  const FaultyImport cases[] = {
      {"an unknown column",
       "LINE,DESCRIPTION,WHOLESALE,MARKUP,NOTES,CATEGORY\n",
       {"row 1: column 5 \"NOTES\" is not one of LINE, DESCRIPTION, WHOLESALE, MARKUP, RETAIL, CATEGORY"}},
      {"a missing column", "LINE,DESCRIPTION,MARKUP,CATEGORY\n", {"row 1: no WHOLESALE column"}},
      {"no header row",
       "1,Anvil,1,0,1,0\n",
       {"row 1: column 1 \"1\" is not one of LINE, DESCRIPTION, WHOLESALE, MARKUP, RETAIL, CATEGORY",
        "row 1: column 2 \"Anvil\" is not one of LINE, DESCRIPTION, WHOLESALE, MARKUP, RETAIL, CATEGORY",
        "row 1: column 3 \"1\" is not one of LINE, DESCRIPTION, WHOLESALE, MARKUP, RETAIL, CATEGORY",
        "row 1: column 4 \"0\" is not one of LINE, DESCRIPTION, WHOLESALE, MARKUP, RETAIL, CATEGORY",
        "row 1: column 5 \"1\" is not one of LINE, DESCRIPTION, WHOLESALE, MARKUP, RETAIL, CATEGORY",
        "row 1: column 6 \"0\" is not one of LINE, DESCRIPTION, WHOLESALE, MARKUP, RETAIL, CATEGORY",
        "row 1: the first row must be the header row LINE, DESCRIPTION, WHOLESALE, MARKUP, RETAIL, "
        "CATEGORY"}},
      {"a 31-character description",
       header + "1,1234567890123456789012345678901,1,0,,0\n",
       {"row 2, DESCRIPTION: 31 characters, at most 30"}},
      {"a character with no code page 437 form",
       header + "1,Euro \xE2\x82\xAC,1,0,,0\n",
       {"row 2, DESCRIPTION: \"\xE2\x82\xAC\" (U+20AC) has no code page 437 form"}},
      {"text that is not UTF-8",
       header + "1,Caf\xE9,1,0,,0\n",
       {"row 2, DESCRIPTION: not UTF-8 text (save the file as CSV in UTF-8)"}},
      {"markup 10", header + "1,x,1,10,,0\n", {"row 2, MARKUP: \"10\" is more than 9.99"}},
      {"wholesale 100000",
       header + "1,x,100000,0,,0\n",
       {"row 2, WHOLESALE: \"100000\" is more than 99999.99"}},
      {"a price below zero", header + "1,x,-1,0,,0\n", {"row 2, WHOLESALE: \"-1\" is below zero"}},
      {"an amount with a thousands separator",
       header + "1,x,\"1,234.50\",0,,0\n",
       {"row 2, WHOLESALE: \"1,234.50\" is not a number"}},
      {"category 11",
       header + "1,x,1,0,,11\n",
       {"row 2, CATEGORY: \"11\" is not a whole number from 0 to 10"}},
      {"line 0", header + "0,x,1,0,,0\n", {"row 2, LINE: \"0\" is not a whole number from 1 to 735"}},
      {"line 736", header + "736,x,1,0,,0\n", {"row 2, LINE: \"736\" is not a whole number from 1 to 735"}},
      {"a line twice",
       header + "4,x,1,0,,0\n5,y,1,0,,0\n4,z,1,0,,0\n",
       {"row 4, LINE: line 4 is also on row 2"}},
      {"736 rows", rows(736), {"row 737: more than 735 rows (the inventory's lines)"}},
      {"a row with one field too many",
       header + "1,x,1,0,,0\n2,y,1,0,,0,extra\n",
       {"row 3: 7 fields where the header row has 6"}},
      {"a column without a name that holds something",
       "DESCRIPTION,WHOLESALE,,MARKUP,CATEGORY\nx,1,,0,0\ny,1,note,0,0\n",
       {"row 3: column 3 has no name in the header row but holds \"note\""}},
      {"an unterminated quote",
       header + "1,\"x,1,0,,0\n2,y,1,0,,0\n",
       {"row 2: the quote opened on line 2 is never closed"}},
      {"a retail price too long for its field",
       header + "1,x,99999.99,0.01,,0\n",
       {"row 2, RETAIL: the computed retail price 100999.99 is too long for the retail field (at most "
        "99999.99)"}},
      {"an empty file",
       "",
       {"the file is empty; the first row must be the header row LINE, DESCRIPTION, WHOLESALE, MARKUP, "
        "RETAIL, "
        "CATEGORY"}},
      {"every faulty row and column",
       header + "1,ok,1,0,,0\n2,x,abc,12,,99\n3,fine,1,0,,0\n0,y,1,0,,0\n",
       {"row 3, WHOLESALE: \"abc\" is not a number", "row 3, MARKUP: \"12\" is more than 9.99",
        "row 3, CATEGORY: \"99\" is not a whole number from 0 to 10",
        "row 5, LINE: \"0\" is not a whole number from 1 to 735"}},
  };
  // Gives the refused imports a real file to leave alone. It is saved once, before the loop,
  // because no case may change it.
  enter_line(1, "old item", 1, 0.5, 1);
  ASSERT_EQ(SAVE_INVENTORY(), 0);
  const std::string old_file = read_file("INVNTORY.DAT");
  for (const FaultyImport& c : cases) {
    SCOPED_TRACE(c.name);
    const ImportRun run = import_text(c.csv);
    // The file itself could be read. Faults in its contents are reported in the errors, not
    // through this status.
    EXPECT_EQ(run.read_status, 0);
    EXPECT_EQ(note_texts(run.checked.errors), c.errors);
    EXPECT_FALSE(run.written);
    EXPECT_TRUE(read_file("INVNTORY.DAT") == old_file);
  }
}

TEST_F(InventoryCsvTest, TooManyFaultsAreCountedBeyondTheListed) {
  std::string csv = "DESCRIPTION,WHOLESALE,MARKUP,CATEGORY\n";
  for (int i = 0; i < 80; ++i) csv += "x,-1,0,0\n";
  const ImportRun run = import_text(csv);
  // Each of the 80 rows has one fault, the price below zero. The first 50 are listed and one
  // closing note counts the other 30, which makes 51. ASSERT stops the test here, since back() on
  // an empty vector is undefined.
  ASSERT_EQ(run.checked.errors.size(), 51u);
  EXPECT_EQ(csv_note_text(run.checked.errors.back()), "30 more faulty fields not listed");
}

TEST_F(InventoryCsvTest, RetailIsAlwaysComputedAndADisagreementIsAWarning) {
  // 10 at markup 0.5 is 15.00, so the first item agrees and the second, with 16, does not. A blank
  // retail gives no warning, and even text that is not a number is no error, because the column is
  // never used as the price.
  const ImportRun run = import_text(
      "LINE,DESCRIPTION,WHOLESALE,MARKUP,RETAIL,CATEGORY\n"
      "1,right,10,0.5,15.00,1\n"
      "2,wrong,10,0.5,16,1\n"
      "3,blank retail,0.99,0.33,,1\n"
      "4,not a number,1,1,n/a,1\n");
  EXPECT_EQ(note_texts(run.checked.errors), std::vector<std::string>{});
  // The extra parentheses around the vector keep the preprocessor from taking the commas in its
  // braces as separators between macro arguments.
  EXPECT_EQ(
      note_texts(run.checked.warnings),
      (std::vector<std::string>{"row 3, RETAIL: \"16\" is not wholesale and markup's 15.00, which is stored",
                                "row 5, RETAIL: \"n/a\" is not a number; 2.00 is stored"}));
  ASSERT_TRUE(run.written);
  EXPECT_EQ(inventory_item(2).RETAIL, 1500);
  EXPECT_EQ(inventory_item(3).RETAIL, 132);  // 1.3167, as the editor rounds it
}

// Columns in any order and letter case; the empty unnamed column a
// spreadsheet leaves at the end is passed over.
TEST_F(InventoryCsvTest, RowsWithoutALineFillTheFreeLinesInOrder) {
  const ImportRun run = import_text(
      "DESCRIPTION,LINE,WholeSale, markup ,CATEGORY,\n"
      "first,,1,0,0,\n"
      "on line 1,1,1,0,0,\n"
      "second,,1,0,0,\n"
      ",,,,,\n"
      "on line 3,3,1,0,0,\n"
      "third,,1,0,0,\n");
  EXPECT_EQ(note_texts(run.checked.errors), std::vector<std::string>{});
  EXPECT_EQ(run.checked.rows, 5);  // the empty row a spreadsheet leaves is skipped
  EXPECT_EQ(description(1), "on line 1");
  EXPECT_EQ(description(2), "first");
  EXPECT_EQ(description(3), "on line 3");
  EXPECT_EQ(description(4), "second");
  EXPECT_EQ(description(5), "third");
  // A record takes 44 bytes, so five items make 220. The skipped row leaves no record behind.
  EXPECT_EQ(read_file("INVNTORY.DAT").size(), 5u * 44u);
}

TEST_F(InventoryCsvTest, ADryRunChecksAndWritesNothing) {
  const ImportRun run = import_text("DESCRIPTION,WHOLESALE,MARKUP,CATEGORY\nAnvil,1,0,0\n", true);
  EXPECT_TRUE(run.checked.errors.empty());
  // The items are counted in a dry run too, so its result tells what a real import would bring in.
  EXPECT_EQ(run.checked.items, 1);
  EXPECT_FALSE(run.written);
  EXPECT_FALSE(exists("INVNTORY.DAT"));
}

TEST_F(InventoryCsvTest, AHeaderAloneEmptiesTheListAsZamtwoStoresAnEmptyList) {
  // There must be a file first, so that its absence at the end shows that the import removed it.
  enter_line(1, "old item", 1, 0.5, 1);
  ASSERT_EQ(SAVE_INVENTORY(), 0);
  const ImportRun run = import_text("LINE,DESCRIPTION,WHOLESALE,MARKUP,CATEGORY\r\n");
  // Removing the file counts as a write: the flag is true although no INVNTORY.DAT is left.
  EXPECT_TRUE(run.written);
  EXPECT_FALSE(exists("INVNTORY.DAT"));
}

TEST_F(InventoryCsvTest, ACsvThatCannotBeReadIsReportedAndNothingIsWritten) {
  EXPECT_EQ(import_inventory_csv("MISSING.CSV", false).read_status, files::kFileNotFound);
  fs::create_directory(dir_ / "FOLDER.CSV");
  EXPECT_EQ(import_inventory_csv("FOLDER.CSV", false).read_status, files::kAccessDenied);
  // One byte over the limit is enough to be refused at reading, before the contents are checked as
  // CSV.
  write_file("HUGE.CSV", std::string(kCsvMaxBytes + 1, ','));
  EXPECT_EQ(import_inventory_csv("HUGE.CSV", false).read_status, files::kNotEnoughMemory);
  EXPECT_FALSE(exists("INVNTORY.DAT"));
}

// Files as the spreadsheets save them, written by hand from their documented
// conventions: Excel's "CSV UTF-8" in a locale with decimal commas (a BOM,
// CR LF, semicolons, quotes only where needed, a line break in a cell as LF
// inside quotes); LibreOffice's default (UTF-8 without BOM, LF, commas).
TEST_F(InventoryCsvTest, ImportsFilesAsExcelAndLibreOfficeSaveThem) {
  ImportRun run = import_text(fixture("excel_semicolon.csv"));
  EXPECT_EQ(note_texts(run.checked.errors), std::vector<std::string>{});
  EXPECT_EQ(note_texts(run.checked.warnings), std::vector<std::string>{});
  ASSERT_TRUE(run.written);
  EXPECT_EQ(run.checked.separator, ';');
  EXPECT_EQ(description(1), "Caf\x82 au lait; 250g");
  EXPECT_EQ(inventory_item(1).WHOLESALE, 350);
  // 0.5 has an exact binary form, as has the 0.25 further down, so these floats can be compared
  // without a tolerance.
  EXPECT_EQ(inventory_item(1).MARKUP, 0.5f);
  EXPECT_EQ(inventory_item(1).RETAIL, 525);
  EXPECT_EQ(description(2), "Nails 5\" long");
  EXPECT_EQ(inventory_item(2).WHOLESALE, 123456);
  EXPECT_EQ(description(4), "-40\xF8 thermometer");
  EXPECT_EQ(inventory_item(4).CATEGORY, 10);

  run = import_text(fixture("libreoffice_comma.csv"));
  EXPECT_EQ(note_texts(run.checked.errors), std::vector<std::string>{});
  ASSERT_TRUE(run.written);
  EXPECT_EQ(run.checked.separator, ',');
  EXPECT_EQ(description(1), "Hammer, claw");
  EXPECT_EQ(inventory_item(1).RETAIL, 1799);
  EXPECT_EQ(description(2), "\xC9\xCD\xBB box \x9C");
  EXPECT_EQ(description(3), "Saw");
  EXPECT_EQ(inventory_item(3).MARKUP, 0.25f);

  // Taken after the second import, so the refused file that follows must leave that list in place.
  const std::string before = read_file("INVNTORY.DAT");
  run = import_text(fixture("excel_line_break.csv"));
  // Rows are records, not lines of text. The line break inside the quoted cell on row 3 starts no
  // new row, so the record after it is still row 4.
  EXPECT_EQ(note_texts(run.checked.errors),
            (std::vector<std::string>{"row 3, DESCRIPTION: a line break has no place in a description",
                                      "row 4, MARKUP: \"10\" is more than 9.99"}));
  EXPECT_TRUE(read_file("INVNTORY.DAT") == before);
}

TEST_F(InventoryCsvTest, AnImportKilledAtAnyWriteSyncOrRenameLeavesTheOldFileOrTheNew) {
  // The old list has 40 items and the new one 60, so the files are 1760 and 2640 bytes long. A
  // file cut short or mixed from both matches neither.
  for (int n = 1; n <= 40; ++n) enter_line(n, "old item " + std::to_string(n), n, 0.1, 1);
  ASSERT_EQ(SAVE_INVENTORY(), 0);
  const std::string old_file = read_file("INVNTORY.DAT");
  std::string csv = "DESCRIPTION,WHOLESALE,MARKUP,CATEGORY\n";
  for (int n = 1; n <= 60; ++n) csv += "new item " + std::to_string(n) + ",2,0.2,2\n";
  write_file("STOCK.CSV", csv);
  // The same import runs once undisturbed, to give the new file to compare with, and then in the
  // child processes that are killed.
  const auto import = [] { import_inventory_csv("STOCK.CSV", false); };
  import();
  const std::string new_file = read_file("INVNTORY.DAT");
  ASSERT_EQ(new_file.size(), 60u * 44u);

  for (const Step step : {Step::kWrite, Step::kSync, Step::kRename}) {
    // A first child counts how often the import reaches this kind of step, so the loop follows the
    // import if its number of writes changes. A count of 0 would leave the loop with nothing to
    // check, hence the assertion.
    const int steps = test_support::steps_in_child(step, import);
    ASSERT_GE(steps, 1);
    for (int n = 1; n <= steps; ++n) {
      SCOPED_TRACE("step kind " + std::to_string(static_cast<int>(step)) + ", number " + std::to_string(n));
      // Put back before each kill, since the counting run or a kill after the rename can leave the
      // new list here.
      write_file("INVNTORY.DAT", old_file);
      // The kill happens in a child so that the test itself lives on. SIGKILL cannot be caught, so
      // the import gets no chance to clean up after itself.
      EXPECT_EQ(test_support::run_in_child({step, n, Action::kKill}, import).signal, SIGKILL);
      // Read before the tidying below, so that the file is judged just as the kill left it.
      const std::string now = read_file("INVNTORY.DAT");
      EXPECT_TRUE(now == old_file || now == new_file) << now.size() << " bytes";
      // A killed import may leave a working file behind. After this call the directory must hold
      // just the list and the CSV, and the next round starts without leftovers.
      files::tidy_package_files();
      std::vector<std::string> names;
      for (const auto& entry : fs::directory_iterator(dir_))
        names.push_back(entry.path().filename().string());
      // A directory iterator gives its entries in no set order, so the names are sorted before
      // they are compared.
      std::sort(names.begin(), names.end());
      EXPECT_EQ(names, (std::vector<std::string>{"INVNTORY.DAT", "STOCK.CSV"}));
    }
  }
}

}  // namespace
}  // namespace zam::inventory::data_testing
