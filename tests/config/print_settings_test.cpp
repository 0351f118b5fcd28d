// The settings list of main menu choice 17, byte for byte through a FILE:
// printer, and what the user sees when the printer cannot be written.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "config/menu_choices.hpp"
#include "config/screens/screens.hpp"
#include "fileservices/fault_injection.hpp"
#include "platform/cp437.hpp"
#include "platform/printer.hpp"
#include "printing/page_model.hpp"
#include "printing/printer_codes.hpp"
#include "printing/printout.hpp"
#include "printing/printout_pages.hpp"
#include "tests/config/package_fixture.hpp"
#include "tests/support/pdf_read_back.hpp"
#include "tests/support/run_tool.hpp"

namespace zam::config::testing {
namespace {

const std::string kRule = "     " + std::string(70, '-');
const std::string kHeading = "     NAME OF SETTING                         :     CURRENT SETTING";

// The list of the default settings on a dot-matrix printer, dated 01-05-2025,
// one entry per printed line (without its CR LF).
std::vector<std::string> default_list() {
  return {
      "\x12",
      "",
      "         LIST OF CURRENT PROGRAM SETTINGS FOR ZAM II 01-05-2025",
      "",
      kRule,
      kHeading,
      kRule,
      "",
      "     SALE CATEGORY #1 .......................: Sales Cat 1",
      "     SALE CATEGORY #2 .......................: Sales Cat 2",
      "     SALE CATEGORY #3 .......................: Sales Cat 3",
      "     SALE CATEGORY #4 .......................: Sales Cat 4",
      "     SALE CATEGORY #5 .......................: Sales Cat 5",
      "     SALE CATEGORY #6 .......................: Sales Cat 6",
      "     SALE CATEGORY #7 .......................: Sales Cat 7",
      "     SALE CATEGORY #8 .......................: Sales Cat 8",
      "     SALE CATEGORY #9 .......................: Misc.",
      "     SALE CATEGORY #10 ......................: Discounts",
      "     SALE CATEGORY #11 ......................: LABOR CHRGS",
      "     SALE CATEGORY #12 ......................: SHIPPING",
      "",
      "     STARTING CUSTOMER ID NUMBER ............: 3",
      "     STARTING INVOICE ID NUMBER .............: 10000",
      "     COPIES OF PRINTED INVOICES .............: 1",
      "",
      "     PRIMARY SALES TAX % ON SALE CATEGORY #1..: .06",
      "     PRIMARY SALES TAX % ON SALE CATEGORY #2..: .06",
      "     PRIMARY SALES TAX % ON SALE CATEGORY #3..: .06",
      "     PRIMARY SALES TAX % ON SALE CATEGORY #4..: .06",
      "     PRIMARY SALES TAX % ON SALE CATEGORY #5..: .06",
      "     PRIMARY SALES TAX % ON SALE CATEGORY #6..: .06",
      "     PRIMARY SALES TAX % ON SALE CATEGORY #7..: .06",
      "     PRIMARY SALES TAX % ON SALE CATEGORY #8..: .06",
      "     PRIMARY SALES TAX % ON SALE CATEGORY #9..: .06",
      "     PRIMARY SALES TAX % ON SALE CATEGORY #10.: .06",
      "     PRIMARY SALES TAX % ON SALE CATEGORY #11.: .06",
      "     PRIMARY SALES TAX % ON SALE CATEGORY #12.: 0",
      "     PRIMARY SALES TAX % ON SECONDARY TAX.....: 0",
      "",
      "     TERMS & CONDITIONS #1 ..................: PAID - CASH",
      "     TERMS & CONDITIONS #2 ..................: PAID - CHECK",
      "     TERMS & CONDITIONS #3 ..................: PAID - CREDIT CARD",
      "     TERMS & CONDITIONS #4 ..................: PREPAID ORDER",
      "     TERMS & CONDITIONS #5 ..................: COLLECT ON DELIVERY",
      "     TERMS & CONDITIONS #6 ..................: NET CASH - 10 DAYS",
      "     TERMS & CONDITIONS #7 ..................: NET CASH - 15 DAYS",
      "     TERMS & CONDITIONS #8 ..................: NET CASH - 30 DAYS",
      "     TERMS & CONDITIONS #9 ..................: DUE ON RECEIPT",
      "     TERMS & CONDITIONS #10 .................: SPECIAL PRE-ARRANGEMENT",
      "",
      "     PRINTED OUTPUT WILL BE SENT TO..........: PRINTER LPT1",
      "     HORIZONTAL LINE CHARACTER ..............: =",
      "     LEFT FILLER CHARACTER ..................: BLANK SPACE",
      "     RIGHT FILLER CHARACTER .................: BLANK SPACE",
      "\x0C",
      kRule,
      kHeading,
      kRule,
      "",
      "     USE ZAM II LETTERHEADS (Yes/No).........: YES",
      "     USE DOUBLE WIDE PRINT ON PAGE HEADINGS..: NO",
      "     STARTING LINE# - FOR PRINTED INVOICE ...: 0",
      "     AUTO-CENTER THE 5 INVOICE COMMENT LINES.: NO",
      "     PRINT CUSTOMER's TELEPHONE ON INVOICES..: YES",
      "     ADDRESS TAB POSITION - WINDOW ENVELOPES.: 1",
      "",
      "     FORMFEEDS (Use A Simulated FormFeed?)...: NO",
      "     LENGTH OF PRINTED PAGE IN LINESPACES....: 66",
      "",
      "                  *** LAST LINE TO BE PRINTED ON INVOICE ***",
      "Sales Rep.: ____________________            Customer Rep.: ____________________",
      "",
      "     HEADING LINE #1 ....: YOUR COMPANY'S NAME & ADDRESS GOES HERE",
      "     HEADING LINE #2 ....: To Insert Your Own Personal Data",
      "     HEADING LINE #3 ....: In These Six Lines Of Text,",
      "     HEADING LINE #4 ....: Use The 'RECONFIGURE' Selection",
      "     HEADING LINE #5 ....: On The Main Menu. Then, After The Next",
      "     HEADING LINE #6 ....: Menu Appears, Select 'Page Header Information'.",
      "",
      "     FOOTER LINE #1 .....: WE APPRECIATE YOUR BUSINESS",
      "     FOOTER LINE #2 .....: To Insert Your Own Personal Data",
      "     FOOTER LINE #3 .....: In These Six Lines Of Text,",
      "     FOOTER LINE #4 .....: Use The 'RECONFIGURE' Selection",
      "     FOOTER LINE #5 .....: On The Main Menu. Then, After The Next",
      "     FOOTER LINE #6 .....: Menu Appears, Select 'Page Footer Information'.",
      "",
      "     CURRENCY SYMBOL.....: $   ($, \x9C, \x9D, Etc.    ? = No Symbol)",
      "     FRACTION SYMBOL.....: .   (Dec/Comma = 1,111.11 or 1.111,11)",
      "",
      "     DATE FORMAT.........: MM/DD/YY   (YY/MM/DD, DD/MM/YY, MM/DD/YY)",
      "     12 OR 24 HOUR CLOCK.: 12   (eg:  1:16pm  OR  13:16)",
      "\x0C",
  };
}

std::string joined(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// Line numbers of the list counted from 1 over both pages (page 2 starts at 56).
constexpr std::size_t kPage2 = 55;

class PrintSettingsTest : public PackageTest {
 protected:
  void SetUp() override {
    PackageTest::SetUp();
    printing::reset_printer_codes();
    assign_default_settings();
    pc().set_date_time({2025, 1, 5, 9, 0, 0, 0});
  }
  void map_lpt1(const std::string& mapping) {
    platform::set_host_config(
        platform::parse_host_config("SET_CLOCK = NO\nLPT1 = " + mapping + "\n", dir_.string()));
  }
  std::string printed() { return read_file("LPT1.PRN"); }
  static bool shows(int row, std::string_view text) {
    return HeadlessBackend::row_text(row).find(text) != std::string::npos;
  }
};

TEST_F(PrintSettingsTest, DefaultSettingsOnADotMatrixPrinter) {
  key(platform::keys::kEnter);
  PRINT_SETTINGS();
  EXPECT_EQ(printed(), joined(default_list()));
  EXPECT_EQ(pc().keys_left(), 0u);  // no notice waits for a key after a printout that went through
  EXPECT_FALSE(played_alarm());
  expect_centred(20, "  PRINTING CURRENT PROGRAM SETTINGS ", 15);
  EXPECT_FALSE(platform::screen().cursor.visible);
}

TEST_F(PrintSettingsTest, UnsavedChangesAndTheTrimmingOfEachValue) {
  SETTING(LPT1_TYPE) = "LPT1: = NONE";  // no codes: the control lines print empty
  SETTING(SALE_CATEGORY_1 + 2) = "Tools   ";
  SETTING(SALE_CATEGORY_12) = "  FREIGHT  ";
  SETTING(START_CUSTOMER_ID) = "  25 ";
  SETTING(PRIMARY_RATE_1) = ".07  ";
  SETTING(TERMS_1 + 1) = "NET 60   ";
  SETTING(OUTPUT_DEVICE) = "DISK FILES";
  SETTING(LINE_CHAR) = "\xC4";
  SETTING(LEFT_FILLER) = "*";
  SETTING(RIGHT_FILLER) = "";
  SETTING(INVOICE_LAST_LINE) = "";
  SETTING(CURRENCY_SYMBOL) = "\x9C";

  std::vector<std::string> want = default_list();
  want[0] = "";
  want[10] = "     SALE CATEGORY #3 .......................: Tools";
  want[19] = "     SALE CATEGORY #12 ......................:   FREIGHT";
  want[21] = "     STARTING CUSTOMER ID NUMBER ............: 25 ";
  want[25] = "     PRIMARY SALES TAX % ON SALE CATEGORY #1..: .07";
  want[40] = "     TERMS & CONDITIONS #2 ..................: NET 60   ";
  want[50] = "     PRINTED OUTPUT WILL BE SENT TO..........: DISK FILES";
  want[51] = "     HORIZONTAL LINE CHARACTER ..............: \xC4";
  want[52] = "     LEFT FILLER CHARACTER ..................: *";
  want[54] = "";
  want[kPage2 + 15] = "";
  want[kPage2 + 31] = "     CURRENCY SYMBOL.....: \x9C   ($, \x9C, \x9D, Etc.    ? = No Symbol)";
  want.back() = "";

  key(platform::keys::kEnter);
  PRINT_SETTINGS();
  EXPECT_EQ(printed(), joined(want));
}

TEST_F(PrintSettingsTest, OtherKeysAreRefusedAndEscGoesOn) {
  type("x");
  key(platform::keys::kEsc);
  PRINT_SETTINGS();
  EXPECT_EQ(printed(), joined(default_list()));
  EXPECT_EQ(std::count(pc().tones().begin(), pc().tones().end(), platform::Tone{100, 1}), 2);
}

TEST_F(PrintSettingsTest, LaserGetsItsStartupStringAndCodes) {
  SETTING(LPT1_TYPE) = "LPT1: = LASER";
  key(platform::keys::function_key(1));  // ends the Enter prompt: printing still goes on
  PRINT_SETTINGS();
  std::vector<std::string> want = default_list();
  want[0] = "\x1B(s10H";
  want[54] = "\x1B&l0H";
  want.back() = "\x1B&l0H";
  EXPECT_EQ(printed(),
            std::string(printing::kLaserStartup) + std::string(printing::kLaserLeftMargin) + joined(want));
}

TEST_F(PrintSettingsTest, GivingUpOnALaserThatIsNotReadyPrintsNothing) {
  SETTING(LPT1_TYPE) = "LPT1: = LASER";
  pc().set_printer_ready(1, false);
  key(platform::keys::kEnter);
  key(platform::keys::function_key(1));  // at the not-ready question
  PRINT_SETTINGS();
  EXPECT_EQ(pc().printer_bytes(1), "");
  EXPECT_EQ(pc().keys_left(), 0u);
}

TEST_F(PrintSettingsTest, MenuChoice17PrintsWhateverThePrintRedirectSays) {
  SETTING(OUTPUT_DEVICE) = "PRINTER LPT2";
  key(platform::keys::kEnter);
  EXPECT_EQ(RUN_MENU_CHOICE("17"), MenuOutcome::kRedraw);
  EXPECT_NE(printed().find("SENT TO..........: PRINTER LPT2\r\n"), std::string::npos);
  EXPECT_EQ(pc().printer_bytes(2), "");
}

TEST_F(PrintSettingsTest, ZamLptShowsTheTwoPagesWithTheirGlyphs) {
  key(platform::keys::kEnter);
  PRINT_SETTINGS();
  const auto run = test_support::run_tool("zam-lpt", "show LPT1.PRN", dir_);
  ASSERT_EQ(run.exit_code, 0) << run.err;

  // Page 1 ends at the first eject; page 2 begins with the line the eject's
  // line end starts, and the eject at the end leaves no third page.
  const std::vector<std::string> lines = default_list();
  std::string want = printing::PrintoutPages::page_heading(1) + "[normal print]\n";
  for (std::size_t i = 1; i < kPage2 - 1; ++i) want += platform::cp437_to_utf8(lines[i]) + "\n";
  want += printing::PrintoutPages::page_heading(2) + "\n";
  for (std::size_t i = kPage2; i + 1 < lines.size(); ++i) want += platform::cp437_to_utf8(lines[i]) + "\n";
  EXPECT_EQ(run.out, want);
  EXPECT_NE(run.out.find("SYMBOL.....: $   ($, \u00A3, \u00A5, Etc."), std::string::npos);
}

// The two pages as PDF, from a dot-matrix and from a laser printer's bytes.
TEST_F(PrintSettingsTest, AsPdfReadsBackAsPrinted) {
  for (const char* type : {"LPT1: = DOT MATRIX", "LPT1: = LASER"}) {
    SCOPED_TRACE(type);
    SETTING(86) = type;
    fs::remove("LPT1.PRN");
    key(platform::keys::kEnter);
    PRINT_SETTINGS();
    ASSERT_EQ(printing::read_pages(printed()).size(), 2u);
    test_support::expect_pdf_is_the_printout(printed(), dir_);
  }
}

// Printers that report ready but take nothing: a full device, a print queue
// that accepts requests but refuses the job.
class FailingPrinter : public PrintSettingsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FailingPrinter, TheUserIsToldTheListWasNotPrinted) {
  std::string mapping = GetParam();
  const std::string path = std::getenv("PATH");
  if (mapping == "CUPS:" || mapping == "PRINT:") {
    // Stand-ins for the print queue's commands: the queue accepts requests,
    // and refuses every job (raw, or the PDF of PRINT:).
    write_file("lpstat", "#!/bin/sh\necho \"office accepting requests since today\"\n");
    write_file("lp", "#!/bin/sh\ncat >/dev/null\nexit 1\n");
    fs::permissions("lpstat", fs::perms::owner_all);
    fs::permissions("lp", fs::perms::owner_all);
    setenv("PATH", (dir_.string() + ":" + path).c_str(), 1);
    mapping += "office";
  }
  map_lpt1(mapping);

