// How long zam-backup's jobs take on a package with a 64 MiB DATA.FIL (and
// the settings, tax table and inventory beside it): create (hash, compress,
// write, sync, read back and check, rename), verify, and restore (check, save
// the state before as an archive, read again, replace every file together).
// Records like the main program's, and random bytes (which do not compress),
// as the two ends of what a DATA.FIL holds.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "archive/backup.hpp"
#include "bench/timed_rounds.hpp"

namespace {

namespace fs = std::filesystem;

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
  zam::bench::measure_rounds(what, 40, bytes, prepare, [&work, what] {
    const zam::archive::Outcome outcome = work();
    if (!outcome.ok()) std::printf("%s: %s: %s\n", what, outcome.subject.c_str(), outcome.reason.c_str());
    return outcome.ok();
  });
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
