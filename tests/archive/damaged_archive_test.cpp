// A damaged or foreign archive is refused by verify and by restore, and a
// refused restore changes nothing: not the package, not the backups folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "tests/archive/backup_fixture.hpp"

namespace zam::archive::testing {
namespace {

// Builds one good backup for each test, makes a broken file or a foreign object beside it, and
// checks that verify and restore both refuse it with the expected fault. Damage comes in two ways:
// bytes of the compressed file are flipped or cut off, or the good archive's member list is edited
// and written out as a new archive. names_before_ links the steps: it has to be taken once the bad
// file is in place and before expect_refused, which compares the folder with it.
class DamagedArchiveTest : public BackupTest {
 protected:
  void SetUp() override {
    BackupTest::SetUp();
    good_ = made_backup();
    members_ = members_of(good_);
    // One member more than the package has files, because the manifest comes first. The edits
    // below count on this order: m.front() is the manifest and m[1] is a package file.
    ASSERT_EQ(members_.size(), kPackageFiles.size() + 1);
    ASSERT_EQ(members_.front().name, kManifestName);
  }

  // verify and restore both refuse path with fault; the package and the
  // backups folder are as they were.
  void expect_refused(const std::string& path, Fault fault, const std::string& what) {
    SCOPED_TRACE(what);
    const VerifyResult verified = verify_backup(path);
    EXPECT_EQ(verified.outcome.fault, fault) << verified.outcome.reason;
    EXPECT_FALSE(verified.outcome.reason.empty());
    const std::vector<std::string> backups = names_in("backups");
    // Makes ZAM.CNF differ from the archived copy. Without this, a restore that wrongly wrote the
    // file back would leave the same bytes and pass unnoticed.
    write_file_bytes("ZAM.CNF", "changed since\r\n");
    const FileSet before = package_state();
    const RestoreResult restored = restore_backup(path);
    EXPECT_EQ(restored.outcome.fault, fault) << restored.outcome.reason;
    EXPECT_TRUE(restored.restored.empty());
    EXPECT_TRUE(restored.saved.empty());
    EXPECT_EQ(package_state(), before);
    EXPECT_EQ(names_in("backups"), backups);
    EXPECT_EQ(names_in("."), names_before_) << "no file is left beside the package's";
    // Puts the file back as it was, so that the next case of a loop starts from the same package.
    write_file_bytes("ZAM.CNF", original_["ZAM.CNF"]);
  }

  // The good archive's members changed by edit, written as another archive.
  std::string rewritten(const std::function<void(std::vector<Member>&)>& edit) {
    // The edit works on a copy, so one case's damage does not carry over into the next.
    std::vector<Member> members = members_;
    edit(members);
    write_members("bad.tar.zst", members);
    // Listed after the write, so bad.tar.zst itself counts among the names expected to be there.
    names_before_ = names_in(".");
    return "bad.tar.zst";
  }

  // The manifest with one field of NAME's line replaced (1 size, 2 time, 3 SHA-256).
  static void change_manifest(std::vector<Member>& members, const std::string& name, int field,
                              const std::string& value) {
    std::string& text = members.front().bytes;
    // The space after the name keeps it from matching a longer name that starts the same way.
    const std::size_t line = text.find("file " + name + " ");
    ASSERT_NE(line, std::string::npos);
    // Skips "file ", the name and one space. For ZAM.CNF that is 5 + 7 + 1 = 13 characters, which
    // lands on the first digit of the size.
    std::size_t start = line + 5 + name.size() + 1;
    // Each pass moves over one field, so field 3 takes two passes: past the size, then past the
    // time.
    for (int i = 1; i < field; ++i) start = text.find(' ', start) + 1;
    // The last field of a line ends at the newline, the others at a space.
    const std::size_t end = text.find_first_of(" \n", start);
    text.replace(start, end - start, value);
  }

  // The manifest's last line for as many files as the package has, plus more.
  static std::string end_line(int more) {
    // The cast to int lets more be negative: end_line(-1) names one file fewer than the package
    // has.
    return "end " + std::to_string(static_cast<int>(kPackageFiles.size()) + more) + "\n";
  }