  key(platform::keys::kEnter);
  EXPECT_THROW(PRINT_SETTINGS(), headless::ScriptExhausted);  // stopped while the notice waits
  EXPECT_TRUE(shows(20, std::string(printing::kNotPrintedMessage)));
  EXPECT_TRUE(played_alarm());

  // Answered, the notice goes and the program goes on.
  key(platform::keys::kEnter);
  key(platform::keys::kEnter);
  PRINT_SETTINGS();
  setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(pc().keys_left(), 0u);
  EXPECT_FALSE(shows(20, std::string(printing::kNotPrintedMessage)));
  EXPECT_TRUE(shows(20, "PRINTING CURRENT PROGRAM SETTINGS"));
}

INSTANTIATE_TEST_SUITE_P(Printers, FailingPrinter, ::testing::Values("DEVICE:/dev/full", "CUPS:", "PRINT:"));

// Printers that are not ready (a folder that is not there, no printer at all):
// the not-ready question comes before anything is sent; Y or N asks again,
// Esc, F1 or F10 give up and nothing is printed.
class NotReadyPrinter : public PrintSettingsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(NotReadyPrinter, AskedBeforeAnythingIsSent) {
  map_lpt1(GetParam());
  for (const platform::Key give_up :
       {platform::keys::kEsc, platform::keys::function_key(1), platform::keys::function_key(10)}) {
    pc().clear_tones();
    key(platform::keys::kEnter);
    type("Y");
    key(give_up);
    PRINT_SETTINGS();
    EXPECT_EQ(pc().keys_left(), 0u);
    EXPECT_TRUE(played_alarm());
    EXPECT_FALSE(shows(20, std::string(printing::kNotPrintedMessage)));
  }
  EXPECT_FALSE(exists("LPT1.PRN"));
  EXPECT_FALSE(exists("no-such-folder"));

