// zam-standin, laid out by zam-setup as ZAM.EXE: a small stand-in for the
// package's main program, so that the configuration and inventory programs
// can be used as a whole on this machine. At each start it does the main
// program's part of the settings cycle (ZAM.CNF taken over into DYN.CNF, the
// erase requests carried out on its sample DATA.FIL once; see
// config/settings_cycle.hpp), then offers a menu: start CNFZAM10, leave it a
// COMPRESS FILE request, leave ZAMTWO a PACKLIST request, or quit. The two
// requests run as child programs and come back to the menu.
//
// It works on an ordinary line-by-line terminal; the programs of the package
// give the terminal back before they start it (it carries no hand-over marker).
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "config/settings_cycle.hpp"
#include "fileservices/file_services.hpp"
#include "fileservices/package_directory.hpp"
#include "fileservices/package_files.hpp"
#include "fileservices/package_lock.hpp"
#include "fileservices/text_file.hpp"
#include "tools/cli/package_program.hpp"

#ifndef ZAM_VERSION
#error "ZAM_VERSION is set by the build (the project version)"
#endif

// The marker zam-setup knows the stand-in by (fileservices/package_layout.hpp:
// kStandinMarkerHead followed by kStandinMarkerTail). No other program carries it.
extern const char kStandinMarker[];
[[gnu::used]] const char kStandinMarker[] =
    "\x01ZAM2 stand-in main program of the package, laid out by zam-setup v1\x01";

namespace {

constexpr int kExitOk = 0;
constexpr int kExitQuit = 3;  // left with Ctrl+\, as the other programs are

constexpr const char* kUsage = "usage: zam-standin [--help | --version]\n";
constexpr const char* kHelp =
    "usage: zam-standin [--help | --version]\n"
    "\n"
    "The stand-in for ZAM.EXE, the package's main program, laid out by zam-setup;\n"
    "it works in the current directory, the package directory (./ZAM.EXE).\n"
    "At each start, when ZAM.CNF is newer than DYN.CNF, it takes the settings\n"
    "over (DYN.CNF becomes a copy of ZAM.CNF) and carries out the erase requests\n"
    "of CNFZAM10's menu choice 16 on its sample DATA.FIL, once. Then it offers:\n"
    "  1  start CNFZAM10        2  ask CNFZAM10 to compress DATA.FIL\n"
    "  3  ask ZAMTWO for the packing list         4  quit\n"
    "Choices 2 and 3 come back to the menu. Ctrl+C or Ctrl+\\ quits.\n"
    "\n"
    "Exit status: 0 quit with choice 4, or handed over to CNFZAM10; 1 the package\n"
    "is in use; 2 wrong usage, or not a package directory; 3 left with Ctrl+\\;\n"
    "128 + the signal when another signal ended it (130 for Ctrl+C).\n";

constexpr int kSampleCustomers = 200;
constexpr int kSampleInvoices = 200;
constexpr std::size_t kMaxAnswer = 256;

termios g_terminal{};
bool g_have_terminal = false;

void write_out(std::string_view text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// The terminal as a line-by-line program wants it: the programs of the
// package hand over in raw mode, and whatever started us may have too.
void ordinary_terminal() {
  if (::tcgetattr(STDIN_FILENO, &g_terminal) != 0) return;
  g_have_terminal = true;
  g_terminal.c_iflag |= ICRNL | IXON | BRKINT;
  g_terminal.c_iflag &= static_cast<tcflag_t>(~(INLCR | IGNCR));
  g_terminal.c_oflag |= OPOST | ONLCR;
  g_terminal.c_lflag |= ICANON | ECHO | ECHOE | ECHOK | ISIG | IEXTEN;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &g_terminal);
  write_out("\033[0m\033[?25h\033[?7h\033[0 q");
}

void enter_screen() {
  if (g_have_terminal) ::tcsetattr(STDIN_FILENO, TCSANOW, &g_terminal);
  write_out("\033[0m\033[?25h\033[?7h\033[0 q\033[?1049h\033[H\033[2J");
}

void leave_screen() {
  if (g_have_terminal) ::tcsetattr(STDIN_FILENO, TCSANOW, &g_terminal);
  write_out("\033[0m\033[?25h\033[?1049l");
}

void on_ending_signal(int sig) {
  leave_screen();
  ::_exit(sig == SIGQUIT ? kExitQuit : 128 + sig);
}

void install_signal_handlers() {
  struct sigaction action {};
  action.sa_handler = on_ending_signal;
  sigemptyset(&action.sa_mask);
  for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) ::sigaction(sig, &action, nullptr);
}

