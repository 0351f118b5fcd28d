// How long zam-backup's jobs take on a package with a 64 MiB DATA.FIL (and
// the settings, tax table and inventory beside it): create (hash, compress,
// write, sync, read back and check, rename), verify, and restore (check, save
// the state before as an archive, read again, replace every file together).
// Records like the main program's, and random bytes (which do not compress),
// as the two ends of what a DATA.FIL holds.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "archive/backup.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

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

std::string random_bytes(std::size_t bytes) {
  std::mt19937_64 generator(42);
  std::string data(bytes, '\0');
  for (std::size_t i = 0; i + 8 <= bytes; i += 8) {
    const std::uint64_t word = generator();
    std::copy_n(reinterpret_cast<const char*>(&word), 8, data.begin() + static_cast<std::ptrdiff_t>(i));
  }
  return data;
}

void write_file(const char* name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

template <typename Prepare, typename Work>
void measure(const char* what, std::uint64_t bytes, Prepare prepare, Work work) {
  constexpr int kRounds = 3;
  std::vector<double> seconds;
  for (int r = 0; r < kRounds; ++r) {
    prepare();
    const auto start = Clock::now();
    const zam::archive::Outcome outcome = work();
    if (!outcome.ok()) {
      std::printf("%-40s FAILED: %s: %s\n", what, outcome.subject.c_str(), outcome.reason.c_str());
      return;
    }
    seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
  }
  double mean = 0;
  for (double s : seconds) mean += s;
  mean /= kRounds;
  const double best = *std::min_element(seconds.begin(), seconds.end());
  std::printf("%-40s best %8.1f ms  mean %8.1f ms  %7.1f MB/s\n", what, best * 1e3, mean * 1e3,
              static_cast<double>(bytes) / 1e6 / best);
}

}  // namespace

int main() {
  namespace backup = zam::archive;
  char package_template[] = "/tmp/zam-package-backup-bench-XXXXXX";
  if (::mkdtemp(package_template) == nullptr) return 1;
  const fs::path package = package_template;
  fs::current_path(package);
  fs::create_symlink("cnfzam10", "CNFZAM10.EXE");  // a package directory, as zam-setup lays one out
  write_file("ZAM.CNF", records(6000));
  write_file("MORETAX.DAT", std::string(96 * 106, ' '));
  write_file("INVNTORY.DAT", records(735 * 44));

  constexpr std::size_t kDataBytes = std::size_t{64} << 20;
  const struct {
    const char* what;
    std::string data;
  } kinds[] = {{"records", records(kDataBytes)}, {"random bytes", random_bytes(kDataBytes)}};
  for (const auto& kind : kinds) {
    write_file("DATA.FIL", kind.data);
    const std::uint64_t bytes = fs::file_size("DATA.FIL");
    std::printf("DATA.FIL of 64 MiB, %s\n", kind.what);
    const auto empty_backups = [] { fs::remove_all("backups"); };
    std::string last;
    measure("  create (hash, write, read back, rename)", bytes, empty_backups, [&] {
      const backup::CreateResult made = backup::create_backup({});
      last = made.archive;
      return made.outcome;
    });
    if (last.empty()) continue;
    std::printf("  archive %.1f MiB (%.1f%% of the package)\n",
                static_cast<double>(fs::file_size(last)) / 1048576.0,
                100.0 * static_cast<double>(fs::file_size(last)) / static_cast<double>(bytes));
    measure(
        "  verify", bytes, [] {}, [&] { return backup::verify_backup(last).outcome; });
    measure(
        "  restore (save the state before too)", bytes, [] {},
        [&] { return backup::restore_backup(last).outcome; });
  }
  fs::current_path("/");
  fs::remove_all(package);
  return 0;
}