  key(platform::keys::kEnter);
  EXPECT_THROW(PRINT_SETTINGS(), headless::ScriptExhausted);
  EXPECT_TRUE(shows(24, "PRINTER LPT1: IS NOT READY:"));
}

INSTANTIATE_TEST_SUITE_P(Printers, NotReadyPrinter,
                         ::testing::Values("FILE:no-such-folder/LPT1.PRN", "NONE", "PDF:no-such-folder"));

// LPT1 as a folder of PDFs: each printout is one PDF there, named by the time
// of the job, and a second printout never takes the first one's name; PRINT:
// hands the same PDF to the queue as an ordinary job.
TEST_F(PrintSettingsTest, EachPrintoutToAPdfFolderIsAFileOfItsOwn) {
  fs::create_directory(dir_ / "pdf");
  map_lpt1("PDF:pdf");
  for (int n = 0; n < 2; ++n) {
    key(platform::keys::kEnter);
    PRINT_SETTINGS();
  }
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_ / "pdf"))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), 2u);
  for (const std::string& name : names) {
    EXPECT_EQ(name.rfind("LPT1-", 0), 0u) << name;
    EXPECT_EQ(name.substr(name.size() - 4), ".pdf") << name;
    EXPECT_EQ(read_file("pdf/" + name).substr(0, 5), "%PDF-") << name;
  }
  EXPECT_EQ(names[0].size(), std::string("LPT1-20261231-140233.pdf").size());
  EXPECT_NE(read_file("pdf/" + names[0]).find("/MediaBox [ 0 0 612 792 ]"), std::string::npos);
  EXPECT_FALSE(exists("LPT1.PRN"));

  // ",A4" after the folder: the pages are A4.
  fs::remove_all(dir_ / "pdf");
  fs::create_directory(dir_ / "pdf");
  map_lpt1("PDF:pdf,A4");
  key(platform::keys::kEnter);
  PRINT_SETTINGS();
  for (const auto& entry : fs::directory_iterator(dir_ / "pdf")) {
    EXPECT_NE(test_support::read_file_bytes(entry.path()).find("/MediaBox [ 0 0 595.276 841.89 ]"),
              std::string::npos);
  }
}

