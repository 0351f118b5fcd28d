// The codec's file entry points: status words, replacing outputs, closing
// files on every path, DOS names through the drive map.
#include "codec/lzw_file.hpp"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "codec/lzw_core.hpp"
#include "fileservices/file_services.hpp"
#include "platform/host/host_config.hpp"
#include "tests/codec/lzw_test_support.hpp"
#include "tests/support/bytes_equal.hpp"
#include "tests/support/file_bytes.hpp"
#include "tests/support/temp_dir.hpp"

namespace zam::codec {
namespace {

using testing::Bytes;
namespace fs = std::filesystem;

Bytes read_file(const std::string& path) {
  return testing::bytes_of(test_support::read_file_bytes(path));
}

void write_file(const std::string& path, const Bytes& bytes) {
  test_support::write_file_bytes(path, bytes);
}

// Counts the entries of /proc/self/fd as readdir lists them, so ".", ".." and the descriptor
// opendir itself holds are in the number. These extras are the same on each call, so only the
// comparison of two counts means anything: equal counts before and after a call show that no
// descriptor was left open.
int open_descriptors() {
  int count = 0;
  if (DIR* dir = ::opendir("/proc/self/fd")) {
    while (::readdir(dir) != nullptr) ++count;
    ::closedir(dir);
  }
  return count;
}

// Gives bare names, without their directory, in a set, so that the order in which the host lists
// them does not matter. A subdirectory counts as one name and its contents are not looked into.
std::set<std::string> names_in(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) names.insert(entry.path().filename().string());
  return names;
}

class LzwFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test_support::make_temp_dir("zam-codec-test").string();
    // An empty dir_ would turn path("X") into "/X", at the root of the host. The fatal check here
    // keeps the test body from running with such paths.
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { test_support::remove_temp_dir(dir_); }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  std::string dir_;
};

