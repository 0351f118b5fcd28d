// The HOST.CNF reader: a table of texts and what each must give, and the
// once-per-run reading of ./HOST.CNF.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "tests/fileservices/fixture.hpp"
#include "tests/support/pipe_rescue.hpp"

namespace zam::platform {
namespace {

// Checks how configuration text becomes a HostConfig, and how the file HOST.CNF is read, kept and
// reported on. The parse tests hand text straight to parse_host_config, with this directory as the
// base for relative paths, and touch no file. The others write a real HOST.CNF in a scratch
// directory and read it through host_config(), which keeps its result, so they call
// reload_host_config() after each change to the file or the environment. Warnings read that way
// also wait for report_host_config_warnings, which tells them once; some tests empty that list
// before they end.
const std::string kPackage = "/pkg";

// Looks for a part of a warning, so a test can name the words that matter without repeating the
// whole line.
bool has_warning(const HostConfig& config, const std::string& part) {
  for (const std::string& warning : config.warnings) {
    if (warning.find(part) != std::string::npos) return true;
  }
  return false;
}

TEST(HostConfigParse, Defaults) {
  const HostConfig config = parse_host_config("", kPackage);
  // Drives are counted from A = 0, so index 2 is C, the only drive there is without a line for it.
  for (int i = 0; i < kDriveCount; ++i)
    EXPECT_EQ(config.drives[static_cast<std::size_t>(i)].configured, i == 2) << i;
  EXPECT_EQ(config.drives[2].directory, kPackage);
  EXPECT_FALSE(config.drives[2].removable);
  EXPECT_EQ(config.printers[0].kind, PrinterKind::kFile);
  // With no LPT1 line the first printer still works, into a file in the package directory; the
  // other two are off until configured.
  EXPECT_EQ(config.printers[0].target, "/pkg/LPT1.PRN");
  EXPECT_EQ(config.printers[1].kind, PrinterKind::kNone);
  EXPECT_EQ(config.printers[2].kind, PrinterKind::kNone);
  EXPECT_EQ(config.sound, SoundMode::kAuto);
  EXPECT_FALSE(config.set_clock);  // setting the clock is opt-in
  EXPECT_EQ(config.blink, BlinkMode::kBlink);
  EXPECT_EQ(config.esc_delay_ms, 25);
  EXPECT_TRUE(config.warnings.empty());
  EXPECT_EQ(config.package_dir, kPackage);
}

TEST(HostConfigParse, Cases) {
  struct Case {
    const char* what;
    std::string text;
    std::function<void(const HostConfig&)> check;
    // A row that gives no number expects no warnings, so a line that is accepted but also
    // complained about fails the test.
    std::size_t warnings = 0;
  };
  const std::vector<Case> cases = {
      {"absolute drive", "DRIVE_A = /media/floppy\n",
       [](const HostConfig& c) {
         EXPECT_TRUE(c.drives[0].configured);
         EXPECT_EQ(c.drives[0].directory, "/media/floppy");
         EXPECT_FALSE(c.drives[0].removable);
       }},
      {"relative removable drive, CR LF, odd case", "drive_b=disks/b/ , removable\r\n",
       [](const HostConfig& c) {
         // The key is matched in any case, and the blanks, the CR and the closing slash are
         // dropped: "disks/b/ " becomes /pkg/disks/b, while the word after the comma sets
         // removable.
         EXPECT_EQ(c.drives[1].directory, "/pkg/disks/b");
         EXPECT_TRUE(c.drives[1].removable);
       }},
      {"comma in a directory name stays", "DRIVE_D = /srv/a,b\n",
       [](const HostConfig& c) { EXPECT_EQ(c.drives[3].directory, "/srv/a,b"); }},
      {"C moved", "DRIVE_C = /data/zam\n",
       [](const HostConfig& c) { EXPECT_EQ(c.drives[2].directory, "/data/zam"); }},
      {"printers of every kind",
       "LPT1 = file:out/print.prn\nLPT2 = DEVICE:/dev/usb/lp0\nLPT3 = CUPS: office_laser\n",
       [](const HostConfig& c) {
         // The word before the colon picks the kind, in any letter case. A relative file is put
         // under the package directory, so out/print.prn becomes /pkg/out/print.prn.
         EXPECT_EQ(c.printers[0].kind, PrinterKind::kFile);
         EXPECT_EQ(c.printers[0].target, "/pkg/out/print.prn");
         EXPECT_EQ(c.printers[1].kind, PrinterKind::kDevice);
         EXPECT_EQ(c.printers[1].target, "/dev/usb/lp0");
         EXPECT_EQ(c.printers[2].kind, PrinterKind::kCups);
         // A queue name is not a path: the blank before it goes, but no directory is put in front.
         EXPECT_EQ(c.printers[2].target, "office_laser");
       }},
      {"a folder of PDFs and a print queue", "LPT2 = pdf: out/pdfs/\nLPT3 = PRINT:office\n",
       [](const HostConfig& c) {
         EXPECT_EQ(c.printers[1].kind, PrinterKind::kPdfDir);
         // The folder is treated like a drive's directory: made absolute from the package
         // directory, and its closing slash removed.
         EXPECT_EQ(c.printers[1].target, "/pkg/out/pdfs");
         EXPECT_EQ(c.printers[2].kind, PrinterKind::kPrint);
         EXPECT_EQ(c.printers[2].target, "office");
         EXPECT_FALSE(c.printers[1].a4);
       }},
      {"PDF on A4 paper, a comma in a folder name",
       "LPT1 = PDF:/srv/pdf , a4\nLPT2 = PDF:/srv/a,b\nLPT3 = PRINT:office,Letter\n",
       [](const HostConfig& c) {
         // " , a4" is taken off as the paper size because the word after the comma is a known one.
         // In /srv/a,b the b is not, so the comma stays part of the folder name.
         EXPECT_EQ(c.printers[0].target, "/srv/pdf");
         EXPECT_TRUE(c.printers[0].a4);
         EXPECT_EQ(c.printers[1].target, "/srv/a,b");
         EXPECT_FALSE(c.printers[1].a4);
         // "Letter" is taken off a queue name as well and leaves a4 false.
         EXPECT_EQ(c.printers[2].target, "office");
         EXPECT_FALSE(c.printers[2].a4);
       }},
      {"LPT1 switched off, absolute file", "LPT1 = NONE\nLPT2 = FILE:/tmp/lpt2\n",
       [](const HostConfig& c) {
         EXPECT_EQ(c.printers[0].kind, PrinterKind::kNone);
         EXPECT_EQ(c.printers[1].target, "/tmp/lpt2");
       }},
      {"sound, clock, blink", "SOUND = off\nSET_CLOCK = YES\nBLINK = Bright\n",
       [](const HostConfig& c) {
         EXPECT_EQ(c.sound, SoundMode::kOff);
         EXPECT_TRUE(c.set_clock);
         EXPECT_EQ(c.blink, BlinkMode::kBright);
       }},
      {"every sound mode, last wins", "SOUND = PCM\nSOUND = CONSOLE\nSOUND = BELL\n",
       [](const HostConfig& c) { EXPECT_EQ(c.sound, SoundMode::kBell); }},
      {"comments, blanks, trailing comment",
       "# printers\n\n   \n  # indented\nBLINK = IGNORE   # no blinking\n",
       [](const HostConfig& c) { EXPECT_EQ(c.blink, BlinkMode::kIgnore); }},
      {"a # inside a path is kept", "DRIVE_A = /srv/disk#2\n",
       [](const HostConfig& c) { EXPECT_EQ(c.drives[0].directory, "/srv/disk#2"); }},
      {"last line without a line end", "SET_CLOCK = YES",
       [](const HostConfig& c) { EXPECT_TRUE(c.set_clock); }},
      {"unknown key reported once", "COLOUR = RED\nCOLOUR = BLUE\nSOUND = OFF\n",
       [](const HostConfig& c) {
         EXPECT_TRUE(has_warning(c, "line 1: unknown key \"COLOUR\""));
         EXPECT_EQ(c.sound, SoundMode::kOff);
       },
       1},
      {"bad values keep the defaults",
       "SOUND = LOUD\nSET_CLOCK = MAYBE\nBLINK = FAST\nLPT1 = SERIAL:COM1\nLPT2 = FILE:\nDRIVE_A = "
       ",REMOVABLE\n",
       [](const HostConfig& c) {
         // Six bad lines give six warnings, and each setting keeps what it had without its line.
         // LPT2 stays off because FILE: names no file, and drive A stays unset because nothing
         // stands before the comma.
         EXPECT_EQ(c.sound, SoundMode::kAuto);
         EXPECT_FALSE(c.set_clock);
         EXPECT_EQ(c.blink, BlinkMode::kBlink);
         EXPECT_EQ(c.printers[0].kind, PrinterKind::kFile);
         EXPECT_EQ(c.printers[1].kind, PrinterKind::kNone);
         EXPECT_FALSE(c.drives[0].configured);
         EXPECT_TRUE(has_warning(c, "line 1: bad value for SOUND: \"LOUD\""));
       },
       6},
      {"out-of-range letters and ports are unknown keys", "DRIVE_G = /x\nLPT4 = NONE\nDRIVE_ = /y\n",
       [](const HostConfig& c) { EXPECT_FALSE(c.drives[0].configured); }, 3},
      {"lone-Esc delay", "ESC_DELAY = 150\n", [](const HostConfig& c) { EXPECT_EQ(c.esc_delay_ms, 150); }},
      {"lone-Esc delay of nothing", "ESC_DELAY = 0\n",
       [](const HostConfig& c) { EXPECT_EQ(c.esc_delay_ms, 0); }},
      {"bad lone-Esc delays keep 25 ms",
       "ESC_DELAY = -5\nESC_DELAY = 10001\nESC_DELAY = 2s\nESC_DELAY = 99999999999\n",
       [](const HostConfig& c) { EXPECT_EQ(c.esc_delay_ms, 25); }, 4},
      {"a line without '='", "SOUND OFF\n", [](const HostConfig& c) { EXPECT_EQ(c.sound, SoundMode::kAuto); },
       1},
      {"key with blanks around and empty value", "  BLINK   =   \n",
       [](const HostConfig& c) { EXPECT_EQ(c.blink, BlinkMode::kBlink); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row is parsed into a new configuration, so no setting carries over from the row before.
    const HostConfig config = parse_host_config(c.text, kPackage);
    c.check(config);
    EXPECT_EQ(config.warnings.size(), c.warnings);
  }
}

TEST(HostConfigParse, OddBytesNeverBreakIt) {
  std::string junk;
  // As 37 is odd, i * 37 modulo 256 runs through all 256 byte values before it repeats. The 512
  // steps give each value twice, line ends, '#', '=' and the zero byte among them.
  for (int i = 0; i < 512; ++i) junk += static_cast<char>((i * 37) & 0xFF);
  const HostConfig config =
      parse_host_config(junk + "\nSOUND=OFF\n" + std::string(1, '\0') + "=\n", kPackage);
  // The line end put after the junk lets SOUND=OFF start a line of its own, and it must count
  // whatever came before.
  EXPECT_EQ(config.sound, SoundMode::kOff);
  EXPECT_FALSE(config.warnings.empty());
}

using HostConfigFile = zam::files::testing::PackageDir;

// Tells the warnings of this run to nobody (they would be written at exit).
void discard_warnings() {
  // Reporting is what takes warnings off the waiting list, so they are written to a temporary file
  // that disappears when it is closed.
  std::FILE* out = std::tmpfile();
  if (out == nullptr) return;
  report_host_config_warnings(out);
  std::fclose(out);
}

TEST_F(HostConfigFile, ReadOnceFromThePackageDirectory) {
  write_file(dir_ / "HOST.CNF", "SOUND = OFF\r\nDRIVE_A = floppy\r\nWHAT = EVER\r\n");
  reload_host_config();
  // This refers to the kept configuration and not to a copy, so it is used only up to the next
  // reload.
  const HostConfig& first = host_config();
  EXPECT_EQ(first.sound, SoundMode::kOff);
  // The expected paths come from current_path(), where links are resolved, so a temporary
  // directory reached through a link still compares equal.
  EXPECT_EQ(first.drives[0].directory, std::filesystem::current_path().string() + "/floppy");
  EXPECT_EQ(first.drives[2].directory, std::filesystem::current_path().string());
  EXPECT_EQ(first.warnings.size(), 1u);

  // Changing the file alone has no effect: host_config() still gives OFF until the reload makes it
  // read again.
  write_file(dir_ / "HOST.CNF", "SOUND = BELL\n");
  EXPECT_EQ(host_config().sound, SoundMode::kOff);  // read once per run
  reload_host_config();
  EXPECT_EQ(host_config().sound, SoundMode::kBell);

  EXPECT_EQ(host_config().source, std::filesystem::current_path().string() + "/HOST.CNF");

  // Having no file is no mistake: the defaults apply, nothing is warned about, and source is empty
  // because nothing was read.
  std::filesystem::remove(dir_ / "HOST.CNF");
  reload_host_config();
  EXPECT_EQ(host_config().sound, SoundMode::kAuto);
  EXPECT_TRUE(host_config().warnings.empty());
  EXPECT_EQ(host_config().source, "");
}

// ESCDELAY, as terminal programs read it, is the user's own setting for this
// login: it wins over the package's ESC_DELAY. A bad one is told and ignored.
TEST_F(HostConfigFile, EscDelayFromTheEnvironmentOverridesTheFile) {
  struct Case {
    const char* env;  // nullptr: unset
    int delay;
    std::size_t warnings;
  };
  // 80 is the value in the file. "400" replaces it, and " 0 " counts as 0 once its blanks are
  // dropped. "fast" and a variable that is set but empty give one warning each and leave 80, while
  // an unset one leaves 80 silently.
  const Case cases[] = {{nullptr, 80, 0}, {"400", 400, 0}, {" 0 ", 0, 0}, {"fast", 80, 1}, {"", 80, 1}};
  write_file(dir_ / "HOST.CNF", "ESC_DELAY = 80\n");
  const char* saved = std::getenv("ESCDELAY");
  // The value is copied because setenv and unsetenv may make the pointer from getenv invalid.
  const std::string saved_value = saved != nullptr ? saved : "";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env != nullptr ? c.env : "unset");
    if (c.env != nullptr) {
      ::setenv("ESCDELAY", c.env, 1);
    } else {
      ::unsetenv("ESCDELAY");
    }
    // The variable is taken into account when the configuration is read, so each new value needs a
    // reload.
    reload_host_config();
    EXPECT_EQ(host_config().esc_delay_ms, c.delay);
    EXPECT_EQ(host_config().warnings.size(), c.warnings);
  }
  // Puts the variable back as it was, and removes it if it was unset, because later tests in this
  // process see the same environment.
  if (saved != nullptr) {
    ::setenv("ESCDELAY", saved_value.c_str(), 1);
  } else {
    ::unsetenv("ESCDELAY");
  }
  discard_warnings();
}

// A named pipe (or any other non-regular file) named HOST.CNF is refused at
// once with a warning, not waited on. If the reader blocked, a helper opens
// the pipe's other end after a few seconds so the test fails instead of hanging.
TEST_F(HostConfigFile, APipeOrDirectoryInItsPlaceIsRefusedAtOnce) {
  ASSERT_EQ(::mkfifo((dir_ / "HOST.CNF").c_str(), 0600), 0);
  // The helper has to be in place before the reload, since opening a pipe for reading can wait for
  // a writer that never comes.
  zam::testing::PipeRescue rescue((dir_ / "HOST.CNF").string());
  reload_host_config();
  const HostConfig config = host_config();
  EXPECT_FALSE(rescue.rescued()) << "HOST.CNF as a pipe held the program up";
  // A refused file counts as no file at all: defaults and an empty source, with only the warning
  // to tell the difference.
  EXPECT_EQ(config.sound, SoundMode::kAuto);
  EXPECT_EQ(config.source, "");
  EXPECT_TRUE(has_warning(config, "HOST.CNF is not a regular file"));

  std::filesystem::remove(dir_ / "HOST.CNF");
  // POSIX lets a directory be opened for reading, so a successful open is not enough and the file
  // type has to be looked at.
  std::filesystem::create_directory(dir_ / "HOST.CNF");
  reload_host_config();
  EXPECT_TRUE(has_warning(host_config(), "HOST.CNF is not a regular file"));
  discard_warnings();
}

// Unknown keys and bad values are told to the user once per run (at the end
// of the run, when the screen is the terminal's own again).
TEST_F(HostConfigFile, WarningsOfTheFileAreReportedOnce) {
  write_file(dir_ / "HOST.CNF", "WHAT = EVER\nSOUND = LOUD\n");
  reload_host_config();
  // Besides counting, this makes sure that the file has been read before the first report is asked
  // for.
  ASSERT_EQ(host_config().warnings.size(), 2u);
  // The report goes to a C stream, so it is caught in a temporary file and read back as text.
  const auto report = [] {
    std::FILE* out = std::tmpfile();
    report_host_config_warnings(out);
    // Goes back to the start, and is also the positioning call that C requires between writing and
    // reading one stream.
    std::rewind(out);
    std::string text;
    // c is an int so that the byte 0xFF stays different from EOF.
    for (int c = std::fgetc(out); c != EOF; c = std::fgetc(out)) text += static_cast<char>(c);
    std::fclose(out);
    return text;
  };
  const std::string first = report();
  EXPECT_NE(first.find("HOST.CNF line 1: unknown key \"WHAT\""), std::string::npos) << first;
  EXPECT_NE(first.find("HOST.CNF line 2: bad value for SOUND: \"LOUD\""), std::string::npos) << first;
  // The first report used up both lines, so the second has nothing left to write.
  EXPECT_EQ(report(), "");
  reload_host_config();
  host_config();  // read again: the same lines are not told twice
  EXPECT_EQ(report(), "");
  // JUNK does give a warning in the parsed configuration, but one handed over by set_host_config
  // does not join the waiting list.
  set_host_config(parse_host_config("JUNK = 1\n", "/pkg"));  // a test's own configuration is not told
  EXPECT_EQ(report(), "");
}

}  // namespace
}  // namespace zam::platform