// Just before a PDF's rename, another program printing to the same folder
// (a share of several machines) takes the name this job chose.
void take_the_chosen_pdf_name(int) {
  for (const auto& entry : fs::directory_iterator("pdf")) {
    const std::string name = entry.path().filename().string();
    const std::size_t tail = name.rfind(".~");
    if (name.front() == '.' && tail != std::string::npos && tail > 1)
      test_support::write_file_bytes(fs::path("pdf") / name.substr(1, tail - 1), "another job");
  }
}

TEST_F(PrintSettingsTest, APdfNeverTakesTheNameOfAJobMadeMeanwhile) {
  fs::create_directory(dir_ / "pdf");
  map_lpt1("PDF:pdf");
  struct sigaction action {};
  action.sa_handler = take_the_chosen_pdf_name;
  struct sigaction before {};
  ASSERT_EQ(::sigaction(SIGUSR1, &action, &before), 0);
  files::faults::Plan plan;
  plan.step = files::faults::Step::kRename;
  plan.action = files::faults::Action::kSignal;
  plan.signal = SIGUSR1;
  files::faults::arm(plan);
  key(platform::keys::kEnter);
  PRINT_SETTINGS();
  files::faults::disarm();
  ::sigaction(SIGUSR1, &before, nullptr);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_ / "pdf"))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), 2u) << "the other job and this one, nothing hidden";
  EXPECT_EQ(read_file("pdf/" + names[0]), "another job") << names[0] << " was written over";
  EXPECT_EQ(read_file("pdf/" + names[1]).substr(0, 5), "%PDF-") << names[1];
  EXPECT_FALSE(shows(20, std::string(printing::kNotPrintedMessage)));
}

