// zam-setup: lays out a package directory for the ZAM II configuration and
// inventory programs: CNFZAM10.EXE and ZAMTWO.EXE (links to the installed
// binaries), a stand-in ZAM.EXE playing the package's main program, and a
// HOST.CNF when there is none. The user's files (ZAM.CNF, MORETAX.DAT,
// DATA.FIL, INVNTORY.DAT, HOST.CNF, a main program of their own) are never
// touched, so it can be run again at any time, for example after an upgrade.
// It says what it did, one line a file.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fileservices/package_layout.hpp"
#include "fileservices/package_lock.hpp"

#ifndef ZAM_VERSION
#error "ZAM_VERSION is set by the build (the project version)"
#endif

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// The short form, for stderr after wrong usage; kHelp is the full text, for stdout when asked for.
constexpr const char* kUsage = "usage: zam-setup [--bin BINDIR] DIR\n";

constexpr const char* kHelp =
    "usage: zam-setup [--bin BINDIR] DIR\n"
    "       zam-setup --help | --version\n"
    "\n"
    "Lays out DIR as a ZAM II package directory (made if missing):\n"
    "  CNFZAM10.EXE, ZAMTWO.EXE   links to the programs in BINDIR\n"
    "  ZAM.EXE                    the stand-in for the package's main program\n"
    "                             (only where there is none, or the stand-in)\n"
    "  HOST.CNF                   how the emulated PC maps onto this machine\n"
    "                             (written only when DIR has none)\n"
    "Existing settings and data files in DIR are left as they are; one line a\n"
    "file says what was done (linked, copied, written, left as it was).\n"
    "A package in use (CNFZAM10, ZAMTWO or the main program running on it) is\n"
    "refused, with who holds it.\n"
    "Then start the package with:  cd DIR && ./CNFZAM10.EXE\n"
    "\n"
    "  --bin BINDIR   where cnfzam10 and zamtwo are (default: $ZAM_BIN, else the\n"
    "                 folder zam-setup itself is in)\n"
    "  -h, --help     this text\n"
    "  --version      the version\n"
    "\n"
    "Exit status: 0 done, 1 something could not be laid out or the package is in\n"
    "use (reason on stderr), 2 wrong usage.\n";

// Goes into a directory that has no HOST.CNF, so a change here does not reach packages already
// laid out. The lines without '#' are the settings in force; the others are examples for the user
// to copy.
constexpr const char* kHostCnf =
    "# How the emulated PC maps onto this machine. KEY = VALUE, '#' starts a comment.\n"
    "# Drive C is this directory. Another drive for backups, for example:\n"
    "#   DRIVE_A = /media/usb,REMOVABLE\n"
    "# Printers: FILE:path (bytes appended), DEVICE:/dev/usb/lp0, CUPS:queue,\n"
    "# PDF:dir, PRINT:queue, NONE\n"
    "LPT1 = FILE:LPT1.PRN\n"
    "# LPT1 = PDF:/home/shop/printouts  (each printout a PDF file in that folder)\n"
    "# LPT1 = PRINT:office  (each printout as PDF to the CUPS printer \"office\")\n"
    "# (add ,A4 after the folder or the queue for A4 pages: PDF:/home/shop/printouts,A4)\n"
    "# SOUND = AUTO | PCM | CONSOLE | BELL | OFF\n"
    "SOUND = AUTO\n"
    "# The programs may set this computer's date and time only when allowed:\n"
    "# write SET_CLOCK = YES here to allow it (the program also needs the right to).\n"
    "SET_CLOCK = NO\n"
    "# BLINK = BLINK | BRIGHT | IGNORE\n"
    "BLINK = BLINK\n"
    "# Milliseconds before a lone Esc is the Esc key; lengthen it if arrow keys\n"
    "# turn into Esc and letters over a slow link (ESCDELAY in the environment wins).\n"
    "ESC_DELAY = 25\n";

// "/usr/bin/zam-setup" gives "/usr/bin", "/zam-setup" gives "/" and a bare "zam-setup" gives ".".
// The slash at 0 is a case of its own because substr would return an empty string for the root.
std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// realpath needs the path to exist; otherwise the result is empty and errno tells why, which
// main() uses for DIR.
std::string absolute(const std::string& path) {
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) != nullptr ? resolved : std::string();
}

