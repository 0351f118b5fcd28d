// How long the backup jobs take on a large record file: the compression of
// DATA.FIL, the copy to another drive with its read-back check, the restore
// of the local backup and the retrieval of an insurance backup. Prints the
// best and the mean of a few rounds and the rate over DATA.FIL's size.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/timed_rounds.hpp"
#include "codec/lzw_file.hpp"
#include "config/backup_jobs.hpp"
#include "platform/host/host_config.hpp"

namespace {

namespace fs = std::filesystem;

// The same size always gives the same bytes. Record 3, for instance, has customer 100003, invoice
// 111 and balance 21.00. The last record may overrun, hence the spare 100 bytes, and resize cuts
// it off.
std::string records(std::size_t bytes) {
  std::string text;
  text.reserve(bytes + 100);
  for (int i = 0; text.size() < bytes; ++i) {
    text += "CUSTOMER " + std::to_string(100000 + i) + " ACME WIDGETS LTD   12 HIGH STREET   INVOICE " +
            std::to_string(i * 37 % 99991) + "   BALANCE " + std::to_string(i * 7 % 10000) + ".00\r\n";
  }
  text.resize(bytes);
  return text;
}

template <typename Prepare, typename Work>
void measure(const char* what, std::size_t bytes, Prepare prepare, Work work) {
  // The jobs return a status word with 0 for success, turned here into the true that
  // measure_rounds is given.
  zam::bench::measure_rounds(what, 44, bytes, prepare, [&work] { return work() == 0; });
}

}  // namespace

int main() {
  // A writable array, because mkdtemp puts the real name over the X's.
  char package_template[] = "/tmp/zam-backup-bench-XXXXXX";
  if (::mkdtemp(package_template) == nullptr) return 1;
  const fs::path package = package_template;
  const fs::path drive = package / "insurance";
  fs::create_directory(drive);
  // The jobs and the lines below use bare names such as DATA.FIL, so the package has to be the
  // current directory.
  fs::current_path(package);
  // Drive D is a folder inside the package, so no second disk is needed and one remove_all clears
  // everything.
  zam::platform::set_host_config(
      zam::platform::parse_host_config("SOUND = OFF\nDRIVE_D = " + drive.string() + "\n", package.string()));

  for (const std::size_t megabytes : {std::size_t{1}, std::size_t{16}, std::size_t{64}}) {
    const std::size_t bytes = megabytes << 20;
    const std::string data = records(bytes);
    // The temporary stream closes at the end of this statement, so the data is written out before
    // the first measurement.
    std::ofstream("DATA.FIL", std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
    std::printf("DATA.FIL of %zu MiB\n", megabytes);
    const auto nothing = [] {};
    measure("  B: compress DATA.FIL into DATA.TMP", bytes, nothing,
            [] { return zam::config::compress_data_file(); });
    // Compression goes into the preparation, so that each move finds a DATA.TMP without counting
    // as part of the work.
    measure(
        "  B: copy to D:, read back, compare, rename", bytes, [] { zam::config::compress_data_file(); },
        [] { return zam::config::move_backup_to_drive('D'); });
    measure("  B: both steps", bytes, nothing, [] {
      const int status = zam::config::compress_data_file();
      return status != 0 ? status : zam::config::move_backup_to_drive('D');
    });
    // Copies the DATA.LZW that the moves to D: above left in insurance, so those measurements have
    // to come first; the fetch below relies on it too.
    measure(
        "  A: restore DATA.LZW over DATA.FIL", bytes,
        [] { fs::copy_file("insurance/DATA.LZW", "DATA.LZW", fs::copy_options::overwrite_existing); },
        [] { return zam::config::restore_local_backup(); });
    measure("  C: fetch from D: and install", bytes, nothing, [] {
      zam::config::InsuranceRetrieval retrieval;
      const int status = retrieval.fetch('D');
      return status != 0 ? status : retrieval.install();
    });
    int status = 0;
    measure("  (codec alone: LZW_COMPRESS by name)", bytes, nothing, [&] {
      zam::codec::LZW_COMPRESS("DATA.FIL", "PLAIN.LZW", status);
      return status;
    });
  }
  // Steps out of the package before deleting it, so the process is not left in a removed
  // directory.
  fs::current_path("/");
  fs::remove_all(package);
  return 0;
}
