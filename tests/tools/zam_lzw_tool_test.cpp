// zam-lzw run as a program: exit codes, the one-line messages, usage.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/support/file_bytes.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

// Runs zam-lzw and checks its exit codes, its exact messages and the files it writes. SetUp takes
// the program from the directory in ZAM_BIN, or else from the build's bin directory, and makes
// dir_ for inputs, outputs and captured streams. run() goes through the shell and sends stdout and
// stderr to files, so the tool sees no terminal there; run_on_terminal() gives it a
// pseudo-terminal as stderr, which is what brings out the progress line. Random input comes from
// generators with fixed seeds, so the bytes are the same each time.
std::string read_text(const std::string& path) {
  return zam::test_support::read_file_bytes(path);
}

void write_text(const std::string& path, const std::string& text) {
  zam::test_support::write_file_bytes(path, text);
}

// Makes one shell word of s. Nothing is special between single quotes except the quote itself,
// which is written by closing, adding an escaped quote and opening again: it's becomes 'it'\''s'.
std::string quoted(const std::string& s) {
  std::string out = "'";
  for (const char c : s) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

struct ToolRun {
  // Stays or becomes -1 when the program did not end by itself, for instance when a signal killed
  // it; no real exit status is negative.
  int exit_code = -1;
  std::string out;
  std::string err;
};

class ZamLzwTool : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* bin = std::getenv("ZAM_BIN");
    // ZAM_BIN lets the same tests run against programs in another directory.
    tool_ = std::string(bin != nullptr ? bin : ZAM_BINARY_DIR "/bin") + "/zam-lzw";
    ASSERT_TRUE(fs::exists(tool_)) << tool_;
    dir_ = zam::test_support::make_temp_dir("zam-lzw-tool").string();
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { zam::test_support::remove_temp_dir(dir_); }

  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  // Runs the tool through the shell, after `prelude` (shell commands).
  ToolRun run(const std::string& arguments, const std::string& prelude = "") const {
    // exec puts the tool in the shell's place, so a death by signal is seen as such and not turned
    // into an exit code by the shell. Limits and ignored signals set in the prelude stay in force
    // across it.
    const std::string command = prelude + "exec " + quoted(tool_) + " " + arguments + " >" +
                                quoted(path("stdout")) + " 2>" + quoted(path("stderr"));
    const int raw = std::system(command.c_str());
    ToolRun result;
    result.exit_code = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = read_text(path("stdout"));
    result.err = read_text(path("stderr"));
    return result;
  }

  std::string tool_;
  std::string dir_;
};

TEST_F(ZamLzwTool, CompressesAndDecompressesFilesOfAnyPathLength) {
  std::string deep = dir_;
  // Each round adds 27 characters and makes that one level, since create_directory does not make
  // missing parents. The path ends up at 150 characters or more.
  while (deep.size() < 150) {
    deep += "/directory-with-a-long-name";
    fs::create_directory(deep);
  }
  std::string data;
  std::mt19937 generator(3);
  // Each line is 18 to 20 bytes, 360,000 to 400,000 in all, and so repetitive that less than a
  // third must be left after compressing.
  for (int i = 0; i < 20000; ++i) data += "CUSTOMER " + std::to_string(generator() % 1000) + "      \r\n";
  write_text(deep + "/DATA.FIL", data);

  ToolRun r = run("compress " + quoted(deep + "/DATA.FIL") + " " + quoted(deep + "/DATA.LZW"));
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_LT(fs::file_size(deep + "/DATA.LZW"), data.size() / 3);
  r = run("decompress " + quoted(deep + "/DATA.LZW") + " " + quoted(path("BACK.FIL")));
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // Compared inside EXPECT_TRUE, so a mismatch does not print both long strings.
  EXPECT_TRUE(read_text(path("BACK.FIL")) == data);

  // The documented stream for "abc".
  write_text(path("abc"), "abc");
  ASSERT_EQ(run("compress " + quoted(path("abc")) + " " + quoted(path("abc.lzw"))).exit_code, 0);
  // Three bytes become eight: a very short input grows.
  EXPECT_EQ(read_text(path("abc.lzw")), std::string("\x30\x98\x8C\x70\x18\x0C\x06\x02", 8));
}

