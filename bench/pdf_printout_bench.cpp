// How long a printout takes to become a PDF, and the peak memory of doing it:
// the full inventory list (735 items) as ZAMTWO prints it, the same pages
// repeated to 49, and the two-page settings list of CNFZAM10. Each PDF is made
// in a child process of its own, so its peak resident size is its own.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "config/screens/screens.hpp"
#include "config/settings.hpp"
#include "inventory/inventory_list.hpp"
#include "inventory/inventory_print.hpp"
#include "platform/headless/headless.hpp"
#include "platform/keys.hpp"
#include "printing/page_model.hpp"
#include "printing/pdf_printout.hpp"
#include "printing/printer_codes.hpp"

namespace {

using Clock = std::chrono::steady_clock;

std::string inventory_printout() {
  zam::headless::HeadlessSession session;
  session.backend().set_printer_ready(1, true);
  zam::printing::reset_printer_codes();
  zam::printing::SET_PRINTER_CODES(zam::printing::kLpt1DotMatrix);
  for (int n = 1; n <= zam::inventory::kInventoryCapacity; ++n) {
    auto& item = zam::inventory::inventory_item(n);
    zam::inventory::set_item_description_text(item, "ITEM NUMBER " + std::to_string(n) + " \x82\x9C");
    item.WHOLESALE = 1234 * n;
    item.MARKUP = 1.25f;
    item.RETAIL = 1542 * n;
    item.CATEGORY = static_cast<std::int16_t>(n % 12);
  }
  zam::inventory::PRINT_INVENTORY();
  return session.backend().printer_bytes(1);
}

std::string settings_printout() {
  zam::headless::HeadlessSession session;
  session.backend().set_printer_ready(1, true);
  zam::config::assign_default_settings();
  zam::printing::reset_printer_codes();
  session.backend().push_key(zam::platform::keys::kEnter);
  zam::config::PRINT_SETTINGS();
  return session.backend().printer_bytes(1);
}

// The peak resident size of a child that makes the PDF once, in KB.
long peak_kb(const std::string& bytes) {
  const pid_t child = fork();
  if (child == 0) {
    const auto pdf = zam::printing::printout_to_pdf(bytes, zam::printing::Paper::kLetter);
    _exit(pdf.ok ? 0 : 1);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) < 0 || status != 0) return -1;
  return usage.ru_maxrss;
}

void measure(const char* what, const std::string& bytes) {
  constexpr int kRounds = 10;
  std::vector<double> ms;
  zam::printing::PdfResult pdf;
  for (int r = 0; r < kRounds; ++r) {
    const auto start = Clock::now();
    pdf = zam::printing::printout_to_pdf(bytes, zam::printing::Paper::kLetter);
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  if (!pdf.ok) {
    std::printf("%-34s failed: %s\n", what, pdf.error.c_str());
    return;
  }
  double mean = 0;
  for (const double t : ms) mean += t;
  mean /= kRounds;
  const double best = *std::min_element(ms.begin(), ms.end());
  std::printf(
      "%-34s %3d pages %8zu bytes in, %8zu bytes PDF: mean %7.2f ms, best %7.2f ms, %5.2f ms a page, "
      "peak %ld KB\n",
      what, pdf.pages, bytes.size(), pdf.pdf.size(), mean, best, best / pdf.pages, peak_kb(bytes));
}

}  // namespace

int main() {
  const std::string inventory = inventory_printout();
  // 49 pages: the inventory list's pages over again (its first and its eject kept).
  const auto pages = zam::printing::read_pages(inventory);
  std::string longer;
  while (static_cast<int>(zam::printing::read_pages(longer).size()) < 49) longer += inventory;
  while (static_cast<int>(zam::printing::read_pages(longer).size()) > 49) {
    longer.erase(longer.rfind('\x0C', longer.size() - 3) + 1);
  }
  const std::string settings = settings_printout();
  std::printf("PDF printouts on Letter (cairo + FreeType, DejaVu Sans Mono)\n");
  measure("settings list", settings);
  measure("inventory list, 735 items", inventory);
  measure("inventory pages repeated to 49", longer);
  return pages.empty() ? 1 : 0;
}
