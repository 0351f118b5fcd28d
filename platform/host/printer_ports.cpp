// The parallel printer ports as HOST.CNF maps them: FILE: appends the raw
// bytes to a file, DEVICE: writes them to a device (status by LPGETSTATUS),
// CUPS: gathers one raw job per channel and submits it when the channel is
// closed, PDF: turns each such job into a PDF file in a folder, PRINT: hands
// that PDF to a CUPS queue as an ordinary job, NONE: no printer. The raw
// kinds pass the bytes on untranslated; the PDF kinds read them as the
// printer would (printing/page_model.hpp).
#include "platform/host/printer_ports.hpp"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>

#include "fileservices/file_services.hpp"
#include "platform/host/host_clock.hpp"
#include "platform/host/host_config.hpp"
#include "printing/pdf_printout.hpp"

extern char** environ;

namespace zam::platform {

namespace {

constexpr int kPortCount = 3;
constexpr int kDeviceWriteTimeoutMs = 30'000;
constexpr long kCupsStatusCacheMs = 2'000;

struct PortState {
  PrinterKind kind = PrinterKind::kNone;
  std::string target;
  bool a4 = false;
  int device_fd = -1;  // DEVICE: open while a job runs
  std::string job;     // CUPS, PDF, PRINT: the bytes of the job so far
  bool job_open = false;
  long cups_checked_ms = -1;
  bool cups_ready = false;
};

std::array<PortState, kPortCount> g_ports;

int end_job(PortState& port);

// A program that ends closes its channels, as DOS closes a program's handles:
// a CUPS job still open then is submitted, not lost. (Declared after g_ports,
// so it runs before the ports are destroyed; the hand-over ends the jobs
// itself, see START_PROGRAM.)
struct EndJobsAtExit {
  ~EndJobsAtExit() {
    for (PortState& port : g_ports) end_job(port);
  }
} g_end_jobs_at_exit;

long monotonic_ms() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

int status_from_write_errno(int error_number) {
  switch (error_number) {
    case ENOENT:
    case ENOTDIR:
    case EACCES:
    case EPERM:
    case EROFS:
    case ENXIO:
    case ENODEV:
    case EAGAIN:
      return kPrinterNotReady;
    case ENOSPC:
    case EDQUOT:
      return kPrinterOutOfPaper;
    case EIO:
      return kPrinterWriteFault;
    default:
      return kPrinterGeneralFailure;
  }
}

// Runs a program with stdin from in_fd (or /dev/null), its output to out_fd
// (or /dev/null) and its errors nowhere, and waits for it. -1 if it could not start.
int run_quietly(const char* program, char* const argv[], int in_fd, int out_fd) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (in_fd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, in_fd, STDIN_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  if (out_fd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, out_fd, STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int started = posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool write_all(int fd, std::string_view bytes, int timeout_ms, int& status) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      const int r = ::poll(&p, 1, timeout_ms);
      if (r > 0 || (r < 0 && errno == EINTR)) continue;
      status = kPrinterNotReady;  // the printer took nothing for the whole wait
      return false;
    }
    status = status_from_write_errno(n < 0 ? errno : EIO);
    return false;
  }
  status = kPrinterOk;
  return true;
}

// --- CUPS ---------------------------------------------------------------------

bool cups_queue_ready(PortState& port) {
  const long now = monotonic_ms();
  if (port.cups_checked_ms >= 0 && now - port.cups_checked_ms < kCupsStatusCacheMs) return port.cups_ready;
  port.cups_checked_ms = now;
  port.cups_ready = false;
  // lpstat -a QUEUE says "QUEUE accepting requests since ..." for a queue that takes jobs.
  const int out = memfd_create("lpstat", MFD_CLOEXEC);
  if (out < 0) return false;
  std::string queue = port.target;
  char program[] = "lpstat";
  char option[] = "-a";
  char* argv[] = {program, option, queue.data(), nullptr};
  const int code = run_quietly(program, argv, -1, out);
  if (code == 0) {
    std::string text(512, '\0');
    const ssize_t n = pread(out, text.data(), text.size(), 0);
    text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    port.cups_ready =
        text.find(" accepting") != std::string::npos && text.find("not accepting") == std::string::npos;
  }
  ::close(out);
  return port.cups_ready;
}

// Hands a job to CUPS through lp on its standard input: raw bytes for the
// printer as they are, or a PDF that CUPS prints on whatever printer it drives.
int cups_submit(const std::string& queue_name, std::string_view job_bytes, bool raw_job) {
  const int job = memfd_create("printjob", MFD_CLOEXEC);
  if (job < 0) return kPrinterGeneralFailure;
  int status = kPrinterOk;
  if (!write_all(job, job_bytes, kDeviceWriteTimeoutMs, status)) {
    ::close(job);
    return status;
  }
  lseek(job, 0, SEEK_SET);
  std::string queue = queue_name;
  char program[] = "lp";
  char dest[] = "-d";
  char option[] = "-o";
  char raw[] = "raw";
  char* raw_argv[] = {program, dest, queue.data(), option, raw, nullptr};
  char* pdf_argv[] = {program, dest, queue.data(), nullptr};
  const int code = run_quietly(program, raw_job ? raw_argv : pdf_argv, job, -1);
  ::close(job);
  return code == 0 ? kPrinterOk : kPrinterNotReady;
}

// --- PDF ------------------------------------------------------------------------

bool folder_ready(const std::string& dir) {
  struct stat st {};
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(dir.c_str(), W_OK | X_OK) == 0;
}

std::string two_digits(int n) {
  return std::string(1, static_cast<char>('0' + n / 10 % 10)) + static_cast<char>('0' + n % 10);
}

// LPT1-20261231-140233.pdf, then LPT1-20261231-140233_002.pdf and on for
// jobs of the same second ('_' sorts after '.', the number is padded), so the
// files sort by time and a job never takes the name of another.
std::string unused_pdf_name(const std::string& dir, int printer_number) {
  const DateTime now = host_date_time();
  const std::string stem = dir + "/LPT" + std::to_string(printer_number) + "-" + std::to_string(now.year) +
                           two_digits(now.month) + two_digits(now.day) + "-" + two_digits(now.hour) +
                           two_digits(now.minute) + two_digits(now.second);
  constexpr int kMostJobsASecond = 999;
  for (int n = 1; n <= kMostJobsASecond; ++n) {
    std::string suffix;
    if (n > 1) {
      suffix = std::to_string(n);
      suffix = "_" + std::string(3 - std::min<std::size_t>(3, suffix.size()), '0') + suffix;
    }
    const std::string name = stem + suffix + ".pdf";
    struct stat st {};
    if (::lstat(name.c_str(), &st) != 0 && errno == ENOENT) return name;
  }
  return "";
}

// Written as every file of the programs is: a temporary beside it, synced, renamed.
// The name is taken only if it is still free at the rename: another program
// printing to the same folder in the same second gets the next one, and no
// job's PDF is ever written over.
int save_pdf(const std::string& dir, int printer_number, const std::string& pdf) {
  // A job killed before its rename left a hidden temporary that no later job
  // (of another name) would replace: the jobs of this port clear them.
  files::remove_stale_new_file_temps(dir, "LPT" + std::to_string(printer_number) + "-", ".pdf");
  std::string path = unused_pdf_name(dir, printer_number);
  if (path.empty()) return kPrinterGeneralFailure;
  int handle = 0;
  int status = 0;
  files::replace_open_path(path, handle, status);
  if (status != 0) return kPrinterNotReady;
  std::int64_t done = 0;
  files::FILE_WRITE_BLOCK(handle, pdf.data(), static_cast<std::int64_t>(pdf.size()), done, status);
  if (status != 0 || done != static_cast<std::int64_t>(pdf.size())) {
    files::replace_abandon(handle);
    return status == 0 ? kPrinterOutOfPaper : kPrinterWriteFault;
  }
  constexpr int kNameTries = 1000;
  for (int tries = 0; tries < kNameTries && !path.empty(); ++tries) {
    bool taken = false;
    files::replace_commit_new(handle, path, taken, status);
    if (!taken) return status == 0 ? kPrinterOk : kPrinterWriteFault;
    path = unused_pdf_name(dir, printer_number);
  }
  files::replace_abandon(handle);
  return kPrinterGeneralFailure;
}

// A job as PDF: into the folder (PDF:) or to the queue (PRINT:). A job that
// prints no page (a laser start-up string alone) leaves nothing.
int finish_pdf_job(const PortState& port, int printer_number) {
  const printing::PdfResult pdf =
      printing::printout_to_pdf(port.job, port.a4 ? printing::Paper::kA4 : printing::Paper::kLetter);
  if (!pdf.ok) return kPrinterGeneralFailure;
  if (pdf.pages == 0) return kPrinterOk;
  if (port.kind == PrinterKind::kPrint) return cups_submit(port.target, pdf.pdf, false);
  if (!folder_ready(port.target)) return kPrinterNotReady;
  return save_pdf(port.target, printer_number, pdf.pdf);
}

// --- ports ----------------------------------------------------------------------

int end_job(PortState& port) {
  int status = kPrinterOk;
  if (port.device_fd >= 0) {
    ::close(port.device_fd);
    port.device_fd = -1;
  }
  if (port.job_open) {
    if (!port.job.empty()) {
      const int number = static_cast<int>(&port - g_ports.data()) + 1;
      status = port.kind == PrinterKind::kCups ? cups_submit(port.target, port.job, true)
                                               : finish_pdf_job(port, number);
    }
    port.job.clear();
    port.job_open = false;
  }
  return status;
}

// The state of port n, following the configuration when a test or a reload changed it.
PortState& port_for(int n) {
  PortState& port = g_ports[static_cast<std::size_t>(n - 1)];
  const PrinterMapping& mapping = host_config().printers[static_cast<std::size_t>(n - 1)];
  if (mapping.kind != port.kind || mapping.target != port.target || mapping.a4 != port.a4) {
    end_job(port);
    port = PortState{};
    port.kind = mapping.kind;
    port.target = mapping.target;
    port.a4 = mapping.a4;
  }
  return port;
}

bool file_ready(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd >= 0) {
    ::close(fd);
    return true;
  }
  if (errno != ENOENT) return false;
  // Not there yet: ready when it could be created.
  const std::size_t slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  return folder_ready(dir);
}