TEST_F(LzwFileTest, RoundTripReplacesOutputsAndLeavesNoWorkFiles) {
  const Bytes data = testing::record_file(300000, 21);  // several blocks and a remainder
  write_file(path("DATA.FIL"), data);
  write_file(path("DATA.LZW"), testing::bytes_of("an older backup"));
  ::chmod(path("DATA.LZW").c_str(), 0640);

  // Starts at a value no success gives, so a call that never wrote the status word would fail the
  // check for 0.
  int status = 99;
  lzw_compress_path(path("DATA.FIL"), path("DATA.LZW"), status);
  ASSERT_EQ(status, 0);
  // The same data compressed in memory gives the bytes the file must hold. The entry point may add
  // nothing of its own, and nothing of the older, shorter backup may remain.
  Bytes expected;
  testing::Codec codec;
  ASSERT_EQ(codec.compress(data, expected), kLzwOk);
  EXPECT_BYTES_EQ(read_file(path("DATA.LZW")), expected);
  struct stat st {};
  ASSERT_EQ(::stat(path("DATA.LZW").c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions. The older file was set to 0640,
  // so an output that replaces it has to take over its mode and not the one a new file would get.
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  status = 99;
  lzw_decompress_path(path("DATA.LZW"), path("DATA.TMP"), status);
  ASSERT_EQ(status, 0);
  EXPECT_BYTES_EQ(read_file(path("DATA.TMP")), data);
  EXPECT_EQ(names_in(dir_), (std::set<std::string>{"DATA.FIL", "DATA.LZW", "DATA.TMP"}));
}

TEST_F(LzwFileTest, FailuresGiveStatusWordsAndKeepAnOlderOutput) {
  const Bytes old_output = testing::bytes_of("previous contents");
  Bytes damaged;
  testing::Codec codec;
  // Starts as a sound compressed file and is then cut to half its length, so the fault shows only
  // in the contents: the path, the type and the permissions of CUT.LZW are all in order.
  ASSERT_EQ(codec.compress(testing::record_file(20000, 2), damaged), kLzwOk);
  damaged.resize(damaged.size() / 2);
  write_file(path("CUT.LZW"), damaged);
  write_file(path("GOOD.FIL"), testing::bytes_of("x"));
  fs::create_directory(path("SUB"));
  write_file(path("OUT.LZW"), old_output);

  // The status word is coarser than the fault. A directory as input and a directory as output both
  // give kAccessDenied, and only the fault tells which side was refused.
  struct Case {
    const char* name;
    bool decompress;
    std::string input;
    std::string output;
    int status;
    LzwFault fault;
  };
  // The two sides differ for a directory that is not there: on the input side it gives
  // kFileNotFound, like a missing file, on the output side kPathNotFound. Most rows name the
  // existing OUT.LZW as output, so they also show that a failed call leaves it alone.
  const Case cases[] = {
      {"missing input", false, path("NONE.FIL"), path("OUT.LZW"), files::kFileNotFound, LzwFault::kInput},
      {"missing input directory", true, path("NODIR/DATA.LZW"), path("OUT.LZW"), files::kFileNotFound,
       LzwFault::kInput},
      {"input is a directory", false, path("SUB"), path("OUT.LZW"), files::kAccessDenied,
       LzwFault::kInputNotRegular},
      {"output directory missing", false, path("GOOD.FIL"), path("NODIR/OUT.LZW"), files::kPathNotFound,
       LzwFault::kOutput},
      {"output is a directory", false, path("GOOD.FIL"), path("SUB"), files::kAccessDenied,
       LzwFault::kOutputNotRegular},
      {"cut compressed input", true, path("CUT.LZW"), path("OUT.LZW"), kLzwDamaged, LzwFault::kDamaged},
      {"empty input name", false, "", path("OUT.LZW"), files::kPathNotFound, LzwFault::kInput},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = names_in(dir_);
    const int descriptors = open_descriptors();
    // Starts at the word a success gives, so a call that returned without setting it would not
    // pass for a refusal.
    int status = 0;
    LzwFault fault = LzwFault::kNone;
    if (c.decompress) {
      lzw_decompress_path(c.input, c.output, status, &fault);
    } else {
      lzw_compress_path(c.input, c.output, status, &fault);
    }
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(fault, c.fault);
    EXPECT_EQ(open_descriptors(), descriptors);
    EXPECT_EQ(names_in(dir_), before);  // nothing created, no work file left
    // Checked on each row, also where the output named is another path, so damage is reported
    // under the row that did it.
    EXPECT_EQ(read_file(path("OUT.LZW")), old_output);
  }
  // Success closes both files too.
  const int descriptors = open_descriptors();
  int status = 99;
  lzw_compress_path(path("GOOD.FIL"), path("OUT.LZW"), status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(open_descriptors(), descriptors);
}

TEST_F(LzwFileTest, FullDiskIsAShortWrite) {
  // A file size limit makes writes fail as a full disk does (EFBIG); in a
  // child, so the limit binds nothing else.
  write_file(path("DATA.FIL"), testing::random_bytes(200000, 5));
  // The input is random, which LZW cannot shrink to a quarter, so the 200000 bytes run well past
  // the 50000 byte limit and the write fails part way through the output.
  write_file(path("DATA.LZW"), testing::bytes_of("old"));
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // SIGXFSZ has to be ignored before the write that passes this limit: its default action ends
    // the process, while an ignored signal lets write return EFBIG. The child leaves by _exit, so
    // it does not run on into the rest of the test program.
    const struct rlimit limit { 50000, 50000 };
    // 99 marks a limit that could not be set, apart from 1, which means a wrong status or fault.
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(99);
    int status = 0;
    LzwFault fault = LzwFault::kNone;
    lzw_compress_path(path("DATA.FIL"), path("DATA.LZW"), status, &fault);
    ::_exit(status == files::kIncomplete && fault == LzwFault::kOutput ? 0 : 1);
  }
  int raw = 0;
  ASSERT_EQ(::waitpid(child, &raw, 0), child);
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 0);
  // The limit struck after output had begun, yet the old three bytes are still there: an existing
  // output must stay whole until the new one is complete.
  EXPECT_EQ(read_file(path("DATA.LZW")), testing::bytes_of("old"));
  EXPECT_EQ(names_in(dir_), (std::set<std::string>{"DATA.FIL", "DATA.LZW"}));
}

TEST_F(LzwFileTest, OnlyRegularFilesAreReadOrWrittenAndNeverTheInputOverItself) {
  // Private nodes in the scratch folder: a pipe, a zero device (superuser
  // only), a directory, and links to each; and the input named as output.
  write_file(path("DATA.FIL"), testing::record_file(5000, 2));
  write_file(path("OLD.LZW"), testing::bytes_of("keep"));
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0644), 0);
  fs::create_directory(path("dir"));
  std::vector<std::string> odd = {"pipe", "dir"};
  // Making a device node needs a privilege. Without it mknod fails and the list just goes on
  // without the node and its link, so the test still runs for an ordinary user.
  if (::mknod(path("zero").c_str(), S_IFCHR | 0666, ::makedev(1, 5)) == 0) odd.push_back("zero");
  // Loops over a copy because the body appends to odd, which could move the vector's storage under
  // the loop. From "pipe" and "dir" the list grows to four names, with "zero" to six.
  for (const std::string& name : std::vector<std::string>(odd)) {
    fs::create_symlink(path(name), path("link-" + name));
    odd.push_back("link-" + name);
  }
  fs::create_symlink(path("DATA.FIL"), path("link-data"));
  const auto before = names_in(dir_);
  struct Case {
    std::string input;
    std::string output;
    LzwFault fault;
  };
  // Each odd name is tried once as input and once as output, then come three pairs that are one
  // file: 11 cases from four odd names, 15 from six. OUT.LZW never exists here, so the later look
  // at the names would show it if a refused call had made it.
  std::vector<Case> cases;
  for (const std::string& name : odd) {
    cases.push_back({path(name), path("OUT.LZW"), LzwFault::kInputNotRegular});
    cases.push_back({path("DATA.FIL"), path(name), LzwFault::kOutputNotRegular});
  }
  cases.push_back({path("DATA.FIL"), path("DATA.FIL"), LzwFault::kSameFile});
  // The two names differ as text but lead to one file, so comparing the strings would not be
  // enough. The next case has the link on the input side.
  cases.push_back({path("DATA.FIL"), path("link-data"), LzwFault::kSameFile});
  cases.push_back({path("link-data"), path("DATA.FIL"), LzwFault::kSameFile});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input + " -> " + c.output);
    EXPECT_EQ(lzw_check_paths(c.input, c.output), c.fault);
    // DATA.FIL is not compressed data, yet decompressing must give kAccessDenied and not
    // kLzwDamaged: the paths are judged before the contents.
    for (const bool compress : {true, false}) {
      int status = 0;
      LzwFault fault = LzwFault::kNone;
      if (compress) {
        lzw_compress_path(c.input, c.output, status, &fault);
      } else {
        lzw_decompress_path(c.input, c.output, status, &fault);
      }
      EXPECT_EQ(status, files::kAccessDenied);
      EXPECT_EQ(fault, c.fault);
    }
  }
  EXPECT_EQ(names_in(dir_), before);
  // Still a pipe, so it was not replaced by a regular file of the same name, which the comparison
  // of names alone would not notice.
  EXPECT_EQ(fs::status(path("pipe")).type(), fs::file_type::fifo);
  EXPECT_EQ(read_file(path("DATA.FIL")), testing::record_file(5000, 2));
  EXPECT_EQ(lzw_check_paths(path("DATA.FIL"), path("OLD.LZW")), LzwFault::kNone);
  // An output that does not exist yet is no fault; the line before covers one that exists and is a
  // regular file.
  EXPECT_EQ(lzw_check_paths(path("DATA.FIL"), path("NEW.LZW")), LzwFault::kNone);
}

