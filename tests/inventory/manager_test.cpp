// The inventory manager, headless: loading notice and menu, the menu keys,
// print and sort choices, and quitting with and without saving.
#include "inventory/screens/manager.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "fileservices/fault_injection.hpp"
#include "inventory/inventory_file.hpp"
#include "inventory/inventory_list.hpp"
#include "printing/printer_codes.hpp"
#include "tests/inventory/zamtwo_fixture.hpp"

namespace zam::inventory::testing {
namespace {

namespace keys = platform::keys;
using ManagerTest = ZamtwoTest;

// Every write fails as on a full disk while it is in scope; reading still works.
class FailingWrites {
 public:
  FailingWrites() {
    files::faults::arm({files::faults::Step::kWrite, 1, files::faults::Action::kFail, ENOSPC});
  }
  ~FailingWrites() { files::faults::disarm(); }
  FailingWrites(const FailingWrites&) = delete;
  FailingWrites& operator=(const FailingWrites&) = delete;
};

// Every row of the screen as text and attributes, for comparing two screens.
std::vector<std::string> screen_rows() {
  std::vector<std::string> rows;
  for (int r = 1; r <= platform::kScreenRows; ++r) {
    std::string attrs;
    for (int c = 1; c <= platform::kScreenCols; ++c)
      attrs += std::to_string(headless::HeadlessBackend::attr_at(r, c)) + ' ';
    rows.push_back(headless::HeadlessBackend::row_text(r) + " | " + attrs);
  }
  return rows;
}

TEST_F(ManagerTest, ShowsTheMenuAfterLoading) {
  EXPECT_THROW(INVENTORY_MANAGER(), headless::ScriptExhausted);
  EXPECT_EQ(text_at(3, 26, 28), "INVENTORY MANAGER FOR ZAM II");
  EXPECT_EQ(attr_at(2, 20), 63);
  EXPECT_EQ(text_at(8, 18, 43), "EDIT  - Create Or Change The Inventory List");
  EXPECT_EQ(attr_at(8, 18), 14);
  EXPECT_EQ(text_at(10, 18, 43), "PRINT - Print A Copy Of The Inventory List ");
  EXPECT_EQ(text_at(12, 18, 43), "SORT  - The Inventory List By Descriptions ");
  EXPECT_EQ(text_at(14, 18, 43), "QUIT  - Exit This Inventory Program        ");
  EXPECT_EQ(text_at(16, 13, 54), "Enter The First 'LETTER' Of Your Selection: (E/P/S/Q):");
  EXPECT_EQ(attr_at(16, 13), 15);
  EXPECT_EQ(row(25), " ESC = QUIT \u2502" + std::string(54, ' ') + "\u2502 F10 = QUIT ");
  EXPECT_EQ(attr_at(25, 80), 112);
  EXPECT_EQ(platform::screen().cursor.row, 16);
  EXPECT_EQ(platform::screen().cursor.col, 67);
}

TEST_F(ManagerTest, LoadsTheListAndShowsItOnTheEditScreen) {
  write_file("INVNTORY.DAT", record_bytes("", 0, 0, 0, 0) + record_bytes("Saw", 2500, 0.2f, 3000, 2));
  type("E");
  EXPECT_THROW(INVENTORY_MANAGER(), headless::ScriptExhausted);
  EXPECT_EQ(text_at(9, 6, 7), "2:  Saw");
  EXPECT_EQ(text_at(9, 43, 9), "    25.00");
}

// Keys at the menu prompt that end the run, with the save question answered N.
struct QuitCase {
  const char* name;
  platform::Key key;
};
class QuitKeyTest : public ManagerTest, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(QuitKeyTest, AsksToSaveAndShowsTheStandbyNotice) {
  write_file("INVNTORY.DAT", record_bytes("Kept", 100, 0, 100, 0));
  press(GetParam().key);
  type("N");
  INVENTORY_MANAGER();
  EXPECT_EQ(read_file("INVNTORY.DAT"), record_bytes("Kept", 100, 0, 100, 0));
  EXPECT_EQ(text_at(22, 17, 46), "STANDBY   LOADING RECONFIGURE MODULE   STANDBY");
  EXPECT_EQ(attr_at(22, 17), 143);
  EXPECT_EQ(attr_at(22, 27), 15);
  EXPECT_EQ(attr_at(21, 14), 79);
  EXPECT_FALSE(platform::screen().cursor.visible);
  EXPECT_EQ(invalid_sounds(), 1);  // before the save question
}

INSTANTIATE_TEST_SUITE_P(Keys, QuitKeyTest,
                         ::testing::Values(QuitCase{"Q", platform::keys::key_for_char('Q')},
                                           QuitCase{"SmallQ", platform::keys::key_for_char('q')},
                                           QuitCase{"Esc", platform::keys::kEsc},
                                           QuitCase{"F10", platform::keys::function_key(10)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ManagerTest, OtherEndingKeysShowTheMenuAgainAndOtherLettersAreRefused) {
  press(keys::function_key(1));
  press(keys::kDown);
  type("X");  // not offered: refused, the prompt waits on
  type("Q");
  type("N");
  INVENTORY_MANAGER();
  EXPECT_EQ(invalid_sounds(), 2);  // the X, and the one before the save question
}

TEST_F(ManagerTest, SaveQuestionIsAskedOnRow22) {
  type("Q");
  EXPECT_THROW(INVENTORY_MANAGER(), headless::ScriptExhausted);
  EXPECT_EQ(text_at(22, 17, 46), "  SAVE ENTRIES TO THE INVENTORY FILE? (Y/N):  ");
}

TEST_F(ManagerTest, EditThenSaveWritesTheRecordsByteForByte) {
  write_file("INVNTORY.DAT", record_bytes("First", 100, 0.1f, 110, 1));
  type("E");
  press(keys::kDown);
  type("Second");
  press(keys::kEnter);
  type("10");
  press(keys::kEnter);
  type(".5");
  press(keys::kEnter);
  type("4");
  press(keys::kEnter);
  press(keys::kEsc);  // back to the menu
  type("Q");
  press(keys::kEnter);  // Enter counts as Y
  INVENTORY_MANAGER();
  EXPECT_EQ(read_file("INVNTORY.DAT"),
            record_bytes("First", 100, 0.1f, 110, 1) + record_bytes("Second", 1000, 0.5f, 1500, 4));
  EXPECT_FALSE(alarm_sounded());
}

TEST_F(ManagerTest, SavingAnEmptyListDeletesTheFile) {
  write_file("INVNTORY.DAT", record_bytes("Gone", 100, 0, 100, 0));
  type("E");
  press(keys::kBackspace, 4);
  press(keys::kEsc);
  type("Q");
  type("Y");
  INVENTORY_MANAGER();
  EXPECT_FALSE(exists("INVNTORY.DAT"));
}

TEST_F(ManagerTest, AFailedSaveIsReportedAndTheOldFileKept) {
  write_file("INVNTORY.DAT", record_bytes("Kept", 100, 0, 100, 0));
  FailingWrites full_disk;
  type("E");
  type("Lost");
  press(keys::kEsc);
  type("Q");
  type("Y");
  EXPECT_THROW(INVENTORY_MANAGER(), headless::ScriptExhausted);  // waits on the notice
  EXPECT_TRUE(alarm_sounded());
  EXPECT_EQ(text_at(20, 20, 40), " ERROR WRITING INVNTORY.DAT - NOT SAVED ");
  EXPECT_EQ(read_file("INVNTORY.DAT"), record_bytes("Kept", 100, 0, 100, 0));
}

TEST_F(ManagerTest, AFailedSaveGoesOnToTheStandbyNoticeAfterAKey) {
  FailingWrites full_disk;
  type("E");
  type("Lost");
  press(keys::kEsc);
  type("Q");
  type("Y");
  type(" ");
  INVENTORY_MANAGER();
  EXPECT_EQ(text_at(22, 27, 26), "LOADING RECONFIGURE MODULE");
}

TEST_F(ManagerTest, AFailedSaveLeavesTheSameStandbyScreenAsOneThatWorked) {
  write_file("INVNTORY.DAT", record_bytes("Kept", 100, 0, 100, 0));
  type("QY");
  INVENTORY_MANAGER();
  ASSERT_EQ(read_file("INVNTORY.DAT"), record_bytes("Kept", 100, 0, 100, 0));
  ASSERT_FALSE(alarm_sounded());
  const std::vector<std::string> saved = screen_rows();

  // The same run with a disk that takes no more: the message box (rows 19 to
  // 21) and the key prompt (rows 22 to 24) are gone when the standby notice is up.
  FailingWrites full_disk;
  type("QY ");
  INVENTORY_MANAGER();
  EXPECT_TRUE(alarm_sounded());
  EXPECT_EQ(read_file("INVNTORY.DAT"), record_bytes("Kept", 100, 0, 100, 0));
  const std::vector<std::string> failed = screen_rows();
  for (std::size_t r = 0; r < saved.size(); ++r) EXPECT_EQ(failed[r], saved[r]) << "row " << r + 1;
  EXPECT_EQ(text_at(22, 17, 46), "STANDBY   LOADING RECONFIGURE MODULE   STANDBY");
  EXPECT_EQ(platform::screen().cursor.row, 25);
  EXPECT_EQ(platform::screen().cursor.col, 80);
  EXPECT_FALSE(platform::screen().cursor.visible);
}

// INVNTORY.DAT there but not readable: a directory or a pipe in its place.
struct UnreadableCase {
  const char* name;
  bool pipe;
};

class UnreadableListTest : public ManagerTest, public ::testing::WithParamInterface<UnreadableCase> {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    const std::filesystem::path path = dir_ / "INVNTORY.DAT";
    if (GetParam().pipe)
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    else
      ASSERT_TRUE(std::filesystem::create_directory(path));
  }
};

TEST_P(UnreadableListTest, IsReportedAtStartAndAgainWhenTheSaveIsAskedFor) {
  EXPECT_THROW(INVENTORY_MANAGER(), headless::ScriptExhausted);  // waits on the notice
  EXPECT_TRUE(alarm_sounded());
  EXPECT_EQ(text_at(20, 21, 38), " INVNTORY.DAT CANNOT BE READ OR SAVED ");
  EXPECT_EQ(text_at(11, 28, 24), "LOADING INVENTORY DATA: ");

  type(" ");  // the notice goes, the menu comes
  type("E");
  type("New");
  press(keys::kEsc);
  type("QY");
  EXPECT_THROW(INVENTORY_MANAGER(), headless::ScriptExhausted);
  EXPECT_EQ(text_at(20, 20, 41), " INVNTORY.DAT CANNOT BE READ - NOT SAVED ");
  const auto status = std::filesystem::symlink_status(dir_ / "INVNTORY.DAT");
  EXPECT_EQ(status.type(),
            GetParam().pipe ? std::filesystem::file_type::fifo : std::filesystem::file_type::directory);
}

INSTANTIATE_TEST_SUITE_P(Places, UnreadableListTest,
                         ::testing::Values(UnreadableCase{"Directory", false}, UnreadableCase{"Pipe", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ManagerTest, PrintChoicePrintsAfterTheReadinessQuestion) {
  printing::SET_PRINTER_CODES(printing::kLpt1DotMatrix);
  write_file("INVNTORY.DAT", record_bytes("Drill", 4999, 0, 4999, 1));
  keys().set_printer_ready(1, true);
  type("P");
  press(keys::kEnter);
  type("Q");
  type("N");
  INVENTORY_MANAGER();
  const std::string& printed = keys().printer_bytes(1);
  EXPECT_EQ(printed.substr(0, 1), "\x12");
  EXPECT_NE(printed.find("1   : Drill"), std::string::npos);
  EXPECT_EQ(printed.substr(printed.size() - 3), "\x0C\r\n");
}

// While the list prints, row 21 says so and row 23 tells how to stop; once it
// is printed a blue band of 30 blanks lies on row 22 between them. The notice
// is on the screen by the time the first record reaches the printer.
TEST_F(ManagerTest, PrintChoiceShowsThePrintingNoticeAndLeavesItsBand) {
  class NoticeAtFirstRecord : public platform::PrinterHook {
   public:
    explicit NoticeAtFirstRecord(headless::HeadlessBackend& printer) : printer_(printer) {}
    bool on_write(int printer_number, std::string_view bytes) override {
      if (notice.empty() && bytes.find("1   : Saw") != std::string_view::npos)
        notice = headless::HeadlessBackend::row_text(21);
      return printer_.on_write(printer_number, bytes);
    }
    void on_close(int printer_number) override { printer_.on_close(printer_number); }
    std::optional<bool> on_ready(int printer_number) override { return printer_.on_ready(printer_number); }
    std::string notice;

   private:
    headless::HeadlessBackend& printer_;
  };

  describe(1, "Saw");
  keys().set_printer_ready(1, true);
  NoticeAtFirstRecord hook(keys());
  platform::set_printer_hook(&hook);
  press(keys::kEnter);  // the printer is ready
  SHOW_INVENTORY_MENU();
  PRINT_CHOICE();
  platform::set_printer_hook(&keys());

  const std::string printing = std::string(27, ' ') + " PRINTING INVENTORY LIST ";
  EXPECT_EQ(hook.notice.substr(0, printing.size()), printing);
  EXPECT_NE(keys().printer_bytes(1).find("1   : Saw"), std::string::npos);
  EXPECT_EQ(text_at(21, 28, 25), " PRINTING INVENTORY LIST ");
  EXPECT_EQ(text_at(23, 25, 30), "(Press 'ESC' To Quit Printing)");
  EXPECT_EQ(text_at(22, 25, 30), std::string(30, ' '));
  for (const int column : {28, 52}) EXPECT_EQ(attr_at(21, column), 240) << column;
  for (const int row : {22, 23})
    for (const int column : {25, 54}) EXPECT_EQ(attr_at(row, column), 23) << row << "," << column;
  EXPECT_NE(attr_at(22, 24), 23);
  EXPECT_NE(attr_at(22, 55), 23);
  EXPECT_FALSE(platform::screen().cursor.visible);
}

// Keys typed while the list prints are meant for the print: Esc pressed twice
// to stop it stops it, and the second Esc is not taken by the menu as Quit
// (which would have the next keys answer the save question).
TEST_F(ManagerTest, KeysTypedDuringThePrintAreDiscarded) {
  class TypesDuringThePrint : public platform::PrinterHook {
   public:
    explicit TypesDuringThePrint(headless::HeadlessBackend& printer) : printer_(printer) {}
    bool on_write(int printer_number, std::string_view bytes) override {
      if (bytes.find("1   : Saw") != std::string_view::npos) {
        printer_.push_typeahead(keys::kEsc);
        printer_.push_typeahead(keys::kEsc);
      }
      return printer_.on_write(printer_number, bytes);
    }
    void on_close(int printer_number) override { printer_.on_close(printer_number); }
    std::optional<bool> on_ready(int printer_number) override { return printer_.on_ready(printer_number); }

   private:
    headless::HeadlessBackend& printer_;
  };

  write_file("INVNTORY.DAT", record_bytes("Saw", 100, 0, 100, 1) + record_bytes("Drill", 200, 0, 200, 2));
  keys().set_printer_ready(1, true);
  TypesDuringThePrint hook(keys());
  platform::set_printer_hook(&hook);
  type("P");
  press(keys::kEnter);  // the printer is ready
  type("S");            // after the print: sort
  press(keys::kEnter);  // answers "FILE HAS BEEN SORTED"
  press(keys::kEsc);    // quit
  type("Y");            // and save
  INVENTORY_MANAGER();
  platform::set_printer_hook(&keys());

  // The first Esc stopped the print after its first line.
  EXPECT_EQ(keys().printer_bytes(1).find("2   : Drill"), std::string::npos);
  EXPECT_EQ(keys().keys_left(), 0u);
  EXPECT_EQ(read_file("INVNTORY.DAT"),
            record_bytes("Drill", 200, 0, 200, 2) + record_bytes("Saw", 100, 0, 100, 1));
}

TEST_F(ManagerTest, PrintChoiceShowsItsQuestionAndEscapeCancels) {
  keys().set_printer_ready(1, true);
  type("P");
  EXPECT_THROW(INVENTORY_MANAGER(), headless::ScriptExhausted);
  EXPECT_EQ(text_at(22, 18, 44), " Hit 'ENTER' When Your Printer Is Ready...  ");

  keys().clear_printer_bytes();
  type("P");
  press(keys::kEsc);
  type("Q");
  type("N");
  reset_inventory();
  INVENTORY_MANAGER();
  EXPECT_EQ(keys().printer_bytes(1), "");
}

// The readiness question before printing: Esc, F1 and F10 go back to the
// menu; every other answer (Y, N, Enter, another key that ends it) prints.
struct PrintAnswerCase {
  const char* name;
  platform::Key answer;
  bool prints;
};
class PrintAnswerTest : public ManagerTest, public ::testing::WithParamInterface<PrintAnswerCase> {};

TEST_P(PrintAnswerTest, OnlyEscF1AndF10Cancel) {
  printing::SET_PRINTER_CODES(printing::kLpt1DotMatrix);
  write_file("INVNTORY.DAT", record_bytes("Drill", 4999, 0, 4999, 1));
  keys().set_printer_ready(1, true);
  type("P");
  press(GetParam().answer);
  type("Q");
  type("N");
  INVENTORY_MANAGER();
  const std::string& printed = keys().printer_bytes(1);
  if (GetParam().prints) {
    EXPECT_NE(printed.find("1   : Drill"), std::string::npos);
    EXPECT_EQ(printed.substr(printed.size() - 3), "\x0C\r\n");
  } else {
    EXPECT_EQ(printed, "");
  }
  EXPECT_EQ(invalid_sounds(), 2);  // before the readiness and the save questions
}

INSTANTIATE_TEST_SUITE_P(Answers, PrintAnswerTest,
                         ::testing::Values(PrintAnswerCase{"Esc", platform::keys::kEsc, false},
                                           PrintAnswerCase{"F1", platform::keys::function_key(1), false},
                                           PrintAnswerCase{"F10", platform::keys::function_key(10), false},
                                           PrintAnswerCase{"Y", platform::keys::key_for_char('y'), true},
                                           PrintAnswerCase{"N", platform::keys::key_for_char('N'), true},
                                           PrintAnswerCase{"Enter", platform::keys::kEnter, true},
                                           PrintAnswerCase{"F5", platform::keys::function_key(5), true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ManagerTest, SortChoiceSortsAndSaysSo) {
  const std::string blank = record_bytes("", 0, 0, 0, 0);
  write_file("INVNTORY.DAT", blank + record_bytes("pear", 0, 0, 0, 0) + blank + blank +
                                 record_bytes("Apple", 0, 0, 0, 0) + blank + blank + blank +
                                 record_bytes("banana", 0, 0, 0, 0));
  type("S");
  EXPECT_THROW(INVENTORY_MANAGER(), headless::ScriptExhausted);
  EXPECT_EQ(text_at(22, 28, 25), "  FILE HAS BEEN SORTED:  ");
  EXPECT_EQ(description(1), "Apple");
  EXPECT_EQ(description(2), "banana");
  EXPECT_EQ(description(3), "pear");
  EXPECT_EQ(description(4), "");
}

}  // namespace
}  // namespace zam::inventory::testing
