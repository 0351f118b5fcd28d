// Drive letters through the HOST.CNF drive map, the current drive, and the
// directory search with its wildcards.
#include <algorithm>
#include <set>

#include "tests/fileservices/fixture.hpp"

namespace zam::files {
namespace {

using Drives = testing::PackageDir;
using Search = testing::PackageDir;

TEST_F(Drives, LettersMapThroughHostConfig) {
  std::filesystem::create_directory(dir_ / "floppy");
  std::filesystem::create_directory(dir_ / "stick");
  // A relative directory counts from the package directory and an absolute one is used as it is. A
  // drive marked REMOVABLE must also be a mount point: stick exists but is an ordinary directory,
  // so D: is not ready, while / always qualifies.
  use_host_config(
      "DRIVE_A = floppy\n"
      "DRIVE_B = " +
      dir_.string() +
      "/gone\n"
      "DRIVE_D = stick, REMOVABLE\n"
      "DRIVE_E = /, REMOVABLE\n");
  struct Case {
    std::string name;
    int status;
    std::string path;  // relative to the package directory unless absolute
  };
  // C: leads to the package directory without an entry in the map. A leading backslash is dropped,
  // so \ZAM.CNF stays inside the package directory instead of reaching the host's root.
  const std::vector<Case> cases = {
      {"A:DATA.LZW", kOk, (dir_ / "floppy/DATA.LZW").string()},
      {"a:data.lzw", kOk, (dir_ / "floppy/data.lzw").string()},
      {"A:\\SUB\\DATA.LZW", kOk, (dir_ / "floppy/SUB/DATA.LZW").string()},
      {"C:ZAM.CNF", kOk, (dir_ / "ZAM.CNF").string()},
      {"ZAM.CNF", kOk, "ZAM.CNF"},
      {"SUB\\ZAM.CNF", kOk, "SUB/ZAM.CNF"},
      {"\\ZAM.CNF", kOk, "ZAM.CNF"},
      {"B:DATA.LZW", kDriveNotReady, ""},  // its directory is missing
      {"D:DATA.LZW", kDriveNotReady, ""},  // removable, nothing mounted
      {"E:DATA.LZW", kOk, "/DATA.LZW"},    // removable and a mount point
      {"F:DATA.LZW", kInvalidDrive, ""},   // not in the map
      {"Z:DATA.LZW", kInvalidDrive, ""},
      {"", kPathNotFound, ""},
  };
  for (const Case& c : cases) {
    int status = 99;
    const std::string path = host_path(c.name, status);
    EXPECT_EQ(status, c.status) << c.name;
    // The path has a meaning only with kOk, so for the refused names just the status is compared.
    if (c.status == kOk) {
      EXPECT_EQ(path, c.path) << c.name;
    }
  }

  // The calls that take a file name pass on the status of the drive lookup unchanged.
  int handle = -1;
  int status = 0;
  FILE_CREATE("D:DATA.LZW", 0, handle, status);
  EXPECT_EQ(status, kDriveNotReady);
  FILE_OPEN("F:DATA.LZW", 0, 0, handle, status);
  EXPECT_EQ(status, kInvalidDrive);
  FIND_FIRST("B:*.*", 0, status);
  EXPECT_EQ(status, kDriveNotReady);
}

TEST_F(Drives, TheCutAppliesToTheDosNameNotTheHostPath) {
  const std::string deep = dir_.string() + "/a-rather-long-host-directory-name-for-the-floppy-drive-mapping";
  std::filesystem::create_directory(deep);
  use_host_config("DRIVE_A = " + deep + "\n");
  const std::string file_part(100, 'F');
  int status = 99;
  // The DOS name has 102 characters and is cut to 79, which leaves 79 - 2 = 77 of the F's. The
  // resulting host path is well over 79 characters, so a cut made after the mapping would give a
  // different result.
  const std::string path = host_path("A:" + file_part, status);
  ASSERT_EQ(status, kOk);
  EXPECT_EQ(path, deep + "/" + file_part.substr(0, 77));  // 79 characters of DOS name, "A:" included
}

TEST_F(Drives, CurrentDriveIsTheDriveOfThePackageDirectory) {
  std::string text = "X:\\";
  // Only the first character is replaced and the rest of the text stays; an empty string grows to
  // the bare letter.
  CURRENT_DRIVE(text);
  EXPECT_EQ(text, "C:\\");
  std::string empty;
  CURRENT_DRIVE(empty);
  EXPECT_EQ(empty, "C");

  std::filesystem::create_directory(dir_ / "elsewhere");
  // The letter is looked up backwards, from directory to drive. C: now points elsewhere and D: at
  // the package directory, so the current drive becomes D.
  use_host_config("DRIVE_C = elsewhere\nDRIVE_D = " + dir_.string() + "\n");
  CURRENT_DRIVE(text);
  EXPECT_EQ(text, "D:\\");
}

TEST(DosNameMatches, Wildcards) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  // Name and extension are matched apart, split at the last dot. A question mark may stand for
  // nothing at the end of a part, so DATA.LZ? takes DATA.LZ, but not in the middle: D?TA spends it
  // on the T of DTA and then finds A where T is wanted. Text after a star still counts, which is
  // why D*A refuses DOGMAX.
  const Case cases[] = {
      {"*.*", "DATA.FIL", true},        {"*.*", "README", true},          {"*.*", "archive.tar.gz", true},
      {"DATA.FIL", "DATA.FIL", true},   {"DATA.FIL", "data.fil", true},   {"DATA.FIL", "DATA.FI", false},
      {"DATA.FIL", "DATA.FILX", false}, {"*.LZW", "DATA.LZW", true},      {"*.LZW", "DATA.FIL", false},
      {"DATA.*", "DATA.FIL", true},     {"DATA.*", "DATA", true},         {"DATA.*", "DATAX.FIL", false},
      {"D?TA.FIL", "DATA.FIL", true},   {"D?TA.FIL", "DTA.FIL", false},   {"DATA.LZ?", "DATA.LZ", true},
      {"DATA.LZ?", "DATA.LZW", true},   {"DATA.LZ?", "DATA.LZWX", false}, {"*", "anything.at.all", true},
      {"D*A.F*", "DOGMA.FIL", true},    {"D*A.F*", "DOGMAX.FIL", false},  {"*.*", "", true},
      {"*.tar.gz", "x.tar.gz", true},  // the extension is what follows the last dot
      {"*.gz", "x.tar.gz", true},       {"*.tar", "x.tar.gz", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dos_name_matches(c.pattern, c.name), c.matches) << c.pattern << " ~ " << c.name;
  }
}

class FoundNames {
 public:
  // Every entry of a search, name and size.
  static std::set<std::pair<std::string, std::int64_t>> all(std::string_view pattern, int attributes,
                                                            int& first) {
    // A set, because the order in which a directory yields its entries is not fixed.
    std::set<std::pair<std::string, std::int64_t>> found;
    FIND_FIRST(pattern, attributes, first);
    int status = first;
    while (status == kOk) {
      std::int64_t size = -1;
      FOUND_SIZE(size);
      found.insert({FOUND_NAME(), size});
      FIND_NEXT(status);
    }
    // A search that began well has to end with kNoMoreFiles; any other status would mean it broke
    // off early. The status of FIND_FIRST goes back to the caller through first.
    if (first == kOk) {
      EXPECT_EQ(status, kNoMoreFiles);
    }
    return found;
  }
};

TEST_F(Search, FindsMatchingEntriesWithTheirSizes) {
  write_file(dir_ / "DATA.FIL", std::string(1234, 'd'));
  write_file(dir_ / "DATA.LZW", std::string(77, 'z'));
  write_file(dir_ / "readme.txt", "r");
  write_file(dir_ / ".hidden", "h");
  std::filesystem::create_directory(dir_ / "SUB");
  write_file(dir_ / "SUB" / "INNER.DAT", "inner");
  using Entries = std::set<std::pair<std::string, std::int64_t>>;
  int first = 99;

  // With attributes 0 the hidden file and the subdirectory are left out.
  EXPECT_EQ(FoundNames::all("*.*", 0, first),
            (Entries{{"DATA.FIL", 1234}, {"DATA.LZW", 77}, {"readme.txt", 1}}));
  EXPECT_EQ(first, kOk);
  EXPECT_EQ(FoundNames::all("data.*", 0, first), (Entries{{"DATA.FIL", 1234}, {"DATA.LZW", 77}}));
  EXPECT_EQ(FoundNames::all("DATA.LZW", 0, first), (Entries{{"DATA.LZW", 77}}));
  // The attribute adds directories to the plain files instead of selecting them alone, so the test
  // looks for the one entry. A directory's size is given as 0.
  EXPECT_EQ(FoundNames::all("*.*", kAttrDirectory, first).count({"SUB", 0}), 1u);
  EXPECT_EQ(FoundNames::all("*.*", kAttrHidden, first).count({".hidden", 1}), 1u);
  EXPECT_EQ(FoundNames::all("SUB\\*.DAT", 0, first), (Entries{{"INNER.DAT", 5}}));
  // A path ending in a backslash has no pattern after it and finds everything in that directory.
  EXPECT_EQ(FoundNames::all("C:\\SUB\\", 0, first), (Entries{{"INNER.DAT", 5}}));

  EXPECT_TRUE(FoundNames::all("NOPE.*", 0, first).empty());
  EXPECT_EQ(first, kNoMoreFiles);
  // A missing directory is told apart from a directory without a match, which gave kNoMoreFiles
  // just above.
  EXPECT_TRUE(FoundNames::all("NODIR\\*.*", 0, first).empty());
  EXPECT_EQ(first, kPathNotFound);
  EXPECT_TRUE(FoundNames::all("*.*", 8, first).empty());  // volume labels: none
  EXPECT_EQ(first, kNoMoreFiles);
}

TEST_F(Search, AccessorsKeepTheLastEntryFound) {
  write_file(dir_ / "ONLY.DAT", "12345");
  int status = 99;
  FIND_FIRST("ONLY.DAT", 0, status);
  ASSERT_EQ(status, kOk);
  // Running out of entries does not clear the last one found; its name and size can still be read.
  FIND_NEXT(status);
  EXPECT_EQ(status, kNoMoreFiles);
  std::int64_t size = 0;
  FOUND_SIZE(size);
  EXPECT_EQ(size, 5);
  EXPECT_EQ(FOUND_NAME(), "ONLY.DAT");

  FIND_FIRST("MISSING.DAT", 0, status);  // a failed search forgets the old entry
  EXPECT_EQ(status, kNoMoreFiles);
  // The variable still holds 5 from the earlier search, so the 0 must have been written by this
  // call.
  FOUND_SIZE(size);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(FOUND_NAME(), "");
}

}  // namespace
}  // namespace zam::files