// Runs `compress` as an ordinary user (permissions do not bind the
// superuser) and gives back its status; 77 when no ordinary user can be had.
int compress_unprivileged(const std::string& input, const std::string& output) {
  if (::geteuid() != 0) {
    int status = 0;
    lzw_compress_path(input, output, status);
    return status;
  }
  const pid_t child = ::fork();
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    // The group has to go first: once the user is no longer the superuser, the process may not
    // change its group.
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(77);
    int status = 0;
    lzw_compress_path(input, output, status);
    ::_exit(status & 0xFF);
  }
  int raw = 0;
  // The test for a failed fork comes first because waitpid with -1 would wait for any child at
  // all.
  if (child < 0 || ::waitpid(child, &raw, 0) != child || !WIFEXITED(raw)) return 77;
  const int code = WEXITSTATUS(raw);
  // An exit code carries only eight bits. A status of -1 leaves the child as 0xFF and is turned
  // back here; small positive words come through unchanged.
  return code == 0xFF ? -1 : code;
}

TEST_F(LzwFileTest, ReadOnlyOutputsAndDirectoriesAreRefused) {
  ::chmod(dir_.c_str(), 0777);
  write_file(path("DATA.FIL"), testing::bytes_of("abc"));
  write_file(path("LOCKED.LZW"), testing::bytes_of("keep"));
  ::chmod(path("LOCKED.LZW").c_str(), 0444);
  // With its mode set to 0555 the directory can be searched but no file can be made in it, so the
  // refusal comes from the directory and not from an existing output. The scratch folder itself is
  // opened to 0777 so that the ordinary user is not stopped there instead.
  fs::create_directory(path("RO"));
  ::chmod(path("RO").c_str(), 0555);

  const int locked = compress_unprivileged(path("DATA.FIL"), path("LOCKED.LZW"));
  if (locked == 77) GTEST_SKIP() << "no unprivileged user to run as";
  EXPECT_EQ(locked, files::kAccessDenied);
  EXPECT_EQ(read_file(path("LOCKED.LZW")), testing::bytes_of("keep"));
  EXPECT_EQ(compress_unprivileged(path("DATA.FIL"), path("RO/DATA.LZW")), files::kAccessDenied);
  EXPECT_TRUE(fs::is_empty(path("RO")));
  ::chmod(path("RO").c_str(), 0755);
}

