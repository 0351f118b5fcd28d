// The backups' check value: SHA-256 as published, however the bytes arrive,
// and its hexadecimal form read back strictly.
#include "fileservices/sha256.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zam::files {
namespace {

// Each message is hashed twice, in one update and in seven-byte pieces, and both results must
// agree. The hex text is then read back and compared as bytes, so to_hex and from_hex are checked
// against each other too.
TEST(Sha256Test, KnownDigestsWhateverThePieces) {
  struct Case {
    std::string bytes;
    const char* hex;
  };
  // The lengths exercise the padding: 56 bytes plus the marker byte and the eight-byte length make
  // 65, one more than a 64-byte block, so a second block is needed. A million bytes fill exactly
  // 15625 blocks.
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hex);
    Sha256 whole;
    whole.update(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(to_hex(whole.digest()), c.hex);
    EXPECT_EQ(whole.size(), c.bytes.size());
    Sha256 pieces;
    // Seven does not divide 64, so pieces straddle blocks: the tenth gives one byte to the first
    // block and six to the next. For the empty message update is not called at all.
    for (std::size_t at = 0; at < c.bytes.size(); at += 7)
      pieces.update(c.bytes.data() + at, std::min<std::size_t>(7, c.bytes.size() - at));
    EXPECT_EQ(pieces.digest(), whole.digest());
    EXPECT_EQ(pieces.digest(), pieces.digest()) << "taking the digest does not change the stream";
    Digest read{};
    ASSERT_TRUE(from_hex(c.hex, read));
    EXPECT_EQ(read, whole.digest());
  }
}

TEST(Sha256Test, HexThatIsNotADigestIsRefused) {
  Digest digest{};
  const std::string good(64, 'a');
  EXPECT_TRUE(from_hex(good, digest));
  EXPECT_TRUE(from_hex(std::string(64, 'F'), digest));
  // One digit short, one too many, then the right length with a bad last character, which a length
  // check alone would let through.
  const std::string bad_texts[] = {good.substr(1), good + "a", std::string(63, 'a') + "g",
                                   std::string(63, 'a') + " "};
  for (const std::string& bad : bad_texts) {
    EXPECT_FALSE(from_hex(bad, digest)) << bad;
  }
}

}  // namespace
}  // namespace zam::files