// One answer typed by the user; false at the end of the input.
bool read_answer(const char* prompt, std::string& answer) {
  std::fputs(prompt, stdout);
  std::fflush(stdout);
  answer.clear();
  char buffer[kMaxAnswer];
  bool line_ended = false;
  while (!line_ended) {
    if (std::fgets(buffer, sizeof buffer, stdin) == nullptr) return !answer.empty();
    const std::size_t length = std::strlen(buffer);
    line_ended = length > 0 && buffer[length - 1] == '\n';
    if (answer.size() < kMaxAnswer) answer.append(buffer, line_ended ? length - 1 : length);
  }
  while (!answer.empty() && (answer.back() == '\r' || answer.back() == ' ')) answer.pop_back();
  while (!answer.empty() && answer.front() == ' ') answer.erase(0, 1);
  return true;
}

bool exists(std::string_view name) {
  return ::access(std::string(name).c_str(), F_OK) == 0;
}

// A request left in RUNWHAT.DAT for the next program, replaced whole.
int leave_request(std::string_view request) {
  return zam::files::replace_whole_file({zam::files::kRunwhatDat, std::string(request) + "\r\n"});
}

// Runs ./NAME as a child and waits for it; what became of it, for the menu.
std::string run_and_wait(std::string_view name) {
  const std::string path = "./" + std::string(name);
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0)
    return "cannot start " + std::string(name) + ": " + std::strerror(errno);
  std::fflush(stdout);
  // The child holds the package with us: it adopts the lock it inherits.
  zam::files::pass_package_lock_on();
  const pid_t child = ::fork();
  if (child < 0) {
    zam::files::keep_package_lock();
    ::close(report[0]);
    ::close(report[1]);
    return "cannot start " + std::string(name) + ": " + std::strerror(errno);
  }
  if (child == 0) {
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) ::signal(sig, SIG_DFL);
    char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
    ::execv(path.c_str(), argv);
    const int error = errno;
    (void)!::write(report[1], &error, sizeof error);
    ::_exit(127);
  }
  ::close(report[1]);
  zam::files::keep_package_lock();
  // While the child has the terminal, its keys are its own.
  struct sigaction ignore {};
  struct sigaction old_int {};
  struct sigaction old_quit {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGINT, &ignore, &old_int);
  ::sigaction(SIGQUIT, &ignore, &old_quit);
  int exec_error = 0;
  const bool exec_failed = ::read(report[0], &exec_error, sizeof exec_error) == sizeof exec_error;
  ::close(report[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  ::sigaction(SIGINT, &old_int, nullptr);
  ::sigaction(SIGQUIT, &old_quit, nullptr);

  if (exec_failed) return "cannot start " + std::string(name) + ": " + std::strerror(exec_error);
  if (WIFSIGNALED(status)) return std::string(name) + " ended by signal " + std::to_string(WTERMSIG(status));
  if (WEXITSTATUS(status) == 0) return std::string(name) + " has run the request";
  return std::string(name) + " ended with exit status " + std::to_string(WEXITSTATUS(status));
}

// A request to a program that could not take it is not left for its next
// start (CNFZAM10 would compress instead of showing its menu).
void drop_unserved_request() {
  if (!exists(zam::files::kRunwhatDat)) return;
  int status = 0;
  zam::files::FILE_DELETE(zam::files::kRunwhatDat, status);
}

std::string file_summary() {
  std::string text;
  const zam::files::TextFileLines settings = zam::files::read_text_lines(zam::files::kZamCnf, 200, 1 << 20);
  if (settings.opened) {
    const std::string category = settings.lines.size() > 1 ? settings.lines[1] : "";
    text += "  ZAM.CNF: " + std::to_string(settings.lines.size()) + " lines, first category \"" + category +
            "\"\n";
  } else {
    text += "  ZAM.CNF: not written yet\n";
  }
  for (const std::string_view name : {zam::files::kDataFil, zam::files::kDataLzw}) {
    struct stat info {};
    if (::stat(std::string(name).c_str(), &info) == 0) {
      text += "  " + std::string(name) + ": " + std::to_string(info.st_size) + " bytes\n";
    } else if (name == zam::files::kDataFil) {
      text += "  DATA.FIL: none\n";
    }
  }
  return text;
}

void show_menu(const zam::config::CycleReport& cycle, const std::string& last) {
  std::string text = "\033[H\033[2J";
  text += "  ZAM II - main program (stand-in for ZAM.EXE)\n";
  text += "  ============================================\n\n";
  text += "  " + zam::config::describe_take_over(cycle) + "\n";
  for (const std::string& line :
       {zam::config::describe_erase_request(cycle), zam::config::describe_erasure(cycle)}) {
    if (!line.empty()) text += "  " + line + "\n";
  }
  text += file_summary();
  if (!last.empty()) text += "  " + last + "\n";
  text += "\n";
  text += "  1  Start the configuration program (CNFZAM10)\n";
  text += "  2  Ask CNFZAM10 to compress DATA.FIL (COMPRESS FILE request)\n";
  text += "  3  Ask ZAMTWO to prepare the packing list (PACKLIST request)\n";
  text += "  4  Quit to the shell\n\n";
  std::fputs(text.c_str(), stdout);
}

// Choice 1: CNFZAM10 in place of the stand-in, as the main program starts it.
std::string start_configuration() {
  const std::string path = "./" + std::string(zam::files::kCnfzam10Exe);
  std::fflush(stdout);
  char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
  zam::files::pass_package_lock_on();
  ::execv(path.c_str(), argv);
  const int error = errno;
  zam::files::keep_package_lock();
  return "cannot start " + std::string(zam::files::kCnfzam10Exe) + ": " + std::strerror(error);
}

// Choice 2: a COMPRESS FILE request; a sample DATA.FIL is offered when there is none.
std::string ask_compression() {
  if (!exists(zam::files::kDataFil)) {
    std::string answer;
    if (read_answer("  There is no DATA.FIL. Make a sample one? (y/n) ", answer) && !answer.empty() &&
        (answer[0] == 'y' || answer[0] == 'Y')) {
      const int status = zam::files::replace_whole_file(
          {zam::files::kDataFil, zam::config::sample_data(kSampleCustomers, kSampleInvoices)});
      if (status != 0) return "DATA.FIL cannot be written: " + zam::files::status_in_words(status);
    }
  }
  if (const int status = leave_request("COMPRESS FILE"); status != 0) {
    return "RUNWHAT.DAT cannot be written: " + zam::files::status_in_words(status);
  }
  const std::string outcome = run_and_wait(zam::files::kCnfzam10Exe);
  drop_unserved_request();
  return outcome;
}

// Choice 3: a PACKLIST request to ZAMTWO.
std::string ask_packing_list() {
  if (const int status = leave_request(zam::files::kPacklistRequest); status != 0) {
    return "RUNWHAT.DAT cannot be written: " + zam::files::status_in_words(status);
  }
  const std::string outcome = run_and_wait(zam::files::kZamtwoExe);
  drop_unserved_request();
  return outcome;
}

}  // namespace

int main(int argc, char** argv) {
  // Like every program of the package, it works in the current directory and
  // holds the package while it runs, the main program too.
  const int begun = zam::cli::begin_package_program({"ZAM.EXE", "zam-standin", kUsage, kHelp}, argc, argv);
  if (begun != zam::cli::kGoOn) return begun;
  ordinary_terminal();
  install_signal_handlers();
  enter_screen();

  // What a run that was killed left behind goes before any file is read.
  zam::files::tidy_package_files();
  const zam::config::CycleReport cycle = zam::config::complete_settings_cycle();

  std::string last;
  for (;;) {
    show_menu(cycle, last);
    std::string choice;
    if (!read_answer("  Your choice: ", choice)) choice = "4";
    if (choice == "1") {
      last = start_configuration();
    } else if (choice == "2") {
      last = ask_compression();
      enter_screen();
    } else if (choice == "3") {
      last = ask_packing_list();
      enter_screen();
    } else if (choice == "4" || choice == "q" || choice == "Q") {
      leave_screen();
      return kExitOk;
    } else {
      last.clear();
    }
  }
}