TEST_F(LzwFileTest, AnOutputWithNoWriteBitIsRefusedForEveryUser) {
  write_file(path("DATA.FIL"), testing::bytes_of("abc"));
  write_file(path("LOCKED.LZW"), testing::bytes_of("keep"));
  ::chmod(path("LOCKED.LZW").c_str(), 0444);
  const auto before = names_in(dir_);
  int status = 0;
  LzwFault fault = LzwFault::kNone;
  // The host lets the superuser write to a 0444 file, so for that user the refusal has to come
  // from a look at the mode bits. The fault is kOutput, not kOutputNotRegular, since the file is a
  // regular one.
  lzw_compress_path(path("DATA.FIL"), path("LOCKED.LZW"), status, &fault);  // as this user, the superuser too
  EXPECT_EQ(status, files::kAccessDenied);
  EXPECT_EQ(fault, LzwFault::kOutput);
  EXPECT_EQ(read_file(path("LOCKED.LZW")), testing::bytes_of("keep"));
  EXPECT_EQ(names_in(dir_), before);  // no temporary file made
}

TEST_F(LzwFileTest, LongHostPathsAndLinksAreFollowed) {
  std::string deep = dir_;
  // Each pass adds 29 characters and makes one level, since create_directory makes no parents. A
  // start of 30 characters gives 204 after six passes. That is far past the 79 characters at which
  // the DOS entry points cut a name, a cut that must not apply to host paths.
  while (deep.size() < 200) {
    deep += "/a-rather-long-directory-name";
    fs::create_directory(deep);
  }
  const Bytes data = testing::record_file(10000, 3);
  write_file(deep + "/DATA.FIL", data);
  int status = 99;
  lzw_compress_path(deep + "/DATA.FIL", deep + "/DATA.LZW", status);
  ASSERT_EQ(status, 0);
  fs::create_symlink(deep + "/DATA.LZW", path("LINK.LZW"));
  lzw_decompress_path(path("LINK.LZW"), path("BACK.FIL"), status);
  ASSERT_EQ(status, 0);
  EXPECT_BYTES_EQ(read_file(path("BACK.FIL")), data);

  // Writing through the link replaces the file it points at and keeps the link.
  lzw_compress_path(path("BACK.FIL"), path("LINK.LZW"), status);
  ASSERT_EQ(status, 0);
  EXPECT_TRUE(fs::is_symlink(path("LINK.LZW")));
  lzw_decompress_path(deep + "/DATA.LZW", path("AGAIN.FIL"), status);
  ASSERT_EQ(status, 0);
  EXPECT_BYTES_EQ(read_file(path("AGAIN.FIL")), data);
}

