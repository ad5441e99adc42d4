// The numbers of the findings' sentences: written exactly as the standard library's
// decimal text of the value rounds them (ties to even), the sign left off a value
// that rounds to zero.

#include "survey/finding_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <random>
#include <string>

namespace polnex {
namespace {

std::string Standard(double value, int decimals) {
  char buf[64];
  const auto [end, ec] =
      std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  std::string text(buf, end);
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

TEST(FindingText, NumbersAreTheStandardTextsOfTheirValues) {
  struct Case {
    double value;
    const char* signed_text;  // two decimals
    const char* seconds;      // one
    const char* degrees;      // four
  };
  const Case cases[] = {
      {0.125, "+0.12", "0.1", "0.1250"},  // exact ties go to the even digit
      {0.375, "+0.38", "0.4", "0.3750"},
      {-0.004, "+0.00", "0.0", "-0.0040"},  // rounds to zero: no sign
      {-0.68, "-0.68", "-0.7", "-0.6800"},
      {1.03, "+1.03", "1.0", "1.0300"},
      {359.99999, "+360.00", "360.0", "360.0000"},
      {1e20, "+100000000000000000000.00", "100000000000000000000.0", "100000000000000000000.0000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Signed(c.value), c.signed_text);
    EXPECT_EQ(Seconds(c.value), c.seconds);
    EXPECT_EQ(Degrees(c.value), c.degrees);
  }
  std::mt19937_64 random(20261221);
  std::uniform_real_distribution<double> spread(-1e6, 1e6);
  for (int i = 0; i < 200000; ++i) {
    // Values of every size, and hundredths that sit on a tie in decimal.
    const double value =
        i % 2 ? spread(random) / std::pow(10.0, i % 9)
              : static_cast<double>(static_cast<std::int64_t>(spread(random))) / 200.0;
    ASSERT_EQ(Signed(value),
              (value < 0 && Standard(value, 2).front() == '-' ? "" : "+") + Standard(value, 2))
        << value;
    ASSERT_EQ(Seconds(value), Standard(value, 1)) << value;
    ASSERT_EQ(Degrees(value), Standard(value, 4)) << value;
  }
}

}  // namespace
}  // namespace polnex