// A job killed before its rename leaves a hidden temporary that no later job
// replaces (each has a name of its own): the next job to the folder removes
// it, and nothing that is not a temporary of this port's jobs.
TEST_F(PrintSettingsTest, TheNextPdfJobRemovesWhatAKilledJobLeftInTheFolder) {
  fs::create_directory(dir_ / "pdf");
  map_lpt1("PDF:pdf");
  const char* const stale = "pdf/.LPT1-20200101-120000.pdf.~AbC123";
  const char* const others[] = {"pdf/.LPT2-20200101-120000.pdf.~AbC123", "pdf/.notes.txt.~AbC123",
                                "pdf/LPT1-20200101-120000.pdf"};
  write_file(stale, "%PDF-1.5 half a job");
  for (const char* other : others) write_file(other, "kept");
  key(platform::keys::kEnter);
  PRINT_SETTINGS();
  EXPECT_FALSE(exists(stale));
  for (const char* other : others) EXPECT_EQ(read_file(other), "kept") << other;
}

// A PDF that cannot be written whole (the disk fails at its write, its sync or
// its rename) is reported as not printed, and nothing is left in the folder.
TEST_F(PrintSettingsTest, APdfThatCannotBeWrittenIsReportedAndLeavesNothing) {
  fs::create_directory(dir_ / "pdf");
  map_lpt1("PDF:pdf");
  for (const files::faults::Step step :
       {files::faults::Step::kWrite, files::faults::Step::kSync, files::faults::Step::kRename}) {
    files::faults::arm({step, 1, files::faults::Action::kFail, EIO});
    key(platform::keys::kEnter);
    EXPECT_THROW(PRINT_SETTINGS(), headless::ScriptExhausted);  // stopped while the notice waits
    files::faults::disarm();
    EXPECT_TRUE(shows(20, std::string(printing::kNotPrintedMessage)));
    EXPECT_TRUE(fs::is_empty(dir_ / "pdf"));
    platform::printer_close_all();
  }
}

