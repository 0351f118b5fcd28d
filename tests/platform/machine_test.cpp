// Printer readiness and output, drive readiness, the equipment list and the
// date and time services, over temporary directories and files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/clock.hpp"
#include "platform/headless/headless.hpp"
#include "platform/host/drives.hpp"
#include "platform/host/host_clock.hpp"
#include "platform/host/host_config.hpp"
#include "platform/pc.hpp"
#include "platform/printer.hpp"
#include "tests/support/file_bytes.hpp"
#include "tests/support/temp_dir.hpp"

namespace zam::platform {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& path) {
  return test_support::read_file_bytes(path);
}

// gtest builds a fresh fixture for each test, so config starts from defaults, while the installed
// host configuration is shared by the whole process. The session is a member and therefore still
// exists while TearDown runs.
class MachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = test_support::make_temp_dir("zam-platform-test");
    ASSERT_FALSE(dir.empty());
    config = HostConfig{};
  }
  // Channels are closed first, while the test's configuration is still installed and its directory
  // still exists. Reloading the configuration then keeps this test's printers and drives from
  // leaking into the next one.
  void TearDown() override {
    printer_close_all();
    reload_host_config();
    test_support::remove_temp_dir(dir);
  }
  // Edits to config have no effect until this is called, so a test that changes a setting halfway
  // must call it again.
  void apply() { set_host_config(config); }

  headless::HeadlessSession session;
  fs::path dir;
  HostConfig config;
};

TEST_F(MachineTest, PrinterNumbersOutsideOneToThreeAreNeverReady) {
  // Printer 1 is forced ready so that a bad number mistaken for it would show up as ready.
  session.backend().set_printer_ready(1, true);
  for (const int n : {0, 4, -1}) {
    int ready = 99;
    PRINTER_READY(n, ready);
    EXPECT_EQ(ready, 0) << n;
  }
}

TEST_F(MachineTest, FilePrinterGetsExactlyTheBytesSentAndIsReadyWhenItCanBeAppendedTo) {
  config.printers[0] = {PrinterKind::kFile, (dir / "LPT1.PRN").string()};
  // The parent directory does not exist, so this path cannot be opened for appending, unlike the
  // first one, whose file merely has yet to be created.
  config.printers[1] = {PrinterKind::kFile, (dir / "missing" / "LPT2.PRN").string()};
  apply();
  int ready = 0;
  PRINTER_READY(1, ready);
  EXPECT_EQ(ready, -1);
  EXPECT_FALSE(fs::exists(dir / "LPT1.PRN"));  // asking does not create the file
  PRINTER_READY(2, ready);
  EXPECT_EQ(ready, 0);

  // The explicit length carries the string past its embedded zero byte. The 14 bytes are the 13
  // spelled out plus the literal's own terminating zero.
  const std::string job("\x1b@Line 1\r\n\x0c\x00\xff", 14);
  EXPECT_EQ(printer_write(1, job.substr(0, 7)), kPrinterOk);
  EXPECT_EQ(printer_write(1, job.substr(7)), kPrinterOk);
  printer_close(1);
  EXPECT_EQ(slurp(dir / "LPT1.PRN"), job);
  EXPECT_EQ(session.backend().printer_bytes(1), job);  // recorded too
  EXPECT_EQ(session.backend().printer_closes(1), 1);
  EXPECT_NE(printer_write(2, "x"), kPrinterOk);
}

TEST_F(MachineTest, ReadOnlyFileAndNoneArePrintersThatAreNotReady) {
  if (geteuid() == 0) {
    // Root may append to any file; a file printer on a directory path is not ready though.
    config.printers[0] = {PrinterKind::kFile, dir.string()};
  } else {
    std::ofstream(dir / "RO.PRN") << "";
    // This replaces the whole permission set, leaving no write bit, so an ordinary user's attempt
    // to append fails.
    fs::permissions(dir / "RO.PRN", fs::perms::owner_read);
    config.printers[0] = {PrinterKind::kFile, (dir / "RO.PRN").string()};
  }
  config.printers[1] = {PrinterKind::kNone, ""};
  apply();
  int ready = -1;
  PRINTER_READY(1, ready);
  EXPECT_EQ(ready, 0);
  PRINTER_READY(2, ready);
  EXPECT_EQ(ready, 0);
  EXPECT_EQ(printer_write(2, "x"), kPrinterNotReady);
}