TEST_F(ZamLzwTool, FailuresNameTheFileAndTheStatus) {
  // The first three of the eight bytes that "abc" compresses to, so the data breaks off in the
  // middle.
  write_text(path("cut.lzw"), std::string("\x30\x98\x8C", 3));
  write_text(path("plain"), "abc");
  std::string noise;
  std::mt19937 generator(5);
  // Random bytes do not compress, so the output is sure to run past the small file size limit set
  // below.
  for (int i = 0; i < 100000; ++i) noise += static_cast<char>(generator());
  write_text(path("noise"), noise);
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0644), 0);
  struct Case {
    const char* name;
    std::string arguments;
    std::string message;
  };
  const Case cases[] = {
      {"missing input", "compress " + quoted(path("missing")) + " " + quoted(path("out")),
       "zam-lzw: " + path("missing") + ": file not found (status 2)\n"},
      {"damaged input", "decompress " + quoted(path("cut.lzw")) + " " + quoted(path("out")),
       "zam-lzw: " + path("cut.lzw") + ": damaged compressed data (status -1)\n"},
      {"missing output directory", "compress " + quoted(path("plain")) + " " + quoted(path("nodir/out")),
       "zam-lzw: " + path("nodir/out") + ": path not found (status 3)\n"},
      {"not a regular file", "compress " + quoted(path("pipe")) + " " + quoted(path("out")),
       "zam-lzw: " + path("pipe") + ": not a regular file\n"},
      {"output not a regular file", "compress " + quoted(path("plain")) + " " + quoted(path("pipe")),
       "zam-lzw: " + path("pipe") + ": not a regular file\n"},
      {"full disk", "compress " + quoted(path("noise")) + " " + quoted(path("out")),
       "zam-lzw: " + path("out") + ": incomplete write, the disk is full (status -1)\n"},
  };
  // For the noise row the prelude ignores SIGXFSZ, which would otherwise kill the tool at the
  // limit. An ignored signal stays ignored across exec, so the write returns an error that the
  // tool can report.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A file size limit stands for a full disk (the write fails with EFBIG).
    const ToolRun r =
        run(c.arguments, c.arguments.find("noise") != std::string::npos ? "trap '' XFSZ; ulimit -f 8; " : "");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, c.message);
    EXPECT_EQ(r.out, "");
    // This holds for the full disk as well, where writing had already begun: no partial output
    // stays under that name.
    EXPECT_FALSE(fs::exists(path("out")));
  }
}

TEST_F(ZamLzwTool, NeverWritesOverItsInputNorAnExistingFileWithoutForce) {
  write_text(path("DATA.FIL"), "abc");
  // A second name for the input, so comparing path names alone would not find that both are one
  // file.
  fs::create_symlink(path("DATA.FIL"), path("link"));
  write_text(path("OLD.LZW"), "old");
  struct Case {
    const char* name;
    std::string arguments;
    int exit_code;
    std::string message;
  };
  // The forced rows show that -f lifts only the refusal to replace an existing file, never the one
  // to write over the input.
  const Case cases[] = {
      {"same file", "compress " + quoted(path("DATA.FIL")) + " " + quoted(path("DATA.FIL")), 1,
       "zam-lzw: " + path("DATA.FIL") + ": is the input file itself\n"},
      {"same file, forced", "-f decompress " + quoted(path("DATA.FIL")) + " " + quoted(path("DATA.FIL")), 1,
       "zam-lzw: " + path("DATA.FIL") + ": is the input file itself\n"},
      {"same file through a link",
       "--force compress " + quoted(path("DATA.FIL")) + " " + quoted(path("link")), 1,
       "zam-lzw: " + path("link") + ": is the input file itself\n"},
      {"existing output", "compress " + quoted(path("DATA.FIL")) + " " + quoted(path("OLD.LZW")), 1,
       "zam-lzw: " + path("OLD.LZW") + ": already exists (-f replaces it)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolRun r = run(c.arguments);
    EXPECT_EQ(r.exit_code, c.exit_code);
    EXPECT_EQ(r.err, c.message);
    EXPECT_EQ(read_text(path("DATA.FIL")), "abc");
    EXPECT_EQ(read_text(path("OLD.LZW")), "old");
  }
  // The option is accepted before the command and after it.
  for (const std::string force : {"-f compress", "compress --force"}) {
    SCOPED_TRACE(force);
    // Put back in each round, so the second form has to replace the file itself and cannot pass on
    // the first one's result.
    write_text(path("OLD.LZW"), "old");
    const ToolRun r = run(force + " " + quoted(path("DATA.FIL")) + " " + quoted(path("OLD.LZW")));
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(read_text(path("OLD.LZW")), std::string("\x30\x98\x8C\x70\x18\x0C\x06\x02", 8));
  }
}

// Runs the tool with its standard error on a new terminal and gives back
// what it wrote there (empty when the terminal cannot be had).
std::string run_on_terminal(const std::string& tool, const std::vector<std::string>& arguments) {
  // O_NOCTTY keeps the new terminal from becoming the test's own controlling terminal. The other
  // side can be opened only after grantpt and unlockpt.
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return "";
  // ptsname returns a buffer that a later call may overwrite, so the name is copied at once.
  const std::string slave = ::ptsname(master);
  const pid_t child = ::fork();
  if (child == 0) {
    ::setsid();
    // After setsid the child has no controlling terminal, and on Linux opening this one makes it
    // so.
    const int tty = ::open(slave.c_str(), O_RDWR);
    const int null = ::open("/dev/null", O_WRONLY);
    // _exit ends the child without running the exit handlers or flushing the buffers it copied
    // from the test process.
    if (tty < 0 || null < 0) ::_exit(127);
    ::dup2(tty, STDERR_FILENO);
    ::dup2(null, STDOUT_FILENO);
    // execv wants an array of char pointers ended by a null. They point into strings that stay
    // alive until the program is replaced.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(tool.c_str()));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(tool.c_str(), argv.data());
    ::_exit(127);
  }
  std::string out;
  // A limit for a tool that hangs: after 60 seconds the loop ends and the child is killed.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd ready{master, POLLIN, 0};
    // A silent 100 ms does not mean the end, since the tool may be busy compressing. The wait
    // stops only if the child has exited too.
    if (::poll(&ready, 1, 100) <= 0) {
      if (::waitpid(child, nullptr, WNOHANG) == child) break;
      continue;
    }
    char buffer[4096];
    // Once the other side is closed, Linux reports an error here and not an end of file, so zero
    // and negative results both end the loop.
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0) break;  // the terminal's last user has closed it
    out.append(buffer, static_cast<std::size_t>(n));
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(master);
  return out;
}