bool device_ready(PortState& port) {
  int fd = port.device_fd;
  const bool own = fd < 0;
  if (own) fd = ::open(port.target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  int status = 0;
  bool ready = true;
  if (::ioctl(fd, LPGETSTATUS, &status) == 0) {
    // Selected, paper there, and the error line (active low) not signalling.
    ready = (status & LP_PSELECD) != 0 && (status & LP_POUTPA) == 0 && (status & LP_PERRORP) != 0;
  } else {
    // A device without status lines (ENOTTY, EINVAL) counts as ready once it
    // opens; a printer that cannot tell its status (EIO: unplugged) is not.
    ready = errno == ENOTTY || errno == EINVAL;
  }
  if (own) ::close(fd);
  return ready;
}

class HostPrinterPorts final : public PrinterPorts {
 public:
  bool ready(int printer_number) override {
    PortState& port = port_for(printer_number);
    switch (port.kind) {
      case PrinterKind::kNone:
        return false;
      case PrinterKind::kFile:
        return file_ready(port.target);
      case PrinterKind::kDevice:
        return device_ready(port);
      case PrinterKind::kCups:
      case PrinterKind::kPrint:
        return cups_queue_ready(port);
      case PrinterKind::kPdfDir:
        return folder_ready(port.target);
    }
    return false;
  }

  int count() override {
    int count = 0;
    for (const PrinterMapping& mapping : host_config().printers) {
      if (mapping.kind != PrinterKind::kNone) ++count;
    }
    return count;
  }

  int write(int printer_number, std::string_view bytes) override {
    PortState& port = port_for(printer_number);
    int status = kPrinterOk;
    switch (port.kind) {
      case PrinterKind::kNone:
        return kPrinterNotReady;
      case PrinterKind::kFile: {
        const int fd =
            ::open(port.target.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
        if (fd < 0) return status_from_write_errno(errno);
        write_all(fd, bytes, kDeviceWriteTimeoutMs, status);
        ::close(fd);
        return status;
      }
      case PrinterKind::kDevice:
        if (port.device_fd < 0) {
          port.device_fd = ::open(port.target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
          if (port.device_fd < 0) return status_from_write_errno(errno);
        }
        if (!write_all(port.device_fd, bytes, kDeviceWriteTimeoutMs, status)) {
          ::close(port.device_fd);
          port.device_fd = -1;
        }
        return status;
      case PrinterKind::kCups:
      case PrinterKind::kPdfDir:
      case PrinterKind::kPrint:
        port.job.append(bytes);
        port.job_open = true;
        return kPrinterOk;
    }
    return kPrinterGeneralFailure;
  }

  int close(int printer_number) override { return end_job(port_for(printer_number)); }

  void close_all() override {
    for (PortState& port : g_ports) end_job(port);
  }
};

}  // namespace

PrinterPorts& host_printer_ports() {
  static HostPrinterPorts ports;
  return ports;
}

}  // namespace zam::platform
