// Fuzz target for ZAMTWO's reading of ZAM.CNF: any bytes give settings 1..108
// from lines 2..109 without blanks around them (the rest empty), and the LPT1
// printer type of setting 86 chooses the printer codes: laser and dot-matrix
// codes only for their exact type texts, nothing sent to any other printer.
// The whole PACKLIST run reads the file the same way and starts nothing.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "fileservices/file_services.hpp"
#include "fileservices/text_file.hpp"
#include "fuzz/scratch_package.hpp"
#include "inventory/startup.hpp"
#include "platform/headless/headless.hpp"
#include "platform/host/host_config.hpp"
#include "printing/printer_codes.hpp"
#include "ui/edit_options.hpp"
#include "ui/program_state.hpp"

namespace {

namespace fs = std::filesystem;
using namespace zam;

using zam::fuzz_support::check;

void enter_scratch_once() {
  zam::fuzz_support::enter_scratch_package_once("zam-fuzz-zamcnf");
}

void write_file(std::string_view name, std::string_view bytes) {
  std::ofstream out(std::string(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  check(out.good());
}

std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Lines by the rules of the package's text files, written out here on their own.
std::vector<std::string> reference_lines(std::string_view bytes, std::size_t max_lines) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < bytes.size() && lines.size() < max_lines && bytes[at] != 26) {
    std::size_t end = at;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n' && bytes[end] != 26) ++end;
    lines.emplace_back(bytes.substr(at, end - at));
    if (end < bytes.size() && bytes[end] == '\r') {
      ++end;
      if (end < bytes.size() && bytes[end] == '\n') ++end;
    } else if (end < bytes.size() && bytes[end] == '\n') {
      ++end;
    }
    at = end;
  }
  return lines;
}

void check_settings(const std::vector<std::string>& lines) {
  const auto& settings = inventory::zamtwo().settings;
  check(settings[0].empty());
  for (std::size_t k = 1; k < settings.size(); ++k) {
    const std::string want = k < lines.size() ? trimmed(lines[k]) : std::string();
    check(settings[k] == want);
  }
}

void check_printer(const std::string& type, const headless::HeadlessBackend& pc) {
  const printing::PrinterCodes& codes = printing::printer_codes();
  check(codes.printer_number == printing::kPrinterLpt1);
  if (type == printing::kLpt1Laser) {
    check(codes.page_eject == printing::kLaserPageEject);
    check(codes.condensed == printing::kLaserCondensed);
    check(codes.normal == printing::kLaserNormal);
    check(pc.printer_bytes(1) ==
          std::string(printing::kLaserStartup) + std::string(printing::kLaserLeftMargin));
  } else if (type == printing::kLpt1DotMatrix) {
    check(codes.page_eject == printing::kDotPageEject);
    check(codes.condensed == printing::kDotCondensed);
    check(codes.normal == printing::kDotNormal);
    check(pc.printer_bytes(1).empty());
  } else {
    check(codes.page_eject.empty() && codes.condensed.empty() && codes.normal.empty());
    check(pc.printer_bytes(1).empty());
  }
  check(pc.printer_bytes(2).empty() && pc.printer_bytes(3).empty());
}

void reset_all() {
  ui::reset_program_state();
  ui::reset_edit_options();
  printing::reset_printer_codes();
  inventory::reset_zamtwo();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  enter_scratch_once();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> lines = reference_lines(bytes, inventory::kSettingCount + 1);
  check(files::text_lines(bytes, inventory::kSettingCount + 1) == lines);

  // The settings and the printer type, step by step.
  {
    headless::HeadlessSession session;
    session.backend().set_printer_ready(1, true);
    reset_all();
    write_file(inventory::kSettingsFile, bytes);
    check(inventory::READ_SETTINGS());
    check_settings(lines);
    const std::string type = inventory::zamtwo().settings[inventory::kLpt1TypeSetting];
    printing::SET_PRINTER_CODES(type, ui::EndingKeys::kInventory);
    check_printer(type, session.backend());
    int status = 0;
    files::close_all_files(status);
  }

  // The whole run for a PACKLIST request: the same settings and codes, and the
  // run ends without naming a program to start.
  {
    headless::HeadlessSession session;
    session.backend().set_printer_ready(1, true);
    reset_all();
    write_file(inventory::kSettingsFile, bytes);
    write_file(inventory::kRequestFile, "PACKLIST\r\n");
    check(inventory::RUN_ZAMTWO() == 0);
    check(inventory::zamtwo().outcome == inventory::ZamtwoOutcome::kEnded);
    check(!inventory::zamtwo().settings_missing);
    check(session.backend().started_programs().empty());
    check_settings(lines);
    check_printer(inventory::zamtwo().settings[inventory::kLpt1TypeSetting], session.backend());
    int status = 0;
    files::close_all_files(status);
  }
  return 0;
}