TEST_F(PrintSettingsTest, APrintQueueGetsThePdfAsAnOrdinaryJob) {
  const std::string path = std::getenv("PATH");
  write_file("lpstat", "#!/bin/sh\necho \"office accepting requests since today\"\n");
  write_file("lp", "#!/bin/sh\necho \"$@\" > lp-args\ncat > job.pdf\n");
  fs::permissions("lpstat", fs::perms::owner_all);
  fs::permissions("lp", fs::perms::owner_all);
  setenv("PATH", (dir_.string() + ":" + path).c_str(), 1);
  map_lpt1("PRINT:office");
  key(platform::keys::kEnter);
  PRINT_SETTINGS();
  setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(read_file("lp-args"), "-d office\n");
  EXPECT_EQ(read_file("job.pdf").substr(0, 5), "%PDF-");
  EXPECT_FALSE(shows(20, std::string(printing::kNotPrintedMessage)));
}

TEST_F(PrintSettingsTest, ADotMatrixPrinterThatIsOffIsWaitedFor) {
  pc().set_printer_ready(1, false);
  key(platform::keys::kEnter);
  key(platform::keys::function_key(1));  // at the not-ready question
  PRINT_SETTINGS();
  EXPECT_EQ(pc().printer_bytes(1), "");
  EXPECT_EQ(printing::printer_codes().page_eject, "\x0C");  // the codes are set all the same
  EXPECT_EQ(pc().keys_left(), 0u);
}

}  // namespace
}  // namespace zam::config::testing