// Adds a working directory PKG and a drive A: that stands for FLOPPY. Both the working directory
// and the host configuration belong to the whole process, so TearDown has to put them back for the
// tests that follow.
class LzwDosNameTest : public LzwFileTest {
 protected:
  void SetUp() override {
    // Has to come first: path() needs dir_, which the base class sets.
    LzwFileTest::SetUp();
    // With a null buffer getcwd allocates the string itself, so it is copied and then freed. It is
    // taken before the chdir below, as TearDown has to return there.
    char* cwd = ::getcwd(nullptr, 0);
    ASSERT_NE(cwd, nullptr);
    old_cwd_ = cwd;
    std::free(cwd);
    fs::create_directory(path("PKG"));
    fs::create_directory(path("FLOPPY"));
    ASSERT_EQ(::chdir(path("PKG").c_str()), 0);
    platform::HostConfig config = platform::parse_host_config("", path("PKG"));
    config.drives[0].configured = true;  // A:
    config.drives[0].directory = path("FLOPPY");
    platform::set_host_config(config);
  }
  void TearDown() override {
    ASSERT_EQ(::chdir(old_cwd_.c_str()), 0);
    platform::reload_host_config();
    // Comes last, when the process has left PKG and the folder can be removed from under it.
    LzwFileTest::TearDown();
  }
  std::string old_cwd_;
};

