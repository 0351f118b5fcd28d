// What a file planted beside ours can make us do: nothing outside its own
// directory. Journals that name other directories, links, or are cut short;
// links on a drive; stale temporaries and work files a killed run left.
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <string>
#include <vector>

#include "fileservices/fault_injection.hpp"
#include "fileservices/package_files.hpp"
#include "fileservices/staged_files.hpp"
#include "tests/fileservices/fixture.hpp"
#include "tests/support/temp_dir.hpp"

namespace zam::files {
namespace {

namespace fs = std::filesystem;

std::string journal_of(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) {
    text += part;
    text.push_back('\0');
  }
  return text;
}

class Planted : public testing::PackageDir {
 protected:
  void SetUp() override {
    PackageDir::SetUp();
    elsewhere_ = test_support::make_temp_dir("zam-elsewhere");
    ASSERT_FALSE(elsewhere_.empty());
    write_file(elsewhere_ / "f", "someone's file");
    write_file(elsewhere_ / ".f.~AAAAAA", "planted content");
    write_file(dir_ / "ZAM.CNF", "old A");
    write_file(dir_ / "MORETAX.DAT", "old B");
  }
  void TearDown() override {
    test_support::remove_temp_dir(elsewhere_);
    PackageDir::TearDown();
  }
  void expect_elsewhere_untouched() {
    EXPECT_EQ(read_file(elsewhere_ / "f"), "someone's file");
    EXPECT_EQ(read_file(elsewhere_ / ".f.~AAAAAA"), "planted content");
  }
  fs::path elsewhere_;
};

// A journal in the package directory naming files of another directory, by
// absolute path, by "..", or through a link, renames nothing there.
TEST_F(Planted, AJournalNeverRenamesAFileOutsideItsDirectory) {
  const std::string outside = elsewhere_.string();
  const std::string up = "../" + elsewhere_.filename().string();
  fs::create_symlink(elsewhere_, dir_ / "away");
  struct Case {
    const char* what;
    std::string temp;
    std::string target;
  };
  const Case cases[] = {
      {"absolute paths", outside + "/.f.~AAAAAA", outside + "/f"},
      {"a way up", up + "/.f.~AAAAAA", up + "/f"},
      {"a linked directory", "away/.f.~AAAAAA", "away/f"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(dir_ / ".X.~journal", journal_of({"ZAM-JOURNAL-1", c.temp, c.target, "END"}));
    tidy_package_files();
    expect_elsewhere_untouched();
    EXPECT_FALSE(fs::exists(dir_ / ".X.~journal"));
  }
}

// Inside its directory a journal acts only on a temporary of ours beside its
// target, and never through a link in either place.
TEST_F(Planted, AJournalFollowsNoLinkAndRenamesOnlyOurTemporaries) {
  fs::create_symlink(elsewhere_ / "f", dir_ / "LINKED.DAT");
  write_file(dir_ / ".LINKED.DAT.~BBBBBB", "over the link's file?");
  fs::create_symlink(elsewhere_ / ".f.~AAAAAA", dir_ / ".ZAM.CNF.~CCCCCC");
  write_file(dir_ / "OTHER.TXT", "not a temporary");
  const std::vector<std::string> journals[] = {
      {"ZAM-JOURNAL-1", ".LINKED.DAT.~BBBBBB", "LINKED.DAT", "END"},  // target a link
      {"ZAM-JOURNAL-1", ".ZAM.CNF.~CCCCCC", "ZAM.CNF", "END"},        // temporary a link
      {"ZAM-JOURNAL-1", "OTHER.TXT", "ZAM.CNF", "END"},               // not our temporary
  };
  for (const std::vector<std::string>& parts : journals) {
    SCOPED_TRACE(parts[1]);
    write_file(dir_ / ".X.~journal", journal_of(parts));
    tidy_package_files();
    expect_elsewhere_untouched();
    EXPECT_TRUE(fs::is_symlink(dir_ / "LINKED.DAT"));
    EXPECT_EQ(read_file(dir_ / "ZAM.CNF"), "old A");
    EXPECT_EQ(read_file(dir_ / "OTHER.TXT"), "not a temporary");
  }
}

// A journal cut short (power lost while it was written) was written before
// any rename began: both targets stay as they were and the temporaries go.
// The whole journal finishes both renames.
TEST_F(Planted, AJournalCutShortRenamesNothing) {
  const std::vector<std::string> whole = {"ZAM-JOURNAL-1",        ".ZAM.CNF.~AAAAAA", "ZAM.CNF",
                                          ".MORETAX.DAT.~BBBBBB", "MORETAX.DAT",      "END"};
  const std::string text = journal_of(whole);
  struct Cut {
    const char* after;
    std::size_t bytes;
  };
  std::vector<Cut> cuts;
  std::size_t at = 0;
  for (std::size_t i = 0; i + 1 < whole.size(); ++i) {
    at += whole[i].size() + 1;
    cuts.push_back({whole[i].c_str(), at});
  }
  cuts.push_back({"END without its zero", text.size() - 1});
  cuts.push_back({"half the second temporary's name", text.find(".MORETAX") + 6});
  for (const Cut& cut : cuts) {
    SCOPED_TRACE(std::string("cut after ") + cut.after);
    write_file(dir_ / ".ZAM.CNF.~AAAAAA", "new A");
    write_file(dir_ / ".MORETAX.DAT.~BBBBBB", "new B");
    write_file(dir_ / ".ZAM.CNF.~journal", text.substr(0, cut.bytes));
    tidy_package_files();
    EXPECT_EQ(read_file(dir_ / "ZAM.CNF"), "old A");
    EXPECT_EQ(read_file(dir_ / "MORETAX.DAT"), "old B");
    EXPECT_EQ(entry_count(dir_), 2u);  // journal and temporaries gone
  }
  write_file(dir_ / ".ZAM.CNF.~AAAAAA", "new A");
  write_file(dir_ / ".MORETAX.DAT.~BBBBBB", "new B");
  write_file(dir_ / ".ZAM.CNF.~journal", text);
  tidy_package_files();
  EXPECT_EQ(read_file(dir_ / "ZAM.CNF"), "new A");
  EXPECT_EQ(read_file(dir_ / "MORETAX.DAT"), "new B");
  EXPECT_EQ(entry_count(dir_), 2u);
}

// On a drive (a medium from anywhere) a link in DATA.LZW's place is replaced
// itself; the file it names is never written. In the package directory a
// link is still replaced where it points.
TEST_F(Planted, OnADriveALinkIsNeverWrittenThrough) {
  const fs::path drive = dir_ / "drive";
  fs::create_directory(drive);
  use_host_config("DRIVE_D = " + drive.string() + "\n");
  fs::create_symlink(elsewhere_ / "f", drive / "DATA.LZW");
  int status = -2;
  check_replaceable("D:DATA.LZW", status);
  EXPECT_EQ(status, kOk);
  int handle = -1;
  replace_open("D:DATA.LZW", handle, status);
  ASSERT_EQ(status, kOk);
  std::int64_t done = 0;
  FILE_WRITE_BLOCK(handle, "backup", 6, done, status);
  replace_commit(handle, status);
  EXPECT_EQ(status, kOk);
  expect_elsewhere_untouched();
  EXPECT_FALSE(fs::is_symlink(drive / "DATA.LZW"));
  EXPECT_EQ(read_file(drive / "DATA.LZW"), "backup");

  fs::create_symlink(elsewhere_ / "g", dir_ / "KEPT.DAT");
  EXPECT_EQ(replace_whole_file({"KEPT.DAT", "kept elsewhere"}), kOk);
  EXPECT_TRUE(fs::is_symlink(dir_ / "KEPT.DAT"));
  EXPECT_EQ(read_file(elsewhere_ / "g"), "kept elsewhere");
}

// A DATA.TMP left by a killed job goes at the next start; one a running job
// holds stays. So do the stale temporaries of a drive, at the next job there.
TEST_F(Planted, AStartRemovesAWorkFileNoJobHolds) {
  write_file(dir_ / "DATA.TMP", "a killed job's work file");
  const int hold = hold_work_file("DATA.TMP");
  ASSERT_GE(hold, 0);
  tidy_package_files();
  EXPECT_TRUE(fs::exists(dir_ / "DATA.TMP"));
  release_work_file(hold);
  tidy_package_files();
  EXPECT_FALSE(fs::exists(dir_ / "DATA.TMP"));

  const fs::path drive = dir_ / "drive";
  fs::create_directory(drive);
  use_host_config("DRIVE_D = " + drive.string() + "\n");
  write_file(drive / ".DATA.LZW.~QWERTY", "a killed job B's copy");
  write_file(drive / ".DATA.LZW.~check", "a check file stays");
  tidy_beside("D:DATA.LZW");
  EXPECT_FALSE(fs::exists(drive / ".DATA.LZW.~QWERTY"));
  EXPECT_TRUE(fs::exists(drive / ".DATA.LZW.~check"));
}

}  // namespace
}  // namespace zam::files