  std::string good_;
  std::vector<Member> members_;
  std::vector<std::string> names_before_;
};

TEST_F(DamagedArchiveTest, AFlippedByteAnywhereInTheDataIsRefused) {
  const std::string bytes = read_file_bytes(good_);
  for (const double where : {0.02, 0.25, 0.5, 0.75, 0.97}) {
    std::string damaged = bytes;
    const std::size_t at = static_cast<std::size_t>(static_cast<double>(bytes.size()) * where);
    // Exclusive-or with 0x20 changes one bit, so the byte differs from the original whatever its
    // value was.
    damaged[at] = static_cast<char>(damaged[at] ^ 0x20);
    write_file_bytes("bad.tar.zst", damaged);
    names_before_ = names_in(".");
    expect_refused("bad.tar.zst", Fault::kDamaged, "flipped at " + std::to_string(at));
  }
}

TEST_F(DamagedArchiveTest, AnArchiveCutShortIsRefused) {
  const std::string bytes = read_file_bytes(good_);
  // The ends of the range matter most: 0 leaves an empty file, and size() - 1 loses just the last
  // byte.
  for (const std::size_t keep : {std::size_t{0}, std::size_t{40}, bytes.size() / 2, bytes.size() - 1}) {
    write_file_bytes("bad.tar.zst", std::string_view(bytes).substr(0, keep));
    names_before_ = names_in(".");
    expect_refused("bad.tar.zst", Fault::kDamaged, "cut to " + std::to_string(keep));
  }
}

TEST_F(DamagedArchiveTest, AManifestThatLiesIsRefused) {
  const std::string sha_of_empty = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
  const struct {
    const char* what;
    std::function<void(std::vector<Member>&)> edit;
  } cases[] = {
      {"a wrong SHA-256", [&](auto& m) { change_manifest(m, "ZAM.CNF", 3, sha_of_empty); }},
      {"a wrong size", [](auto& m) { change_manifest(m, "DATA.FIL", 1, "299999"); }},
      {"a wrong time", [](auto& m) { change_manifest(m, "INVNTORY.DAT", 2, "1.000000000"); }},
      {"a file it lacks", [](auto& m) { m.erase(m.begin() + 3); }},
      {"a member it does not name",
       [](auto& m) {
         std::string& text = m.front().bytes;
         const std::size_t line = text.find("file HOST.CNF ");
         // The length runs to one past the newline, so the whole line goes and no blank line is
         // left in the manifest.
         text.erase(line, text.find('\n', line) + 1 - line);
         // Lowers the count to match the removed line. The manifest then agrees with itself, and
         // only the extra HOST.CNF member contradicts it.
         text.replace(text.find(end_line(0)), end_line(0).size(), end_line(-1));
       }},
      {"a file count that is wrong",
       [](auto& m) {
         m.front().bytes.replace(m.front().bytes.find(end_line(0)), end_line(0).size(), end_line(1));
       }},
      {"a name that is no package file",
       [](auto& m) {
         // Has to come before the renaming below, since change_manifest finds the line by its old
         // name.
         change_manifest(m, "DYN.CNF", 3, std::string(64, '0'));
         std::string& text = m.front().bytes;
         // 12 is the length of "file DYN.CNF"; the new text is equally long.
         text.replace(text.find("file DYN.CNF"), 12, "file ZAM.EXE");
       }},
      {"not our manifest at all", [](auto& m) { m.front().bytes = "hello\n"; }},
  };
  for (const auto& lie : cases) expect_refused(rewritten(lie.edit), Fault::kDamaged, lie.what);
}

TEST_F(DamagedArchiveTest, MembersThatAreNotThePackagesOwnFilesAreRefused) {
  const struct {
    const char* what;
    std::function<void(std::vector<Member>&)> edit;
  } cases[] = {
      {"a name with a folder", [](auto& m) { m[1].name = "sub/ZAM.CNF"; }},
      {"a name that climbs out", [](auto& m) { m[1].name = "../ZAM.CNF"; }},
      {"an absolute name", [](auto& m) { m[1].name = "/etc/ZAM.CNF"; }},
      {"a symbolic link",
       [](auto& m) {
         m[1] = Member{m[1].name, "", AE_IFLNK, "/etc/passwd", false};
       }},
      {"a hard link",
       [](auto& m) {
         // A hard link keeps the type of a regular file; the last flag and the link target set it
         // apart.
         m[1] = Member{m[1].name, "", AE_IFREG, "DATA.FIL", true};
       }},
      {"a folder",
       [](auto& m) {
         m[1] = Member{m[1].name, "", AE_IFDIR, ""};
       }},
      {"a file twice", [](auto& m) { m.push_back(m[1]); }},
      {"a program",
       [](auto& m) {
         // The package's own members are all still there, so the refusal has to come from the one
         // that was added.
         m.push_back(Member{"ZAM.EXE", "MZ", AE_IFREG, ""});
       }},
      {"the manifest not first", [](auto& m) { std::swap(m[0], m[1]); }},
      {"a second manifest", [](auto& m) { m.push_back(m[0]); }},
      {"no member at all", [](auto& m) { m.clear(); }},
  };
  for (const auto& foreign : cases) expect_refused(rewritten(foreign.edit), Fault::kDamaged, foreign.what);
}

TEST_F(DamagedArchiveTest, WhatIsNoArchiveIsRefusedWithoutWaiting) {
  write_file_bytes("bad.tar.zst", "just some text, not an archive at all\n");
  names_before_ = names_in(".");
  expect_refused("bad.tar.zst", Fault::kDamaged, "text");
  fs::remove("bad.tar.zst");

  names_before_ = names_in(".");
  // From here on the path cannot be read as a regular file, which is kArchive. Readable bytes that
  // make no archive, as above, are kDamaged.
  expect_refused("missing.tar.zst", Fault::kArchive, "missing");
  // Opening a named pipe for reading normally blocks until a writer opens it. None does here, so
  // code that simply opened the path would hang the test.
  ASSERT_EQ(::mkfifo("pipe.tar.zst", 0600), 0);
  names_before_ = names_in(".");
  expect_refused("pipe.tar.zst", Fault::kArchive, "a named pipe");
  fs::create_directory("folder.tar.zst");
  names_before_ = names_in(".");
  expect_refused("folder.tar.zst", Fault::kArchive, "a folder");
}

}  // namespace
}  // namespace zam::archive::testing
