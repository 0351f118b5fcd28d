// The byte comparison the codec and file tests report differences with.
#include "tests/support/bytes_equal.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using zam::test_support::bytes_equal;

// Checks the text bytes_equal gives for differing runs and that equal runs pass, whichever mix of
// strings and byte vectors is compared. message_of takes the explanation out of the result so that
// the tests can search it.
std::string message_of(const testing::AssertionResult& result) {
  return result.message();
}

TEST(BytesEqual, NamesTheFirstDifferingOffsetAndShowsTheBytesAroundIt) {
  std::vector<std::uint8_t> expected(40, 0x20);
  std::vector<std::uint8_t> got = expected;
  got[20] = 0x41;
  got[30] = 0x42;  // only the first difference is reported
  const auto result = bytes_equal("got", "expected", got, expected);
  ASSERT_FALSE(result);
  const std::string text = message_of(result);
  EXPECT_NE(text.find("differ first at offset 20 (0x14); sizes 40 and 40"), std::string::npos) << text;
  // Eight bytes before the difference are shown, here offsets 12 to 19, and "..." stands for the
  // twelve left out in front.
  EXPECT_NE(text.find("got: ... 20 20 20 20 20 20 20 20 [41] 20 20"), std::string::npos) << text;
  EXPECT_NE(text.find("expected: ... 20 20 20 20 20 20 20 20 [20] 20"), std::string::npos) << text;
  EXPECT_EQ(text.find("[42]"), std::string::npos) << text;
}

TEST(BytesEqual, AShorterRunEndsWhereTheOtherGoesOn) {
  const std::string expected = "ABCDEF";
  const std::vector<std::uint8_t> got = {'A', 'B', 'C'};
  const auto result = bytes_equal("got", "expected", got, expected);
  ASSERT_FALSE(result);
  const std::string text = message_of(result);
  EXPECT_NE(text.find("offset 3 (0x3); sizes 3 and 6"), std::string::npos) << text;
  // The shorter run has no byte at offset 3, so [end] stands in its place. The run is shown from
  // its first byte, hence no "...".
  EXPECT_NE(text.find("got: 41 42 43 [end]"), std::string::npos) << text;
  EXPECT_NE(text.find("expected: 41 42 43 [44] 45 46"), std::string::npos) << text;
}

TEST(BytesEqual, EqualRunsOfEitherKindPass) {
  // The length has to be given: the literal starts with a zero byte, and without it the string
  // would be empty.
  EXPECT_TRUE(bytes_equal("a", "b", std::string("\x00\xff", 2), std::vector<std::uint8_t>{0x00, 0xff}));
  EXPECT_TRUE(bytes_equal("a", "b", std::string(), std::vector<std::uint8_t>{}));
  EXPECT_BYTES_EQ(std::string("same"), std::string("same"));
}

}  // namespace
