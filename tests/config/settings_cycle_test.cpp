// The main program's part of the settings cycle (the stand-in's): ZAM.CNF
// taken over into DYN.CNF, and the erase requests served once on the sample
// DATA.FIL, also when the run is killed at any step.
#include "config/settings_cycle.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "config/settings.hpp"
#include "fileservices/package_files.hpp"
#include "tests/config/package_fixture.hpp"
#include "tests/support/fault_child.hpp"
#include "tests/support/pipe_rescue.hpp"

namespace zam::config::testing {
namespace {

using files::faults::Action;
using files::faults::Plan;
using files::faults::Step;

// A ZAM.CNF as CNFZAM10 writes it, with settings 68 and 69 as given.
std::string settings_file(std::string_view customers, std::string_view invoices) {
  reset_settings();
  assign_default_settings();
  SETTING(CUSTOMER_ERASE) = std::string(customers);
  SETTING(INVOICE_ERASE) = std::string(invoices);
  return settings_file_text();
}

// Setting n of a settings file's bytes.
std::string line_of(const std::string& bytes, int n) {
  std::string line;
  int at = 0;
  for (const char c : bytes) {
    if (c == '\n') {
      if (at++ == n) return line;
      line.clear();
    } else if (c != '\r') {
      line += c;
    }
  }
  return at == n ? line : std::string();
}

// Makes a file older than now, so the next write of another is newer.
void age(const std::string& name, int seconds) {
  struct stat info {};
  ASSERT_EQ(::stat(name.c_str(), &info), 0);
  timespec times[2] = {info.st_atim, info.st_mtim};
  times[0].tv_sec -= seconds;
  times[1].tv_sec -= seconds;
  ASSERT_EQ(::utimensat(AT_FDCWD, name.c_str(), times, 0), 0);
}

class SettingsCycleTest : public PackageTest {};

TEST_F(SettingsCycleTest, TakesZamCnfOverWhenNewerOrDynCnfMissingAndOnlyThen) {
  // No ZAM.CNF: nothing is made.
  EXPECT_EQ(complete_settings_cycle().take_over, TakeOver::kNoSettings);
  EXPECT_FALSE(exists("DYN.CNF"));

  const std::string settings = settings_file(kKeepCustomers, kKeepInvoices);
  write_file("ZAM.CNF", settings);
  CycleReport report = complete_settings_cycle();
  EXPECT_EQ(report.take_over, TakeOver::kTaken);
  EXPECT_EQ(read_file("DYN.CNF"), settings);
  ASSERT_EQ(report.time.size(), 5u);
  EXPECT_EQ(report.time[2], ':');
  EXPECT_EQ(describe_take_over(report), "Settings taken over from ZAM.CNF at " + report.time);

  // DYN.CNF newer than ZAM.CNF: left alone.
  write_file("DYN.CNF", "KEPT\r\n");
  age("ZAM.CNF", 60);
  EXPECT_EQ(complete_settings_cycle().take_over, TakeOver::kUpToDate);
  EXPECT_EQ(read_file("DYN.CNF"), "KEPT\r\n");

  // ZAM.CNF written since: taken over again.
  age("DYN.CNF", 120);
  EXPECT_EQ(complete_settings_cycle().take_over, TakeOver::kTaken);
  EXPECT_EQ(read_file("DYN.CNF"), settings);
}

TEST_F(SettingsCycleTest, ServesEachEraseRequestOnceOnTheSampleFile) {
  struct Case {
    std::string_view customers, invoices;
    int customers_left, invoices_left;
    const char* request;
  };
  const std::vector<Case> cases = {
      {kEraseCustomers, kKeepInvoices, 0, 4, "Erase requested: customer records"},
      {kKeepCustomers, kEraseInvoices, 3, 0, "Erase requested: invoice records"},
      {kEraseCustomers, kEraseInvoices, 0, 0, "Erase requested: customer and invoice records"},
      {kKeepCustomers, kKeepInvoices, 3, 4, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.customers) + " / " + std::string(c.invoices));
    std::filesystem::remove("DYN.CNF");
    write_file("DATA.FIL", sample_data(3, 4));
    const std::string settings = settings_file(c.customers, c.invoices);
    write_file("ZAM.CNF", settings);

    const CycleReport report = complete_settings_cycle();
    EXPECT_EQ(describe_erase_request(report), c.request);
    const SampleCount left = count_sample_records(read_file("DATA.FIL"));
    EXPECT_TRUE(left.ours);
    EXPECT_EQ(left.customers, c.customers_left);
    EXPECT_EQ(left.invoices, c.invoices_left);

    // DYN.CNF is ZAM.CNF with the requests cleared, nothing else changed.
    const std::string incoming = read_file("DYN.CNF");
    EXPECT_EQ(line_of(incoming, CUSTOMER_ERASE), kKeepCustomers);
    EXPECT_EQ(line_of(incoming, INVOICE_ERASE), kKeepInvoices);
    EXPECT_EQ(incoming, settings_file(kKeepCustomers, kKeepInvoices));
    EXPECT_EQ(read_file("ZAM.CNF"), settings);

    // Served once: the next start finds DYN.CNF up to date and new records stay.
    write_file("DATA.FIL", sample_data(2, 2));
    age("ZAM.CNF", 60);
    EXPECT_EQ(complete_settings_cycle().erasure, Erasure::kNone);
    EXPECT_EQ(count_sample_records(read_file("DATA.FIL")).customers, 2);
  }
}

// A ZAM.CNF whose time lies ahead of the clock (written before the clock was
// set back, or copied from a machine ahead of this one) is still taken over
// once: the next starts find DYN.CNF up to date, the erase request is not
// served again on the records entered since, and CNFZAM10's next ZAM.CNF is
// taken over in its turn.
TEST_F(SettingsCycleTest, AZamCnfDatedInTheFutureIsTakenOverOnceAndItsRequestServedOnce) {
  write_file("DATA.FIL", sample_data(3, 4));
  write_file("ZAM.CNF", settings_file(kEraseCustomers, kKeepInvoices));
  age("ZAM.CNF", -3600);
  EXPECT_EQ(complete_settings_cycle().take_over, TakeOver::kTaken);
  EXPECT_EQ(count_sample_records(read_file("DATA.FIL")).customers, 0);

  write_file("DATA.FIL", sample_data(2, 2));
  const CycleReport again = complete_settings_cycle();
  EXPECT_EQ(again.take_over, TakeOver::kUpToDate);
  EXPECT_EQ(again.erasure, Erasure::kNone);
  EXPECT_EQ(count_sample_records(read_file("DATA.FIL")).customers, 2);

  const std::string changed = settings_file(kKeepCustomers, kKeepInvoices);
  age("DYN.CNF", 60);  // a visit to CNFZAM10 later, which saves at the clock's time
  write_file("ZAM.CNF", changed);
  EXPECT_EQ(complete_settings_cycle().take_over, TakeOver::kTaken);
  EXPECT_EQ(read_file("DYN.CNF"), changed);
}

// A DYN.CNF dated ahead of the clock (the clock set back after a take-over,
// as the time screen may do): CNFZAM10's saves since are still taken over,
// and a request already served is not served again.
TEST_F(SettingsCycleTest, ADynCnfDatedInTheFutureNeitherHidesNewSettingsNorServesARequestTwice) {
  write_file("DATA.FIL", sample_data(3, 4));
  write_file("ZAM.CNF", settings_file(kEraseCustomers, kKeepInvoices));
  age("ZAM.CNF", 60);
  ASSERT_EQ(complete_settings_cycle().take_over, TakeOver::kTaken);
  age("DYN.CNF", -3600);

  write_file("DATA.FIL", sample_data(2, 2));
  const CycleReport again = complete_settings_cycle();
  EXPECT_EQ(again.take_over, TakeOver::kUpToDate);
  EXPECT_EQ(again.erasure, Erasure::kNone);
  EXPECT_EQ(count_sample_records(read_file("DATA.FIL")).customers, 2);

  age("DYN.CNF", -3600);
  reset_settings();
  assign_default_settings();
  SETTING(PAGE_LENGTH) = "61";
  const std::string saved = settings_file_text();  // CNFZAM10's save after the clock was set back
  write_file("ZAM.CNF", saved);
  EXPECT_EQ(complete_settings_cycle().take_over, TakeOver::kTaken);
  EXPECT_EQ(read_file("DYN.CNF"), saved);
}

TEST_F(SettingsCycleTest, ADataFileNotTheSampleIsLeftAloneAndTheRequestCleared) {
  const std::string shop_records = "CUSTOMER 1 SMITH\r\nINVOICE 7 SMITH 10.00\r\n";
  write_file("DATA.FIL", shop_records);
  write_file("ZAM.CNF", settings_file(kEraseCustomers, kEraseInvoices));
  const CycleReport report = complete_settings_cycle();
  EXPECT_EQ(report.erasure, Erasure::kNotOurs);
  EXPECT_EQ(read_file("DATA.FIL"), shop_records);
  EXPECT_EQ(line_of(read_file("DYN.CNF"), CUSTOMER_ERASE), kKeepCustomers);
  EXPECT_EQ(describe_erasure(report),
            "DATA.FIL is not the stand-in's sample file: nothing erased; request cleared");

  // No DATA.FIL at all: nothing to erase, and none is made.
  std::filesystem::remove("DATA.FIL");
  std::filesystem::remove("DYN.CNF");
  EXPECT_EQ(complete_settings_cycle().erasure, Erasure::kNoDataFile);
  EXPECT_FALSE(exists("DATA.FIL"));
}

TEST_F(SettingsCycleTest, LinesAndTheirEndsOtherThanTheRequestsStayAsTheyWere) {
  // LF-only lines, blanks around the request, a last line without an end.
  std::string settings = "ZAM 1.0\n";
  for (int n = 1; n <= kSettingCount; ++n) {
    if (n == CUSTOMER_ERASE) {
      settings += "  KILL CUSTOMERS \n";
    } else {
      settings += "value " + std::to_string(n) + (n == kSettingCount ? "" : "\n");
    }
  }
  std::string expected = settings;
  expected.replace(expected.find("  KILL CUSTOMERS "), 17, kKeepCustomers);
  EXPECT_EQ(without_erase_requests(settings), expected);
  // A short file has no request line to clear.
  EXPECT_EQ(without_erase_requests("ZAM 1.0\r\nA\r\n"), "ZAM 1.0\r\nA\r\n");
}

TEST_F(SettingsCycleTest, AZamCnfThatCannotBeReadLeavesDynCnfAlone) {
  write_file("DYN.CNF", "KEPT\r\n");
  age("DYN.CNF", 60);
  std::filesystem::create_directory("ZAM.CNF");
  CycleReport report = complete_settings_cycle();
  EXPECT_EQ(report.take_over, TakeOver::kUnreadable);
  EXPECT_EQ(read_file("DYN.CNF"), "KEPT\r\n");
  EXPECT_EQ(describe_take_over(report),
            "ZAM.CNF cannot be read: access denied (DOS error 5); DYN.CNF left as it was");
  std::filesystem::remove("ZAM.CNF");

  // A pipe is never waited on; an unreadable file (no read bit, the
  // superuser too) is not read.
  ASSERT_EQ(::mkfifo("ZAM.CNF", 0644), 0);
  {
    zam::testing::PipeRescue rescue("ZAM.CNF");
    EXPECT_EQ(complete_settings_cycle().take_over, TakeOver::kUnreadable);
  }
  std::filesystem::remove("ZAM.CNF");
  write_file("ZAM.CNF", settings_file(kKeepCustomers, kKeepInvoices));
  ASSERT_EQ(::chmod("ZAM.CNF", 0), 0);
  EXPECT_EQ(complete_settings_cycle().take_over, TakeOver::kUnreadable);
  EXPECT_EQ(read_file("DYN.CNF"), "KEPT\r\n");
  std::filesystem::remove("ZAM.CNF");

  // Far more than a settings file holds is not taken for one.
  write_file("ZAM.CNF", std::string(kMaxSettingsFileBytes + 1, 'A'));
  report = complete_settings_cycle();
  EXPECT_EQ(report.take_over, TakeOver::kUnreadable);
  EXPECT_EQ(describe_take_over(report), "ZAM.CNF is too large for a settings file; DYN.CNF left as it was");
  EXPECT_EQ(read_file("DYN.CNF"), "KEPT\r\n");
}

// Killed at any write, sync or rename, the cycle leaves each file old or
// new and whole, and the next start finishes the work exactly once.
TEST_F(SettingsCycleTest, AKillAtAnyStepLeavesWholeFilesAndTheNextStartFinishes) {
  const std::string settings = settings_file(kEraseCustomers, kKeepInvoices);
  const std::string old_data = sample_data(5, 6);
  const std::string new_data = sample_data(0, 6);
  const std::string cleared = settings_file(kKeepCustomers, kKeepInvoices);
  const auto work = [] { complete_settings_cycle(); };
  const auto prepare = [&] {
    write_file("ZAM.CNF", settings);
    write_file("DATA.FIL", old_data);
    std::filesystem::remove("DYN.CNF");
  };
  prepare();
  const int steps = test_support::steps_in_child(Step::kAny, work);
  ASSERT_GE(steps, 4);
  for (int nth = 1; nth <= steps; ++nth) {
    SCOPED_TRACE("killed at step " + std::to_string(nth));
    prepare();
    const test_support::ChildEnd end = test_support::run_in_child(Plan{Step::kAny, nth, Action::kKill}, work);
    EXPECT_FALSE(end.finished);
    const std::string data = read_file("DATA.FIL");
    EXPECT_TRUE(data == old_data || data == new_data);
    if (exists("DYN.CNF")) {
      EXPECT_EQ(read_file("DYN.CNF"), cleared);
    }

    // The next start, as the stand-in makes it.
    files::tidy_package_files();
    complete_settings_cycle();
    EXPECT_EQ(read_file("DATA.FIL"), new_data);
    EXPECT_EQ(read_file("DYN.CNF"), cleared);
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
      EXPECT_EQ(entry.path().filename().string().find(".~"), std::string::npos) << entry.path();
    }
  }
}

}  // namespace
}  // namespace zam::config::testing
