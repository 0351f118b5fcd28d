#include "inventory/inventory_print.hpp"

#include <string>
#include <string_view>

#include "inventory/numform.hpp"
#include "platform/pc.hpp"
#include "platform/printer.hpp"
#include "printing/printer_codes.hpp"

namespace zam::inventory {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr int kHeaderLines = 4;     // the header counts as four lines of a page
constexpr int kPageLineLimit = 60;  // the counted line that starts a new page
constexpr int kEscCharacter = 27;
constexpr int kRuleWidth = 77;

// text placed at print column `column` (from 1) of line, blanks before it.
void put_at(std::string& line, int column, std::string_view text) {
  const auto before = static_cast<std::size_t>(column - 1);
  if (line.size() < before) line.append(before - line.size(), ' ');
  line += text;
}

}  // namespace

std::string inventory_page_header() {
  std::string header = printing::printer_codes().normal;
  // The column of the title is counted from the first printed character; the
  // control code before it takes no place on the paper.
  std::string title;
  put_at(title, 33, "INVENTORY LIST");
  header += title;
  header += kLineEnd;
  header += kLineEnd;
  std::string headings;
  put_at(headings, 14, "DESCRIPTIONS");
  put_at(headings, 40, "WHOLESALE");
  put_at(headings, 54, "MKUP");
  put_at(headings, 65, "RETAIL");
  put_at(headings, 75, "CAT");
  header += headings;
  header += kLineEnd;
  header += std::string(kRuleWidth, '=');
  header += kLineEnd;
  header += kLineEnd;
  return header;
}

std::string inventory_print_line(int n, const INVENTORY_ITEM& item) {
  std::string line = std::to_string(n);
  line.resize(4, ' ');
  line += ": ";
  std::string description = description_without_trailing_blanks(item);
  description.resize(kItemDescriptionSize, '-');
  line += description;
  line += "  ";
  line += numform_cents(kPicturePrintAmount, item.WHOLESALE);
  line += "     ";
  line += numform(kPictureMarkup, item.MARKUP);
  line += "%  ";
  line += numform_cents(kPicturePrintAmount, item.RETAIL);
  line += "     ";
  line += numform(kPictureCategory, static_cast<int>(item.CATEGORY));
  return line;
}

int PRINT_INVENTORY() {
  const int last = last_described_line();
  const std::string& eject = printing::printer_codes().page_eject;
  int status = printing::print_bytes(inventory_page_header());
  int counter = kHeaderLines;
  for (int n = 1; n <= last && status == 0; ++n) {
    ++counter;
    std::string bytes;
    if (counter == kPageLineLimit) {
      bytes = eject;
      bytes += kLineEnd;
      bytes += inventory_page_header();
      counter = kHeaderLines;
    }
    bytes += inventory_print_line(n, inventory_item(n));
    bytes += kLineEnd;
    status = printing::print_bytes(bytes);
    if (platform::key_waiting()) {
      int character = 0;
      int scan = 0;
      platform::WAIT_KEY(character, scan);
      if (character == kEscCharacter) break;
    }
  }
  if (status == 0) {
    std::string bytes = eject;
    bytes += kLineEnd;
    status = printing::print_bytes(bytes);
  }
  // The job ends here: a print queue (or a folder of PDFs) that refuses it
  // means the list was not printed either.
  const int closed = platform::printer_close(printing::kPrinterLpt1);
  return status != 0 ? status : closed;
}

}  // namespace zam::inventory
