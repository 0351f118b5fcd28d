/*
 * Pins down how numbers are laid out through a picture, where each # holds a digit or the minus
 * sign and other characters stay in place. The table runs every case through both numform, which
 * returns the text, and NUMFORM, which fills a string. The later tests cover singles, integers,
 * amounts in cents and values that are not ordinary numbers. A number too wide for its field is
 * written in full behind a %, never cut.
 */
#include "inventory/numform.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>

namespace zam::inventory {
namespace {

struct RealCase {
  const char* picture;
  double value;
  const char* expected;
};

// Must stay in the namespace of RealCase: googletest finds it by argument type and then names a
// failing case by picture and value.
void PrintTo(const RealCase& c, std::ostream* os) {
  *os << '"' << c.picture << "\" " << c.value;
}

class NumformReal : public ::testing::TestWithParam<RealCase> {};

TEST_P(NumformReal, FormatsThroughPicture) {
  const RealCase& c = GetParam();
  EXPECT_EQ(numform(c.picture, c.value), c.expected);
  // Starts non-empty to prove that NUMFORM replaces the old text instead of appending to it.
  std::string result = "left over";
  NUMFORM(c.picture, c.value, result);
  EXPECT_EQ(result, c.expected);
}

// Rounding works on decimal digits: 1.005 is held as slightly less, yet gives 1.01. The sign needs
// a position of its own, so -0.5 in #.## drops its zero and gives -.50, while -0.001 rounds to
// zero and loses the sign.
INSTANTIATE_TEST_SUITE_P(
    Pictures, NumformReal,
    ::testing::Values(
        // The examples of the pictures' description.
        RealCase{"##,###.##", 1234.5, " 1,234.50"}, RealCase{"##,###.##", 0.0, "     0.00"},
        RealCase{"##,###.##", -12.345, "   -12.35"}, RealCase{"##,###.##", 123456.0, "%123,456.00"},
        RealCase{"$##,###.##", 19.95, "$    19.95"},
        // Every integer position used, rounding across a power of ten.
        RealCase{"##,###.##", 12345.67, "12,345.67"}, RealCase{"#####.##", 9999.995, "10000.00"},
        RealCase{"#####.##", 99999.99, "99999.99"}, RealCase{"#####.##", 99999.995, "%100000.00"},
        RealCase{"#####.##", 100000.0, "%100000.00"}, RealCase{"##,###.##", 999.999, " 1,000.00"},
        RealCase{"##,###.##", -1234567.0, "%-1,234,567.00"},
        RealCase{"$##,###.##", 1234567.891, "$%1,234,567.89"},
        // The markup and category pictures.
        RealCase{"#.##", 0.5, "0.50"}, RealCase{"#.##", 0.0, "0.00"}, RealCase{"#.##", 9.99, "9.99"},
        RealCase{"#.##", 9.996, "%10.00"}, RealCase{"#.##", 1.005, "1.01"}, RealCase{"#.##", -0.5, "-.50"},
        RealCase{"#.##", -0.001, "0.00"}, RealCase{"##", 5.0, " 5"}, RealCase{"##", 12.0, "12"},
        RealCase{"##", 9.5, "10"}, RealCase{"##", 123.0, "%123"}, RealCase{"##", -3.0, "-3"},
        // Plain characters stay in place; no field at all gives the overflow form.
        RealCase{"(###)", 7.0, "(  7)"}, RealCase{".##", 0.25, ".25"}, RealCase{"abc", 1.0, "abc%1"}));

TEST(Numform, SinglesRoundOnTheirOwnDigits) {
  EXPECT_EQ(numform("#.##", 0.33f), "0.33");
  EXPECT_EQ(numform("#.##", 1.005f), "1.01");  // 1.005 as a single reads back as "1.005"
  EXPECT_EQ(numform("#.##", 2.675f), "2.68");
}

TEST(Numform, IntegersAndCentsAreExact) {
  EXPECT_EQ(numform("##", 5), " 5");
  EXPECT_EQ(numform("##", 10), "10");
  EXPECT_EQ(numform("##", 0), " 0");
  EXPECT_EQ(numform("#,###", 1234567), "%1,234,567");
  EXPECT_EQ(numform_cents("$##,###.##", 1995), "$    19.95");
  EXPECT_EQ(numform_cents("$##,###.##", 5), "$     0.05");
  EXPECT_EQ(numform_cents("$##,###.##", -150), "$    -1.50");
  EXPECT_EQ(numform_cents("$##,###.##", 0), "$     0.00");
  EXPECT_EQ(numform_cents("$##,###.##", 9999999), "$99,999.99");
  EXPECT_EQ(numform_cents("$##,###.##", 2147483647), "$%21,474,836.47");
  // The lowest 32-bit value has no positive counterpart, so plain negation would overflow; it is
  // spelled as a subtraction because 2147483648 does not fit an int.
  EXPECT_EQ(numform_cents("$##,###.##", -2147483647 - 1), "$%-21,474,836.48");
}

TEST(Numform, ValuesOutsideTheNumbersStayOneField) {
  EXPECT_EQ(numform("#.##", std::numeric_limits<double>::infinity()), "%INF");
  EXPECT_EQ(numform("$##.##", std::numeric_limits<float>::quiet_NaN()), "$%NAN");
  const std::string huge = numform("##,###.##", 1e300);
  EXPECT_EQ(huge.front(), '%');
  EXPECT_EQ(huge.substr(huge.size() - 3), ".00");
}

}  // namespace
}  // namespace zam::inventory