// stat follows links, so a link to a regular file counts, and a link that leads nowhere does not.
bool is_regular(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The folder of this program, links followed (the installed bin/).
std::string own_folder() {
  char self[PATH_MAX];
  // readlink writes no closing zero, so the string is built from the length it returns. Without
  // /proc the result is empty.
  const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return {};
  return folder_of(std::string(self, static_cast<std::size_t>(length)));
}

// The stand-in main program: installed under libexec/zam2, and beside the
// programs in a build folder laid out the same way.
std::string find_standin(const std::string& self) {
  // ZAM_STANDIN wins over both places and is returned unchecked; main() tests that it is a regular
  // file. Set but empty, it counts as not set.
  if (const char* given = std::getenv("ZAM_STANDIN"); given != nullptr && *given != '\0') return given;
  // The installed layout is tried first: from /usr/bin it is /usr/bin/../libexec/zam2/zam-standin.
  for (const std::string& candidate : {self + "/../libexec/zam2/zam-standin", self + "/zam-standin"}) {
    if (is_regular(candidate)) return candidate;
  }
  return {};
}

// Makes dir and the folders above it that are missing.
int make_folders(const std::string& dir) {
  // Each round makes the path up to the next slash. "/srv/shop/zam" goes through an empty path,
  // which is skipped, then "/srv", "/srv/shop" and the whole. The result is 0 or an errno value.
  std::string path;
  std::size_t start = 0;
  while (start <= dir.size()) {
    const std::size_t slash = dir.find('/', start);
    const std::size_t stop = slash == std::string::npos ? dir.size() : slash;
    path = dir.substr(0, stop);
    // EEXIST is passed over because the upper folders are normally there already. It also comes
    // when a plain file has the name; the stat after the loop catches that for the last part.
    if (!path.empty() && ::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) return errno;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  struct stat info {};
  if (::stat(dir.c_str(), &info) != 0) return errno;
  // mkdir says EEXIST for a file as well as for a folder, so what is there now decides.
  return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

// One line a file: what was done. False when it failed.
bool report(const std::string& path, const zam::files::PlaceResult& result, const std::string& done,
            const std::string& not_ours) {
  using zam::files::Placed;
  switch (result.placed) {
    case Placed::kLinked:
    case Placed::kCopied:
    case Placed::kWritten:
      std::printf("%s: %s\n", path.c_str(), done.c_str());
      return true;
    case Placed::kLeftAsItWas:
      std::printf("%s: left as it was\n", path.c_str());
      return true;
    // Not a failure: a file of the user's own is left alone, the reason is shown, and the exit
    // status can still be 0.
    case Placed::kNotOurs:
      std::printf("%s: left as it was (%s)\n", path.c_str(), not_ours.c_str());
      return true;
    case Placed::kFailed:
      break;
  }
  // Brings out the lines already printed, so that they stand before this error when both streams
  // go to the same place.
  std::fflush(stdout);
  std::fprintf(stderr, "zam-setup: %s: %s\n", path.c_str(), std::strerror(result.error));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // The order of choice is --bin, then ZAM_BIN, then the folder of this program. An empty ZAM_BIN
  // or --bin= falls through to the last, since main() tests bin for being empty.
  std::string bin = std::getenv("ZAM_BIN") != nullptr ? std::getenv("ZAM_BIN") : "";
  std::vector<std::string> operands;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (options && (arg == "-h" || arg == "--help")) {
      std::fputs(kHelp, stdout);
      return kExitOk;
    }
    if (options && arg == "--version") {
      std::fputs("zam-setup " ZAM_VERSION "\n", stdout);
      return kExitOk;
    }
    if (options && arg == "--bin") {
      if (i + 1 >= argc) {
        std::fputs(kUsage, stderr);
        return kExitUsage;
      }
      // Takes the next argument whatever it looks like and steps over it, so it is not read as
      // DIR.
      bin = argv[++i];
    } else if (options && arg.rfind("--bin=", 0) == 0) {
      // "--bin=" is six characters long: "--bin=/opt/zam" leaves "/opt/zam".
      bin = arg.substr(6);
    } else if (options && arg == "--") {
      options = false;
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      std::fprintf(stderr, "zam-setup: unknown option %s\n", arg.c_str());
      std::fputs(kUsage, stderr);
      return kExitUsage;
    } else {
      // A lone "-" comes here too, and after "--" so does every argument, which allows a DIR whose
      // name starts with a dash.
      operands.push_back(arg);
    }
  }
  // An empty DIR, as from an unset shell variable in quotes, is wrong usage and does not stand for
  // the current directory.
  if (operands.size() != 1 || operands[0].empty()) {
    std::fputs(kUsage, stderr);
    return kExitUsage;
  }

  const std::string self = own_folder();
  if (bin.empty()) bin = self;
  const std::string bin_folder = absolute(bin);
  if (bin_folder.empty()) {
    std::fprintf(stderr, "zam-setup: %s: no binary folder there\n", bin.c_str());
    return kExitFailed;
  }
  const std::string standin = find_standin(self);
  // The second test is for a path from ZAM_STANDIN, which find_standin() hands back as given.
  if (standin.empty() || !is_regular(standin)) {
    std::fputs("zam-setup: the stand-in main program (zam-standin) is not installed\n", stderr);
    return kExitFailed;
  }

  const std::string& given = operands[0];
  if (const int error = make_folders(given); error != 0) {
    std::fprintf(stderr, "zam-setup: %s: %s\n", given.c_str(),
                 error == ENOTDIR ? "exists and is not a directory" : std::strerror(error));
    return kExitFailed;
  }
  // Must follow make_folders(), as realpath fails on a folder that does not exist yet.
  const std::string dir = absolute(given);
  if (dir.empty()) {
    std::fprintf(stderr, "zam-setup: %s: %s\n", given.c_str(), std::strerror(errno));
    return kExitFailed;
  }

  // The package is laid out by one program at a time, and not under a
  // program that is using it; holding it, this run may clear what a killed
  // run left.
  if (const auto lock = zam::files::take_package_lock(dir, "zam-setup");
      lock.outcome != zam::files::LockOutcome::kTaken) {
    std::fprintf(stderr, "zam-setup: %s\n", lock.message.c_str());
    return kExitFailed;
  }
  // These are the four names placed below; a file added there needs its name here too.
  for (const char* name : {"CNFZAM10.EXE", "ZAMTWO.EXE", "ZAM.EXE", "HOST.CNF"})
    zam::files::remove_stale_work_files(dir, name);

  bool ok = true;
  for (const auto& [name, program] :
       {std::pair{"CNFZAM10.EXE", "cnfzam10"}, std::pair{"ZAMTWO.EXE", "zamtwo"}}) {
    // bin_folder is absolute, so the link leads to the program whatever directory it is used from.
    const std::string target = bin_folder + "/" + program;
    // report() stands to the left of && so that it runs even after an earlier failure; with ok
    // first, the remaining files would be skipped.
    ok = report(dir + "/" + name, zam::files::place_link(dir, name, target), "linked to " + target,
                "not a link: the user's own") &&
         ok;
    // A note and no failure: the link is made all the same and works once the program is there.
    if (!is_regular(target)) std::fprintf(stderr, "zam-setup: note: %s is not built yet\n", target.c_str());
  }
  ok = report(dir + "/ZAM.EXE", zam::files::place_standin(dir, "ZAM.EXE", standin),
              "copied (the stand-in main program)", "not the stand-in: the shop's own main program") &&
       ok;
  // umask can be read only by setting it, so it is set to 0 and put back at once, before any file
  // is made.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // The mode an ordinary new file would get: a umask of 022 gives 0644, one of 077 gives 0600.
  const int host_mode = static_cast<int>(0666 & ~mask);
  ok = report(dir + "/HOST.CNF", zam::files::place_new_file(dir, "HOST.CNF", kHostCnf, host_mode), "written",
              "") &&
       ok;
  // One failed file is enough for exit 1, though the others have been laid out; their lines on
  // stdout tell which.
  return ok ? kExitOk : kExitFailed;
}