TEST_F(MachineTest, DevicePrinterWithoutStatusLinesIsReadyWhenItOpens) {
  // The null device opens for writing but has no printer status to report, so a successful open
  // has to be enough for ready.
  config.printers[0] = {PrinterKind::kDevice, "/dev/null"};
  config.printers[1] = {PrinterKind::kDevice, (dir / "no-such-device").string()};
  apply();
  int ready = 0;
  PRINTER_READY(1, ready);
  EXPECT_EQ(ready, -1);
  EXPECT_EQ(printer_write(1, "abc"), kPrinterOk);
  PRINTER_READY(2, ready);
  EXPECT_EQ(ready, 0);
}

// CUPS through stand-in lp and lpstat programs first on PATH: the stand-in lp
// appends its arguments and the job it reads to files of the test directory.
class CupsPrinterTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    fs::create_directories(dir / "bin");
    // Both files are opened for appending, so a second submission would add a line to lp-args and
    // lengthen jobs instead of hiding behind the first.
    write_program("lp", "echo \"$@\" >> \"" + (dir / "lp-args").string() + "\"\ncat >> \"" +
                            (dir / "jobs").string() + "\"\n");
    // The queue name is taken from the second argument; a name other than office is reported as
    // not accepting.
    write_program("lpstat",
                  "case \"$2\" in\n  office) echo \"office accepting requests since today\" ;;\n"
                  "  *) echo \"$2 not accepting requests since today\" ;;\nesac\n");
    old_path_ = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    // The old search path stays behind the new directory because the lp script still needs to find
    // cat.
    setenv("PATH", ((dir / "bin").string() + ":" + old_path_).c_str(), 1);
    config.printers[0] = {PrinterKind::kCups, "office"};
    config.printers[1] = {PrinterKind::kCups, "closed"};
    apply();
  }
  void TearDown() override {
    MachineTest::TearDown();
    setenv("PATH", old_path_.c_str(), 1);
  }
  void write_program(const std::string& name, const std::string& body) {
    std::ofstream(dir / "bin" / name) << "#!/bin/sh\n" << body;
    fs::permissions(dir / "bin" / name, fs::perms::owner_all);
  }
  std::string old_path_;
};

TEST_F(CupsPrinterTest, OneRawJobPerChannelSubmittedWhenItIsClosed) {
  int ready = 0;
  PRINTER_READY(1, ready);
  EXPECT_EQ(ready, -1);
  PRINTER_READY(2, ready);
  EXPECT_EQ(ready, 0);

  const std::string job("\x1b@Total\r\n\x0c\x00\xff", 13);
  EXPECT_EQ(printer_write(1, job.substr(0, 4)), kPrinterOk);
  EXPECT_EQ(printer_write(1, job.substr(4)), kPrinterOk);
  EXPECT_FALSE(fs::exists(dir / "jobs"));  // nothing goes out before the channel closes
  printer_close(1);
  EXPECT_EQ(slurp(dir / "jobs"), job);
  EXPECT_EQ(slurp(dir / "lp-args"), "-d office -o raw\n");
  printer_close(1);  // an empty channel submits nothing
  EXPECT_EQ(slurp(dir / "lp-args"), "-d office -o raw\n");
}

