// MORETAX.DAT on disk: loading, saving through a replacement, the bytes past
// the 96th record, and a save that cannot be made.
#include "taxes/moretax_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fileservices/file_services.hpp"
#include "platform/host/host_config.hpp"
#include "taxes/tax_table.hpp"
#include "tests/support/file_bytes.hpp"
#include "tests/support/package_dir.hpp"

namespace zam::taxes {
namespace {

namespace fs = std::filesystem;

class MoretaxFile : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_tax_table();
    ASSERT_TRUE(package_.enter("zam-moretax-test"));
    dir_ = package_.dir();
  }
  void TearDown() override {
    package_.leave();
    reset_tax_table();
  }
  std::string read() const { return test_support::read_file_bytes(dir_ / "MORETAX.DAT"); }
  void write(const std::string& bytes) const { test_support::write_file_bytes(dir_ / "MORETAX.DAT", bytes); }

  fs::path dir_;

 private:
  test_support::ScratchPackage package_;
};

TEST_F(MoretaxFile, MissingFileLeavesTheTableAndSaveCreatesIt) {
  tax_set(5).rate[0] = 600;
  const TaxLoadResult result = load_tax_table();
  EXPECT_EQ(result.outcome, TaxLoad::kMissing);
  EXPECT_EQ(tax_set(5).rate[0], 600);
  EXPECT_FALSE(fs::exists(dir_ / "MORETAX.DAT"));

  set_tax_set_name(tax_set(1), "<Original>");
  tax_set(1).rate[2] = rate_from_text(".0625");
  ASSERT_EQ(save_tax_table(), 0);
  const std::string bytes = read();
  ASSERT_EQ(bytes.size(), 10176U);
  const auto expected = tax_table_bytes();
  EXPECT_EQ(bytes, std::string(expected.begin(), expected.end()));

  reset_tax_table();
  EXPECT_EQ(load_tax_table().outcome, TaxLoad::kLoaded);
  EXPECT_EQ(tax_set_name(tax_set(1)), "<Original>");
  EXPECT_EQ(rate_text(tax_set(1).rate[2]), ".0625");
  EXPECT_EQ(tax_set(5).rate[0], 600);
  // Never-named sets were written as NULs and read back as blanks.
  EXPECT_EQ(std::string(tax_set(2).name.data(), 10), std::string(10, ' '));
}

TEST_F(MoretaxFile, OddSizedFilesLoadAndSaveAsWholeRecords) {
  struct Case {
    std::size_t size;
    int sets_read;
  };
  for (const Case c :
       {Case{0, 0}, Case{105, 0}, Case{106 * 10, 10}, Case{106 * 10 + 60, 11}, Case{106 * 10 + 53, 10}}) {
    reset_tax_table();
    std::string bytes(c.size, 'N');  // names of 'N', rates of 0x4E4E...
    write(bytes);
    EXPECT_EQ(load_tax_table().outcome, TaxLoad::kLoaded);
    for (int n = 1; n <= 96; ++n) {
      const bool read_in = n <= c.sets_read;
      ASSERT_EQ(tax_set(n).name[0], read_in ? 'N' : ' ') << c.size << " set " << n;
      if (!read_in) {
        ASSERT_EQ(tax_set(n).rate[0], 0);
      }
    }
    ASSERT_EQ(save_tax_table(), 0);
    EXPECT_EQ(read().size(), 10176U) << c.size;
  }
}

TEST_F(MoretaxFile, BytesPastTheLastRecordAreKeptBySave) {
  std::string old(10176, '\0');
  const std::string tail = "record 97 and beyond\x01\x02\xFF";
  write(old + tail);
  ASSERT_EQ(load_tax_table().outcome, TaxLoad::kLoaded);
  set_tax_set_name(tax_set(96), "LAST");
  ASSERT_EQ(save_tax_table(), 0);
  const std::string bytes = read();
  ASSERT_EQ(bytes.size(), 10176U + tail.size());
  EXPECT_EQ(bytes.substr(95 * 106, 4), "LAST");
  EXPECT_EQ(bytes.substr(10176), tail);

  // A tail longer than one copy chunk is carried whole as well.
  std::string long_tail(200000, '\0');
  for (std::size_t i = 0; i < long_tail.size(); ++i) long_tail[i] = static_cast<char>(i * 7);
  write(old + long_tail);
  ASSERT_EQ(save_tax_table(), 0);
  EXPECT_EQ(read().substr(10176), long_tail);
}

TEST_F(MoretaxFile, SaveThatCannotBeMadeLeavesWhatWasThere) {
  // A directory in the file's place can be neither read nor replaced (and the
  // tests may run with every file permission granted, so no read-only trick).
  fs::create_directory(dir_ / "MORETAX.DAT");
  fs::create_directory(dir_ / "MORETAX.DAT" / "inside");
  EXPECT_NE(save_tax_table(), 0);
  EXPECT_TRUE(fs::is_directory(dir_ / "MORETAX.DAT" / "inside"));
  // No temporary file is left behind.
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_)) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST_F(MoretaxFile, FileThatIsThereButCannotBeReadIsNeverOverwritten) {
  fs::create_directory(dir_ / "MORETAX.DAT");
  tax_set(1).rate[0] = 600;
  const TaxLoadResult result = load_tax_table();
  EXPECT_EQ(result.outcome, TaxLoad::kFailed);
  EXPECT_NE(result.status, 0);
  EXPECT_EQ(tax_set(1).rate[0], 600);  // the table is left as it was
  EXPECT_EQ(save_tax_table(), result.status);
  // Once the file can be read again, a load clears the refusal.
  fs::remove(dir_ / "MORETAX.DAT");
  EXPECT_EQ(load_tax_table().outcome, TaxLoad::kMissing);
  EXPECT_EQ(save_tax_table(), 0);
}

}  // namespace
}  // namespace zam::taxes