TEST_F(LzwDosNameTest, NamesMapThroughTheDriveMap) {
  const Bytes data = testing::record_file(50000, 4);
  write_file(path("PKG/DATA.FIL"), data);
  int status = 99;
  LZW_COMPRESS("DATA.FIL", "A:DATA.LZW", status);
  ASSERT_EQ(status, 0);
  ASSERT_TRUE(fs::exists(path("FLOPPY/DATA.LZW")));
  // The name with a backslash after the drive must lead to the same file in FLOPPY as "A:DATA.LZW"
  // did above.
  LZW_DECOMPRESS("A:\\DATA.LZW", "DATA.TMP", status);
  ASSERT_EQ(status, 0);
  EXPECT_BYTES_EQ(read_file(path("PKG/DATA.TMP")), data);

  struct Case {
    const char* name;
    std::string input;
    std::string output;
    int status;
  };
  const Case cases[] = {
      {"empty input name", "", "DATA.LZW", files::kPathNotFound},
      {"empty output name", "DATA.FIL", "", files::kPathNotFound},
      {"missing input", "NOFILE.FIL", "DATA.LZW", files::kFileNotFound},
      {"unknown drive", "DATA.FIL", "E:DATA.LZW", files::kInvalidDrive},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    status = 0;
    LZW_COMPRESS(c.input, c.output, status);
    EXPECT_EQ(status, c.status);
  }
  // DATA.LZW is missing from the set: the refused calls named it as output in PKG but must not
  // have made it.
  EXPECT_EQ(names_in(path("PKG")), (std::set<std::string>{"DATA.FIL", "DATA.TMP"}));

  // A name is cut at 79 characters before it is mapped: here the cut leaves
  // the file DIR in the long directory, not DIR/DATA.LZW.
  const std::string directory(75, 'D');
  // 75 letters and "/DIR" make exactly 79 characters, so "/DATA.LZW" is what falls away. DIR is
  // never created as a directory, so the uncut name could not have been opened.
  fs::create_directory(path("PKG/" + directory));
  LZW_COMPRESS("DATA.FIL", directory + "/DIR/DATA.LZW", status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(fs::is_regular_file(path("PKG/" + directory + "/DIR")));
}

// Package files are found in any letter case: a data.fil and data.lzw of
// small letters are the files DATA.FIL and DATA.LZW, and no second file is made.
TEST_F(LzwDosNameTest, NamesInOtherLetterCaseAreTheFilesMeant) {
  const Bytes data = testing::record_file(20000, 7);
  write_file(path("PKG/data.fil"), data);
  write_file(path("PKG/data.lzw"), Bytes{'o', 'l', 'd'});
  int status = 99;
  LZW_COMPRESS("DATA.FIL", "DATA.LZW", status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(names_in(path("PKG")), (std::set<std::string>{"data.fil", "data.lzw"}));
  // data.lzw held only "old" before, so getting the data back shows that the compressed output
  // went into that file.
  LZW_DECOMPRESS("DATA.LZW", "DATA.TMP", status);
  ASSERT_EQ(status, 0);
  EXPECT_BYTES_EQ(read_file(path("PKG/DATA.TMP")), data);
}

TEST_F(LzwDosNameTest, PipesAndDevicesInPlaceOfPackageFilesAreRefused) {
  // A pipe would hold the open for ever; /dev/zero would be read until the disk is full.
  ASSERT_EQ(::mkfifo(path("PKG/DATA.FIL").c_str(), 0644), 0);
  int status = 0;
  LZW_COMPRESS("DATA.FIL", "DATA.LZW", status);
  EXPECT_EQ(status, files::kAccessDenied);
  // The pipe has to go before a link can take its name. The second half then checks a link that
  // leads out of the package directory to a device.
  fs::remove(path("PKG/DATA.FIL"));
  ASSERT_EQ(::symlink("/dev/zero", path("PKG/DATA.FIL").c_str()), 0);
  LZW_COMPRESS("DATA.FIL", "DATA.LZW", status);
  EXPECT_EQ(status, files::kAccessDenied);
  EXPECT_FALSE(fs::exists(path("PKG/DATA.LZW")));
}

TEST(LzwThreads, NeverMoreThanTheProcessorsThisProcessMayRunOn) {
  // ZAM_THREADS asks; the processors the process may run on cap it (more
  // threads than those would only wait on one another).
  cpu_set_t saved;
  ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
  // The lowest processor in the mask, which need not be 0 when the process was started on a
  // restricted set. Asking for one outside the mask could make the binding below fail.
  int first = 0;
  while (!CPU_ISSET(first, &saved)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  struct Case {
    const char* asked;
    unsigned expected;
  };
  // Each request gives 1 here: 16 is cut down to the one processor, and text that is no number
  // must not give 0 threads.
  for (const Case& c : {Case{"16", 1}, Case{"1", 1}, Case{"", 1}, Case{"many", 1}}) {
    setenv("ZAM_THREADS", c.asked, 1);
    EXPECT_EQ(lzw_threads(), c.expected) << "ZAM_THREADS=" << c.asked << " on one processor";
  }
  // The full mask has to be back before the checks below, which expect counts worked out from it.
  ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
  const auto processors = static_cast<unsigned>(CPU_COUNT(&saved));
  setenv("ZAM_THREADS", "2", 1);
  EXPECT_EQ(lzw_threads(), processors >= 2 ? 2u : 1u);
  // Too large for 64 bits, so it must neither wrap to some small count nor be ignored: the smaller
  // of the processor count and kLzwMaxThreads is expected.
  setenv("ZAM_THREADS", "99999999999999999999", 1);
  EXPECT_EQ(lzw_threads(), processors < kLzwMaxThreads ? processors : kLzwMaxThreads);
  unsetenv("ZAM_THREADS");
  // With the variable unset the default is the processor count up to 8: 4 processors give 4, 16
  // give 8.
  EXPECT_EQ(lzw_threads(), processors < 8 ? processors : 8u);
}

}  // namespace
}  // namespace zam::codec