TEST_F(CupsPrinterTest, AJobStillOpenWhenTheProgramEndsIsSubmitted) {
  // The statement runs in a child process that ends through std::exit, which skips TearDown and
  // the fixture's destructor. The job therefore has to be submitted by the exit handling itself,
  // and the parent sees it through the shared directory.
  EXPECT_EXIT(
      {
        printer_write(1, "last page");
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(slurp(dir / "jobs"), "last page");
}

TEST_F(MachineTest, VirtualPrinterOfTheHeadlessBackendKeepsTheBytes) {
  config.printers[0] = {PrinterKind::kFile, (dir / "LPT1.PRN").string()};
  apply();
  // Setting readiness by hand, even to false, makes printer 1 virtual: writes succeed and are kept
  // in memory, and the configured file is never created.
  session.backend().set_printer_ready(1, false);
  int ready = -1;
  PRINTER_READY(1, ready);
  EXPECT_EQ(ready, 0);
  EXPECT_EQ(printer_write(1, "page"), kPrinterOk);
  EXPECT_EQ(session.backend().printer_bytes(1), "page");
  EXPECT_FALSE(fs::exists(dir / "LPT1.PRN"));
}

TEST_F(MachineTest, EquipmentListCountsTheConfiguredPorts) {
  config.printers[0] = {PrinterKind::kFile, "a"};
  // Port 2 is left unconfigured, so the expected 2 is a count of configured ports and not the
  // highest port number.
  config.printers[2] = {PrinterKind::kCups, "office"};
  apply();
  int memory = 0, printers = 0, serial = -1, game = -1;
  EQUIPMENT_LIST(memory, printers, serial, game);
  EXPECT_EQ(memory, 640);
  EXPECT_EQ(printers, 2);
  EXPECT_EQ(serial, 0);
  EXPECT_EQ(game, 0);
}

TEST_F(MachineTest, DriveReadinessFollowsTheDriveMap) {
  fs::create_directories(dir / "c");
  fs::create_directories(dir / "floppy");
  // Index 0 is drive A, so index 2 is C. The last field marks a removable drive, which needs a
  // mount point; for a fixed drive an existing directory is enough.
  config.drives[2] = {true, (dir / "c").string(), false};
  config.drives[0] = {true, (dir / "floppy").string(), true};  // removable, nothing mounted
  config.drives[1] = {true, (dir / "gone").string(), false};
  config.drives[3] = {true, "/proc", true};  // a mount point
  apply();
  struct Case {
    const char* drive;
    int result;
  };
  // Result 0 is ready, 2 is a mapped drive that is not ready, and 3 is a drive with no mapping.
  // The character code AND 31 gives the drive number: 'c' is 99, giving 3 for C, and '1' is 49,
  // giving 17, which is not mapped.
  const Case cases[] = {{"C", 0}, {"c:", 0}, {"A", 2}, {"a:\\", 2}, {"B", 2},
                        {"D", 0}, {"E", 3},  {"Z", 3}, {"1", 3}};
  for (const Case& c : cases) {
    int result = -1;
    DRIVE_READY(c.drive, result);
    EXPECT_EQ(result, c.result) << "drive '" << c.drive << "'";
  }
}

// The current drive is the drive whose directory is the package directory (C
// unless HOST.CNF maps it elsewhere); a character whose code AND 31 is 0 asks
// for drive 0, which is the current drive too.
TEST_F(MachineTest, EmptyTextAndDriveZeroMeanTheCurrentDrive) {
  fs::create_directories(dir / "pkg");
  config.drives[2] = {true, (dir / "gone").string(), false};  // C: not ready
  config.drives[3] = {true, (dir / "pkg").string(), false};   // D: the package directory
  apply();
  // The working directory belongs to the whole process. It is put back at the end of the test,
  // before TearDown removes the directory it was moved into.
  const fs::path old_cwd = fs::current_path();
  fs::current_path(dir / "pkg");
  struct Case {
    const char* drive;
    int result;
  };
  // The codes of '@', space and '`' are 64, 32 and 96, which all give 0 under AND 31, while 'd' is
  // 100 and gives 4, drive D. C is mapped to a missing directory, so falling back to it by mistake
  // would give 2.
  const Case cases[] = {{"", 0}, {"@", 0}, {" ", 0}, {"`", 0}, {"d", 0}, {"C", 2}};
  for (const Case& c : cases) {
    int result = -1;
    DRIVE_READY(c.drive, result);
    EXPECT_EQ(result, c.result) << "drive '" << c.drive << "'";
  }
  EXPECT_EQ(current_drive_letter(), 'D');
  fs::current_path(dir);  // no drive maps here: C is the current drive
  EXPECT_EQ(current_drive_letter(), 'C');
  int result = -1;
  DRIVE_READY("", result);
  EXPECT_EQ(result, 2);
  fs::current_path(old_cwd);
}

TEST_F(MachineTest, TheVirtualClockMovesWithTicksAndIsSetOnlyWhenAllowed) {
  auto& be = session.backend();
  be.set_date_time(DateTime{2023, 12, 31, 23, 59, 59, 0});
  // At about 18.2 ticks a second, 19 ticks are about 1.04 seconds, enough to carry the second
  // through to the year.
  be.advance_ticks(19);  // a little over a second
  const DateTime now = current_date_time();
  EXPECT_EQ(now.year, 2024);
  EXPECT_EQ(now.month, 1);
  EXPECT_EQ(now.day, 1);
  EXPECT_EQ(now.second, 0);

  config.set_clock = true;
  apply();
  EXPECT_EQ(set_system_date(2025, 2, 28), kClockOk);
  EXPECT_EQ(current_date_time().month, 2);
  EXPECT_EQ(current_date_time().hour, 0);  // the time of day stayed
  // 2025 is not a leap year, so a day that passes a plain 1 to 31 check must still be turned down.
  EXPECT_EQ(set_system_date(2025, 2, 29), kClockInvalid);
  EXPECT_EQ(set_system_date(1979, 1, 1), kClockInvalid);
  EXPECT_EQ(set_system_time(24, 0, 0), kClockInvalid);
  EXPECT_EQ(set_system_time(13, 45, 10), kClockOk);
  EXPECT_EQ(current_date_time().day, 28);
  // Only the two accepted calls reach the clock; the three invalid ones are not counted.
  EXPECT_EQ(be.clock_sets(), 2);

  config.set_clock = false;
  apply();
  EXPECT_EQ(set_system_time(8, 0, 0), kClockRefused);
  EXPECT_EQ(current_date_time().hour, 13);
}

TEST_F(MachineTest, AFixedClockStandsStillAndKeepsWhatTheProgramSets) {
  auto& be = session.backend();
  const DateTime year_end{2023, 12, 31, 23, 59, 59, 0};
  be.fix_date_time(year_end);
  // These ticks amount to roughly an hour and a half, so a running clock would be well into the
  // next year.
  be.advance_ticks(100000);
  EXPECT_EQ(current_date_time(), year_end);

  config.set_clock = true;
  apply();
  EXPECT_EQ(set_system_time(8, 0, 0), kClockOk);
  be.advance_ticks(100000);
  EXPECT_EQ(current_date_time(), (DateTime{2023, 12, 31, 8, 0, 0, 0}));
}

TEST_F(MachineTest, HostClockIsRefusedUnderSetClockNo) {
  config.set_clock = false;
  apply();
  const DateTime now = host_date_time();
  EXPECT_TRUE(valid_date_time(now));
  // The value was just checked as valid, so the refusal comes from the setting and not from the
  // date check.
  EXPECT_EQ(set_host_date_time(now), kClockRefused);
}

// Without a backend there is no machine whose clock could be set; the host
// clock is never touched from here.
TEST(NoBackend, NeverSetsTheHostClock) {
  // With no backend installed, backend() still returns an object that can be called, and its
  // write_clock refuses. Setting is allowed in the configuration, so that cannot be the cause of
  // the refusal.
  install_backend(nullptr);
  HostConfig config;
  config.set_clock = true;
  set_host_config(config);
  const DateTime now = host_date_time();
  EXPECT_EQ(backend().write_clock(now), kClockRefused);
  EXPECT_EQ(set_system_date(now.year, now.month, now.day), kClockRefused);
  reload_host_config();
}

// Days count from Sunday as 0. The second date is the leap day of a century year, which exists
// because 2000 is divisible by 400.
TEST(ClockCalendar, DayOfWeek) {
  EXPECT_EQ(day_of_week(2024, 1, 1), 1);   // a Monday
  EXPECT_EQ(day_of_week(2000, 2, 29), 2);  // a Tuesday
  EXPECT_EQ(day_of_week(1980, 1, 1), 2);
}

}  // namespace
}  // namespace zam::platform