TEST_F(ZamLzwTool, ShowsProgressOnATerminalForLargeInputsOnly) {
  // Filled until it reaches 5 << 20 = 5,242,880 bytes. It passes that by less than one line, so
  // the tool shows the size as 5.0 MiB.
  std::string big;
  std::mt19937 generator(9);
  while (big.size() < (5u << 20)) big += "CUSTOMER " + std::to_string(generator() % 100000) + "      \r\n";
  write_text(path("big"), big);
  write_text(path("small"), "abc");

  // Not a terminal: nothing on stderr.
  ToolRun r = run("compress " + quoted(path("big")) + " " + quoted(path("big.lzw")));
  ASSERT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err, "");

  const std::string shown = run_on_terminal(tool_, {"compress", path("big"), path("again.lzw")});
  EXPECT_NE(shown.find("\rzam-lzw: compressing "), std::string::npos) << shown;
  EXPECT_NE(shown.find(" of 5.0 MiB ("), std::string::npos) << shown;
  // The last four bytes are a carriage return and the sequence that erases to the end of the line.
  // The size test keeps substr from being given a start beyond a shorter string.
  EXPECT_EQ(shown.substr(shown.size() < 4 ? 0 : shown.size() - 4), "\r\x1b[K")
      << "the line is erased at the end";
  // Showing progress must not change the compressed bytes.
  EXPECT_TRUE(read_text(path("again.lzw")) == read_text(path("big.lzw")));
  EXPECT_EQ(run_on_terminal(tool_, {"compress", path("small"), path("small.lzw")}), "");
  // An empty result above could also mean that no terminal was to be had; the output file proves
  // that the tool ran.
  EXPECT_TRUE(fs::exists(path("small.lzw")));
}

TEST_F(ZamLzwTool, HelpAndWrongUsage) {
  ToolRun r = run("--help");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.out.find("usage: zam-lzw [-f] compress IN OUT"), std::string::npos);
  EXPECT_EQ(r.err, "");

  for (const std::string arguments :
       {"", "compress", "compress a", "compress a b c", "pack a b", "--help x"}) {
    SCOPED_TRACE(arguments);
    r = run(arguments);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.err.find("usage: zam-lzw"), std::string::npos);
    EXPECT_EQ(r.out, "");
  }
  r = run("pack a b");
  // The complaint must come first; the usage text checked in the loop follows it.
  EXPECT_EQ(r.err.rfind("zam-lzw: unknown command 'pack'\n", 0), 0u);
  r = run("-x compress a b");
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.err.rfind("zam-lzw: unknown option '-x'\n", 0), 0u);
  r = run("--version");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "zam-lzw " ZAM_VERSION "\n");  // the project's version
  EXPECT_EQ(r.err, "");
}

}  // namespace
