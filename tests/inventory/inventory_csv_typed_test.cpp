// The round trip from a list typed into ZAMTWO's own screens and saved by it
// on quitting: the export brings the same INVNTORY.DAT back, byte for byte.
#include <string>

#include "inventory/inventory_transfer.hpp"
#include "inventory/screens/manager.hpp"
#include "tests/inventory/zamtwo_fixture.hpp"

namespace zam::inventory::testing {
namespace {

namespace keys = platform::keys;

class TypedListRoundTrip : public ZamtwoTest {
 protected:
  void line(const std::string& description, const std::string& wholesale, const std::string& markup,
            const std::string& category) {
    for (const std::string* field : {&description, &wholesale, &markup, &category}) {
      type(*field);
      press(keys::kEnter);
    }
  }
};

TEST_F(TypedListRoundTrip, ExportAndImportGiveBackWhatZamtwoSaved) {
  type("E");
  line("Anvil", "99.5", ".5", "3");
  line("-40\xF8 thermometer", "12", ".25", "10");
  line("Nails, 5\" long", ".99", ".33", "2");
  line("", "1.23", ".5", "");  // a blank line with prices
  line("\xC9\xCD\xBB =box \x9C", "99999.99", "", "");
  line("Caf\x82 au lait", "3.5", "9.99", "1");
  press(keys::kEsc);
  type("QY");
  INVENTORY_MANAGER();
  const std::string saved = read_file("INVNTORY.DAT");
  ASSERT_EQ(saved.size(), 6u * 44u);

  for (const char separator : {',', ';'}) {
    SCOPED_TRACE(std::string("separator ") + separator);
    int status = -1;
    write_file("STOCK.CSV", export_inventory_csv(separator, status));
    ASSERT_EQ(status, 0);
    reset_inventory();
    const ImportRun run = import_inventory_csv("STOCK.CSV", false);
    EXPECT_TRUE(run.checked.errors.empty());
    EXPECT_TRUE(run.checked.warnings.empty());
    EXPECT_TRUE(run.written);
    EXPECT_TRUE(read_file("INVNTORY.DAT") == saved);
  }
}

}  // namespace
}  // namespace zam::inventory::testing
