// Whole-file replacement of one file or of files that belong together, under
// the faults a disk and a machine bring: a kill, a signal or an error at any
// write, sync or rename, devices and pipes in a file's place, a directory
// that refuses new files, and another run writing the same file.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <string>
#include <vector>

#include "fileservices/fault_injection.hpp"
#include "fileservices/package_files.hpp"
#include "fileservices/text_file.hpp"
#include "tests/fileservices/fixture.hpp"
#include "tests/support/fault_child.hpp"

namespace zam::files {
namespace {

namespace fs = std::filesystem;
using faults::Action;
using faults::Step;
using test_support::run_in_child;
using test_support::steps_in_child;
using WholeFileReplace = testing::PackageDir;

// Two files that belong together, both old or both new.
class Pair : public testing::PackageDir {
 protected:
  static constexpr const char* kOldA = "old A";
  static constexpr const char* kOldB = "old B, longer than the new one";
  static constexpr const char* kNewA = "new A, quite a lot longer than before";
  static constexpr const char* kNewB = "new B";

  void lay_out_old() {
    write_file(dir_ / "ZAM.CNF", kOldA);
    write_file(dir_ / "MORETAX.DAT", kOldB);
  }
  static std::vector<int> replace_both() {
    const std::array<WholeFile, 2> both = {WholeFile{"ZAM.CNF", kNewA}, WholeFile{"MORETAX.DAT", kNewB}};
    return replace_files_together(both);
  }
  // Each file is whole, old or new; with agree, both are the same age.
  void expect_whole(bool agree) {
    const std::string a = read_file(dir_ / "ZAM.CNF");
    const std::string b = read_file(dir_ / "MORETAX.DAT");
    const bool a_new = a == kNewA;
    const bool b_new = b == kNewB;
    EXPECT_TRUE(a_new || a == kOldA) << a;
    EXPECT_TRUE(b_new || b == kOldB) << b;
    if (agree) {
      EXPECT_EQ(a_new, b_new);
    }
  }
  // What a program's start does with what a killed run left.
  static void next_start() { tidy_package_files(); }
};

TEST_F(Pair, AKillAtAnyStepLeavesBothOldOrBothNewOnceTheNextStartHasTidied) {
  lay_out_old();
  const int steps = steps_in_child(Step::kAny, [] { replace_both(); });
  ASSERT_GT(steps, 6);  // two writes, two syncs, the journal, two renames, directory syncs
  for (int n = 1; n <= steps; ++n) {
    SCOPED_TRACE("killed at step " + std::to_string(n));
    lay_out_old();
    const test_support::ChildEnd end = run_in_child({Step::kAny, n, Action::kKill}, [] { replace_both(); });
    ASSERT_EQ(end.signal, SIGKILL);
    expect_whole(false);
    next_start();
    expect_whole(true);
    EXPECT_EQ(entry_count(dir_), 2u);  // no temporary file, no journal
  }
}

TEST_F(Pair, AnEndingSignalAtAnyStepLeavesBothOldOrBothNewAndNoTemporary) {
  lay_out_old();
  const int steps = steps_in_child(Step::kAny, [] { replace_both(); });
  for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    for (int n = 1; n <= steps; ++n) {
      SCOPED_TRACE(std::string(strsignal(signal)) + " at step " + std::to_string(n));
      lay_out_old();
      const test_support::ChildEnd end =
          run_in_child({Step::kAny, n, Action::kSignal, 0, signal}, [] { replace_both(); });
      ASSERT_EQ(end.signal, signal);
      expect_whole(true);  // without any tidying
      EXPECT_EQ(entry_count(dir_), 2u);
    }
  }
}

TEST_F(Pair, AnErrorAtAnyStepReplacesNeitherUnlessTheRenamesHadBegun) {
  for (const Step kind : {Step::kWrite, Step::kSync, Step::kRename}) {
    lay_out_old();
    const int steps = steps_in_child(kind, [] { replace_both(); });
    for (int n = 1; n <= steps; ++n) {
      SCOPED_TRACE("step kind " + std::to_string(static_cast<int>(kind)) + ", failure " + std::to_string(n));
      lay_out_old();
      faults::arm({kind, n, Action::kFail, kind == Step::kWrite ? ENOSPC : EIO});
      const std::vector<int> statuses = replace_both();
      faults::disarm();
      const bool ok = statuses[0] == kOk && statuses[1] == kOk;
      expect_whole(false);
      if (!ok && read_file(dir_ / "ZAM.CNF") == kOldA && read_file(dir_ / "MORETAX.DAT") == kOldB) {
        EXPECT_EQ(entry_count(dir_), 2u);  // refused whole: nothing left over
      }
      next_start();
      expect_whole(true);
      EXPECT_EQ(entry_count(dir_), 2u);
    }
  }
}

// A journal is only followed for pairs of our own making: a temporary file
// beside its target. A forged one naming other files renames nothing.
TEST_F(Pair, AForgedJournalRenamesNothing) {
  lay_out_old();
  write_file(dir_ / "OTHER.TXT", "someone's file");
  const std::string here = dir_.string() + "/";
  std::string journal("ZAM-JOURNAL-1");
  journal.push_back('\0');
  for (const std::string& path : {here + "OTHER.TXT", here + "ZAM.CNF"}) {
    journal += path;
    journal.push_back('\0');
  }
  journal += std::string("END") + '\0';
  write_file(dir_ / ".ZAM.CNF.~journal", journal);
  next_start();
  EXPECT_EQ(read_file(dir_ / "ZAM.CNF"), kOldA);
  EXPECT_EQ(read_file(dir_ / "OTHER.TXT"), "someone's file");
  EXPECT_EQ(entry_count(dir_), 3u);  // the journal is gone
}

TEST_F(Pair, OneFileThatCannotBeWrittenKeepsTheOtherAsItWas) {
  lay_out_old();
  ASSERT_EQ(::chmod((dir_ / "MORETAX.DAT").c_str(), 0444), 0);
  const std::vector<int> statuses = replace_both();
  EXPECT_EQ(statuses[0], kOk);
  EXPECT_EQ(statuses[1], kAccessDenied);
  EXPECT_EQ(read_file(dir_ / "ZAM.CNF"), kOldA);
  EXPECT_EQ(read_file(dir_ / "MORETAX.DAT"), kOldB);
  EXPECT_EQ(entry_count(dir_), 2u);
}

// The handler that was there before (the terminal's, which puts the terminal
// back) still runs after the temporary file is removed, and the signal still
// ends the program.
void earlier_handler(int sig) {
  const int fd = ::open("EARLIER.RAN", O_WRONLY | O_CREAT, 0644);
  ::close(fd);
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

TEST_F(WholeFileReplace, AnEndingSignalRemovesTheTemporaryThenReachesTheEarlierHandler) {
  write_file(dir_ / "DATA.LZW", "old backup");
  const test_support::ChildEnd end = test_support::run_in_child({Step::kAny, 0, Action::kFail}, [] {
    ::signal(SIGTERM, earlier_handler);
    int handle = -1;
    int status = 99;
    replace_open("DATA.LZW", handle, status);
    int count = 0;
    FILE_WRITE_TEXT(handle, "half a backup", count, status);
    ::raise(SIGTERM);
  });
  EXPECT_EQ(end.signal, SIGTERM);
  EXPECT_TRUE(fs::exists(dir_ / "EARLIER.RAN"));
  EXPECT_EQ(read_file(dir_ / "DATA.LZW"), "old backup");
  EXPECT_EQ(entry_count(dir_), 2u);  // DATA.LZW and the earlier handler's mark
}

TEST_F(WholeFileReplace, TheFaultSeamGivesEachFailureItsStatus) {
  write_file(dir_ / "F.DAT", "old");
  struct Case {
    Step step;
    int error;
    int status;
  };
  for (const Case c :
       {Case{Step::kWrite, ENOSPC, kIncomplete}, Case{Step::kWrite, EIO, kGeneralFailure},
        Case{Step::kSync, EIO, kGeneralFailure}, Case{Step::kRename, EROFS, kWriteProtected}}) {
    faults::arm({c.step, 1, Action::kFail, c.error});
    EXPECT_EQ(replace_whole_file({"F.DAT", "new"}), c.status);
    faults::disarm();
    EXPECT_EQ(read_file(dir_ / "F.DAT"), "old");
    EXPECT_EQ(entry_count(dir_), 1u);
  }
  EXPECT_EQ(replace_whole_file({"F.DAT", "new"}), kOk);
  EXPECT_EQ(read_file(dir_ / "F.DAT"), "new");
}

// A disk that reports its error only at a sync (a failing disk, a pulled
// stick, a full network share): every sync a streamed replacement makes, the
// file's and then the directory's, fails in turn. Each is reported; at the
// file's the old content stays, and at the directory's, made after the
// rename, the file is whole.
// The file's sync failing keeps the old file and says so; the directory's
// sync after the rename cannot undo the rename, so the file is replaced and
// reported so (a caller that heard a failure would say "it is as it was").
TEST_F(WholeFileReplace, AFailedSyncIsReportedUntilTheRenameAndNeverAfterIt) {
  const auto replace = [] {
    int handle = -1;
    int status = kOk;
    replace_open("F.DAT", handle, status);
    if (status != kOk) return status;
    std::int64_t done = 0;
    FILE_WRITE_BLOCK(handle, "new content", 11, done, status);
    replace_commit(handle, status);
    return status;
  };
  write_file(dir_ / "F.DAT", "old");
  const int syncs = steps_in_child(Step::kSync, [&] { replace(); });
  ASSERT_EQ(syncs, 2);
  for (int n = 1; n <= syncs; ++n) {
    SCOPED_TRACE("sync " + std::to_string(n) + " fails");
    write_file(dir_ / "F.DAT", "old");
    faults::arm({Step::kSync, n, Action::kFail, EIO});
    const int status = replace();
    faults::disarm();
    const std::string now = read_file(dir_ / "F.DAT");
    if (n == 1) {
      EXPECT_EQ(status, kGeneralFailure);
      EXPECT_EQ(now, "old");
    } else {
      EXPECT_EQ(status, kOk);
      EXPECT_EQ(now, "new content");
    }
    EXPECT_EQ(entry_count(dir_), 1u);
  }
}

TEST_F(WholeFileReplace, KeepingTheRestCarriesOnlyWhatTheOldFileHeld) {
  write_file(dir_ / "T.DAT", "0123456789tail");
  EXPECT_EQ(replace_whole_file({"T.DAT", "abcdefghij", true}), kOk);
  EXPECT_EQ(read_file(dir_ / "T.DAT"), "abcdefghijtail");
  EXPECT_EQ(replace_whole_file({"T.DAT", "short", true}), kOk);
  EXPECT_EQ(read_file(dir_ / "T.DAT"), "shortfghijtail");
  EXPECT_EQ(replace_whole_file({"T.DAT", "whole"}), kOk);
  EXPECT_EQ(read_file(dir_ / "T.DAT"), "whole");
  EXPECT_EQ(replace_whole_file({"NEW.DAT", "fresh", true}), kOk);
  EXPECT_EQ(read_file(dir_ / "NEW.DAT"), "fresh");
}

// Private device nodes, a pipe, a socket and a directory in the file's place,
// named directly or through a link: each is refused as access denied, stays
// what it was, and nothing is made beside it. The readers refuse them too.
TEST_F(WholeFileReplace, OnlyRegularFilesAreReplacedOrRead) {
  struct Node {
    const char* name;
    mode_t kind;
  };
  const Node nodes[] = {{"CHAR.DEV", S_IFCHR},
                        {"BLOCK.DEV", S_IFBLK},
                        {"PIPE", S_IFIFO},
                        {"SOCKET", S_IFSOCK},
                        {"FOLDER", S_IFDIR}};
  std::vector<std::string> made;
  for (const Node& node : nodes) {
    int result = -1;
    if (node.kind == S_IFDIR) {
      result = ::mkdir(node.name, 0755);
    } else if (node.kind == S_IFSOCK) {
      const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::snprintf(address.sun_path, sizeof address.sun_path, "%s", node.name);
      result = ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
      ::close(s);
    } else {
      // The null device's numbers: a node that reads as endless zeros would do as well.
      result = ::mknod(node.name, node.kind | 0666, node.kind == S_IFIFO ? 0 : ::makedev(1, 3));
    }
    if (result != 0) continue;  // a device node needs the superuser
    made.push_back(node.name);
    const std::string link = std::string(node.name) + ".LNK";
    fs::create_symlink(node.name, dir_ / link);
    made.push_back(link);
  }
  ASSERT_GE(made.size(), 6u);
  const std::size_t entries = entry_count(dir_);
  for (const std::string& name : made) {
    SCOPED_TRACE(name);
    struct stat before {};
    ASSERT_EQ(::stat(name.c_str(), &before), 0);
    EXPECT_EQ(replace_whole_file({name, "new"}), kAccessDenied);
    int handle = -1;
    int status = 99;
    replace_open(name, handle, status);
    EXPECT_EQ(status, kAccessDenied);
    FILE_OPEN(name, 0, 0, handle, status);
    EXPECT_EQ(status, kAccessDenied);
    FILE_CREATE(name, 0, handle, status);
    EXPECT_EQ(status, kAccessDenied);
    int exists = 99;
    FILE_EXISTS(name, exists);
    EXPECT_EQ(exists, 0);
    struct stat after {};
    ASSERT_EQ(::stat(name.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(entry_count(dir_), entries);
  }
}

// A temporary file another run is writing is locked: a second run replacing
// the same file, and a start, leave it alone; one nobody holds is stale.
TEST_F(WholeFileReplace, ATemporaryFileInUseIsKeptAndAStaleOneRemoved) {
  write_file(dir_ / "DATA.LZW", "old backup");
  int go_on[2];
  int ready[2];
  ASSERT_EQ(::pipe(go_on), 0);
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t writer = ::fork();
  if (writer == 0) {
    int handle = -1;
    int status = 99;
    replace_open("DATA.LZW", handle, status);
    int count = 0;
    FILE_WRITE_TEXT(handle, "first run", count, status);
    char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(ready[1], &byte, 1);
    n = ::read(go_on[0], &byte, 1);
    replace_commit(handle, status);
    ::_exit(status == kOk ? 0 : 1);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ASSERT_EQ(entry_count(dir_), 2u);  // the old file and the first run's temporary

  write_file(dir_ / ".DATA.LZW.~stale1", "left by a killed run");
  const int stale = ::open((dir_ / ".DATA.LZW.~stale1").c_str(), O_RDONLY);
  ASSERT_GE(stale, 0);
  ASSERT_EQ(::flock(stale, LOCK_EX), 0);  // held: not stale yet
  tidy_package_files();
  EXPECT_EQ(entry_count(dir_), 3u);
  ::close(stale);
  tidy_package_files();
  EXPECT_EQ(entry_count(dir_), 2u);  // the stale one went, the first run's stayed
  EXPECT_EQ(replace_whole_file({"DATA.LZW", "second run"}), kOk);

  ASSERT_EQ(::write(go_on[1], &byte, 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(writer, &status, 0), writer);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);  // the first run commits all the same
  EXPECT_EQ(read_file(dir_ / "DATA.LZW"), "first run");
  EXPECT_EQ(entry_count(dir_), 1u);
  for (int fd : {go_on[0], go_on[1], ready[0], ready[1]}) ::close(fd);
}

// A directory that refuses new files (mode 555) holding files its user may
// write: the files are rewritten in place. Run as an ordinary user, since
// the superuser may create files in any directory.
// In place, two files cannot change as one: a set in which both change is
// refused whole (nothing written), one in which only one changes rewrites it,
// and a file alone is rewritten in place.
TEST_F(WholeFileReplace, WhereTheDirectoryRefusesNewFilesAWritableFileIsRewrittenInPlace) {
  write_file(dir_ / "A.DAT", "old A, longer than the new one");
  write_file(dir_ / "B.DAT", "old B");
  write_file(dir_ / "LOCKED.DAT", "read-only");
  ASSERT_EQ(::chmod((dir_ / "LOCKED.DAT").c_str(), 0444), 0);
  for (const char* name : {"A.DAT", "B.DAT", "LOCKED.DAT"})
    ASSERT_TRUE(test_support::give_to_ordinary_user(name));
  ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
  const int failed_at = test_support::run_as_ordinary_user([] {
    const std::array<WholeFile, 2> both = {WholeFile{"A.DAT", "new A"},
                                           WholeFile{"B.DAT", "new B, now longer"}};
    if (replace_files_together(both) != std::vector<int>{kCannotMakeEntry, kCannotMakeEntry}) return 1;
    const std::array<WholeFile, 2> one = {WholeFile{"A.DAT", "new A"}, WholeFile{"B.DAT", "old B"}};
    if (replace_files_together(one) != std::vector<int>{kOk, kOk}) return 2;
    if (replace_whole_file({"B.DAT", "new B, now longer"}) != kOk) return 3;
    if (replace_whole_file({"LOCKED.DAT", "x"}) != kAccessDenied) return 4;
    if (replace_whole_file({"NEW.DAT", "x"}) != kAccessDenied) return 5;  // no file to rewrite
    return 0;
  });
  ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
  EXPECT_EQ(failed_at, 0);
  EXPECT_EQ(read_file(dir_ / "A.DAT"), "new A");
  EXPECT_EQ(read_file(dir_ / "B.DAT"), "new B, now longer");
  EXPECT_EQ(read_file(dir_ / "LOCKED.DAT"), "read-only");
  EXPECT_EQ(entry_count(dir_), 3u);
}

// A text file that shrinks in place, killed at each of its steps: it is the
// old text, or reads as the new one (the old tail covered by end-of-file
// marks until it is cut), never the new text with the old one's end after it.
TEST_F(WholeFileReplace, AKillAtAnyStepOfAnInPlaceRewriteLeavesTheOldTextOrTheNew) {
  const std::string old_text = "line one of the old text\r\nline two of the old text\r\n";
  const std::string new_text = "new line\r\n";
  const auto rewrite = [&] { return replace_whole_file({"T.TXT", new_text, false, true}); };
  write_file(dir_ / "T.TXT", old_text);
  ASSERT_TRUE(test_support::give_to_ordinary_user("T.TXT"));
  ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
  const int steps =
      test_support::run_as_ordinary_user([&] { return steps_in_child(Step::kAny, [&] { rewrite(); }); });
  ASSERT_GE(steps, 3);  // the padded write, its sync, the cut, the last sync
  for (int n = 1; n <= steps + 1; ++n) {
    SCOPED_TRACE("killed at step " + std::to_string(n));
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
    write_file(dir_ / "T.TXT", old_text);
    ASSERT_TRUE(test_support::give_to_ordinary_user("T.TXT"));
    ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
    test_support::run_as_ordinary_user([&] {
      run_in_child({Step::kAny, n, Action::kKill}, [&] { rewrite(); });
      return 0;
    });
    const std::string now = read_file(dir_ / "T.TXT");
    const bool reads_new = text_lines(now, 10) == text_lines(new_text, 10);
    EXPECT_TRUE(now == old_text || reads_new) << now;
    if (n > steps) {
      EXPECT_EQ(now, new_text);
    }
  }
  ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
}

// A file that must be new (a dated archive, a printout's PDF) is committed
// only under a name still free at the rename: what another run put there
// since the name was chosen stays, and the caller may take another name.
TEST_F(WholeFileReplace, ANewFileNeverTakesTheNameOfOneMadeMeanwhile) {
  int handle = -1;
  int status = kOk;
  replace_open_path("JOB-1.PDF", handle, status);
  ASSERT_EQ(status, kOk);
  std::int64_t done = 0;
  FILE_WRITE_BLOCK(handle, "this job", 8, done, status);
  write_file(dir_ / "JOB-1.PDF", "another run's job");
  bool taken = false;
  replace_commit_new(handle, (dir_ / "JOB-1.PDF").string(), taken, status);
  EXPECT_TRUE(taken);
  EXPECT_EQ(read_file(dir_ / "JOB-1.PDF"), "another run's job");
  replace_commit_new(handle, (dir_ / "JOB-2.PDF").string(), taken, status);
  EXPECT_FALSE(taken);
  EXPECT_EQ(status, kOk);
  EXPECT_EQ(read_file(dir_ / "JOB-2.PDF"), "this job");
  EXPECT_EQ(entry_count(dir_), 2u) << "no temporary is left";
}

}  // namespace
}  // namespace zam::files
