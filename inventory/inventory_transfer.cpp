/*
 * Carries the inventory list between a CSV file, the program-wide list and its saved file, and
 * draws it as a text table. An import goes through reading, checking and saving in that order, and
 * the program-wide list is touched only once the rows have passed. An export goes the other way,
 * giving CSV text only after a successful load. The path tests compare a host path with package
 * file names and change nothing.
 */
#include "inventory/inventory_transfer.hpp"

#include "fileservices/file_services.hpp"
#include "fileservices/package_files.hpp"
#include "fileservices/path_files.hpp"
#include "inventory/inventory_file.hpp"
#include "inventory/numform.hpp"
#include "platform/cp437.hpp"
#include "platform/text.hpp"

namespace zam::inventory {

namespace {

std::string right_aligned(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

bool holds_anything(const INVENTORY_ITEM& item) {
  return !is_blank_line(item) || item.WHOLESALE != 0 || item.MARKUP != 0.0f || item.RETAIL != 0 ||
         item.CATEGORY != 0;
}

}  // namespace

ImportRun import_inventory_csv(const std::string& csv_path, bool dry_run) {
  ImportRun run;
  std::string bytes;
  run.read_status = files::read_path_file(csv_path, kCsvMaxBytes, bytes);
  if (run.read_status != files::kOk) return run;
  run.checked = read_inventory_csv(bytes);
  // Both early exits leave written false and write_status 0, so a caller must look at read_status
  // and checked.errors before taking 0 as a save.
  if (dry_run || !run.checked.errors.empty()) return run;
  // Saved as ZAMTWO saves the list it holds, so the file is the one ZAMTWO
  // would write for these lines.
  reset_inventory();
  inventory_list() = run.checked.list;
  run.write_status = SAVE_INVENTORY();
  run.written = run.write_status == files::kOk;
  return run;
}

std::string export_inventory_csv(char separator, int& status) {
  status = LOAD_INVENTORY();
  if (status != files::kOk) return {};
  return inventory_csv(inventory_list(), separator);
}

namespace {

// Whether path names the package's file of that DOS name: the same file
// (through a link, another spelling), or that name in the package directory.
bool names_package_file(const std::string& path, std::string_view dos_name) {
  int status = files::kOk;
  const std::string there = files::host_path(files::stored_file_name(dos_name), status);
  if (status != files::kOk) return false;
  if (files::same_path_file(path, there)) return true;
  // The same-file test did not match, as when the file does not exist yet, so the path is judged
  // by its parts: "out/invntory.dat" gives "out/" and "invntory.dat". The slash stays with the
  // directory so that "/name" gives "/" and not an empty string.
  const std::size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return text::equals_ignoring_case(name, dos_name) && files::same_path_file(directory, ".");
}

}  // namespace

bool is_inventory_file_path(const std::string& path) {
  return names_package_file(path, kInventoryFileName);
}

std::string_view package_file_at(const std::string& path) {
  static constexpr std::string_view kPackageFiles[] = {
      files::kZamCnf,      files::kDynCnf,      files::kMoretaxDat, files::kRunwhatDat,
      files::kInvntoryDat, files::kDataFil,     files::kDataLzw,    files::kDataTmp,
      "HOST.CNF",          files::kCnfzam10Exe, files::kZamtwoExe,  files::kZamExe};
  for (const std::string_view name : kPackageFiles) {
    if (names_package_file(path, name)) return name;
  }
  return {};
}

std::string inventory_table(const InventoryList& list) {
  std::string out = "LINE  DESCRIPTION                     WHOLESALE  MKUP     RETAIL  CAT\n";
  int items = 0;
  int last = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const INVENTORY_ITEM& item = list[i];
    if (!holds_anything(item)) continue;
    // A line with a price but no description is printed, yet it neither counts as an item nor
    // moves the last line number.
    if (!is_blank_line(item)) {
      ++items;
      last = static_cast<int>(i + 1);
    }
    std::string description = description_without_trailing_blanks(item);
    // Padded while one byte is still one character; after the change to UTF-8 the byte length no
    // longer gives the column width.
    description.resize(kItemDescriptionSize + 1, ' ');
    out += right_aligned(std::to_string(i + 1), 4) + "  " + platform::cp437_to_utf8(description) + " " +
           numform_cents(kPictureScreenAmount, item.WHOLESALE) + "  " + numform(kPictureMarkup, item.MARKUP) +
           "  " + numform_cents(kPictureScreenAmount, item.RETAIL) + "  " +
           right_aligned(std::to_string(item.CATEGORY), 3) + "\n";
  }
  if (items == 0) return out + "(no items)\n";
  return out + std::to_string(items) + (items == 1 ? " item" : " items") + ", the last on line " +
         std::to_string(last) + "\n";
}

}  // namespace zam::inventory
