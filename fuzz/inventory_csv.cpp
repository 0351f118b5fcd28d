// Fuzz target for the CSV reader and the inventory import: any bytes parse
// without a fault of ours, records written back read back the same, and
// whatever the import accepts exports and imports again to the same list.
#include "inventory/inventory_csv.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "inventory/csv.hpp"
#include "inventory/inventory_file.hpp"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zam::inventory;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const csv::Table table = csv::parse(bytes);
  bool whole = true;
  for (std::size_t i = 0; i < table.records.size(); ++i) {
    check(table.records[i].row == static_cast<int>(i + 1));
    check(!table.records[i].fields.empty());
    whole = whole && table.records[i].fault.empty();
  }
  if (whole) {
    // Behind a byte-order mark, as the export writes, so that a first field
    // that itself begins with one reads back whole.
    std::string written(csv::kByteOrderMark);
    for (const csv::Record& record : table.records)
      csv::append_record(written, record.fields, table.separator);
    if (written.compare(csv::kByteOrderMark.size(), 4, "sep=") !=
        0) {  // such a line would name the separator
      const csv::Table again = csv::parse(written, table.separator);
      check(again.records.size() == table.records.size());
      for (std::size_t i = 0; i < again.records.size(); ++i)
        check(again.records[i].fields == table.records[i].fields);
    }
  }

  const CsvImport first = read_inventory_csv(bytes);
  if (first.errors.empty()) {
    for (const char separator : {',', ';'}) {
      const CsvImport second = read_inventory_csv(inventory_csv(first.list, separator));
      check(second.errors.empty());
      check(second.warnings.empty());
      check(encode_inventory_file(second.list) == encode_inventory_file(first.list));
    }
  }
  return 0;
}
