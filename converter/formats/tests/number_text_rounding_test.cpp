// The Str form and the number patterns round the stored double itself: the exact
// binary value decides, exact ties go to even. The standard library's std::to_chars
// rounds that way for every double, so it is the reference here, over the values a
// job holds (heights, distances, decimal degrees) and over doubles of every magnitude.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "formats/number_text.h"
#include "formats/raw_file.h"

namespace polnex {
namespace {

std::string ReferenceStr(double value) {
  if (value == 0) return " 0";
  char buf[64];
  const auto end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15).ptr;
  std::string digits(buf, end);
  for (char& c : digits) {
    if (c == 'e') c = 'E';
  }
  const bool negative = digits.front() == '-';
  if (negative) digits.erase(0, 1);
  if (digits.size() > 1 && digits[0] == '0' && digits[1] == '.') digits.erase(0, 1);
  return (negative ? "-" : " ") + digits;
}

std::string ReferenceFixed(double value, int decimals) {
  char buf[400];
  const auto end =
      std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals).ptr;
  std::string text(buf, end);
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

std::string ReferenceSeconds(double value) {
  std::string text = ReferenceFixed(value, 1);
  const std::size_t sign = text.front() == '-' ? 1 : 0;
  if (text.find('.') - sign < 2) text = text.substr(0, sign) + "0" + text.substr(sign);
  return text;
}

// The quick route against the exact one (the only one of 32-bit builds), and both
// against the standard library.
void ExpectSameTexts(double value) {
  ASSERT_EQ(StrForm(value), ExactStrForm(value)) << std::hexfloat << value;
  ASSERT_EQ(FormatFixed(value), ExactFixed(value, 2)) << std::hexfloat << value;
  ASSERT_EQ(FormatDistance(value), ExactFixed(value, 3)) << std::hexfloat << value;
  ASSERT_EQ(StrForm(value), ReferenceStr(value)) << std::hexfloat << value;
  ASSERT_EQ(FormatFixed(value), ReferenceFixed(value, 2)) << std::hexfloat << value;
  ASSERT_EQ(FormatDistance(value), ReferenceFixed(value, 3)) << std::hexfloat << value;
  ASSERT_EQ(FormatSeconds(value), ReferenceSeconds(value)) << std::hexfloat << value;
  ASSERT_EQ(StrText(value).view(), ReferenceStr(value)) << std::hexfloat << value;
  std::string appended = "x";
  AppendStrForm(appended, value);
  ASSERT_EQ(appended, "x" + ReferenceStr(value));
}

TEST(NumberTextRounding, JobValuesMatchTheExactRounding) {
  std::mt19937_64 random(20040301);
  // Heights and distances as decoded: stored / 100 and stored / 10000.
  for (std::uint32_t stored = 0; stored <= 65535; stored += 3) ExpectSameTexts(stored / 100.0);
  for (int i = 0; i < 30000; ++i) {
    ExpectSameTexts(static_cast<std::uint32_t>(random()) / 10000.0);
  }
  // Decimal degrees of decoded angles.
  for (int i = 0; i < 20000; ++i) {
    const auto stored = static_cast<std::uint32_t>(random() % 36000000);
    ExpectSameTexts(DecodeAngle(stored, true).decimal);
    ExpectSameTexts(DecodeAngle(static_cast<std::uint32_t>(random()), false).decimal);
  }
}

TEST(NumberTextRounding, DoublesOfEveryMagnitudeMatchTheExactRounding) {
  std::mt19937_64 random(17);
  std::uniform_real_distribution<double> exponent(-7.0, 17.0);
  for (int i = 0; i < 30000; ++i) {
    const double value = std::pow(10.0, exponent(random));
    ExpectSameTexts(value);
    ExpectSameTexts(-value);
  }
  // Powers of ten and their neighbours, where the digit count changes.
  for (int e = -6; e <= 16; ++e) {
    const double p = std::pow(10.0, e);
    ExpectSameTexts(p);
    ExpectSameTexts(std::nextafter(p, 0.0));
    ExpectSameTexts(std::nextafter(p, 1e300));
    ExpectSameTexts(p * (1 - 1e-15));
    ExpectSameTexts(p * (1 - 6e-16));
  }
}

TEST(NumberTextRounding, ExactTiesGoToEven) {
  // Halves of the last place are exact in binary for these: true ties.
  const std::vector<double> ties = {0.125,  0.375,  2.5e-1,    1.0625, 1.005859375,
                                    0.0625, 10.125, 1234.5625, 0.5,    1.5};
  for (double t : ties) {
    ExpectSameTexts(t);
    ExpectSameTexts(-t);
  }
  EXPECT_EQ(FormatFixed(0.125), "0.12");
  EXPECT_EQ(FormatFixed(0.375), "0.38");
  EXPECT_EQ(FormatDistance(1.0625), "1.062");
  EXPECT_EQ(FormatSeconds(0.25), "00.2");
  EXPECT_EQ(FormatSeconds(59.95), "60.0");  // stored just above the tie
  // 2^-1 + 2^-50: a tie at the 15th digit would be below the double's precision.
  ExpectSameTexts(0.5 + std::ldexp(1.0, -50));
}

TEST(NumberTextRounding, NearTiesOfTheLastDigitMatchTheExactRounding) {
  // Values a few last places of the double away from a decimal half way point of the
  // digit that is kept, where the quick route must tell the sides apart or decline.
  const std::vector<double> halves = {0.5,     2.5,       12.345,          123.4565,    359.99995,
                                      0.00015, 1.0000005, 99.999999999995, 5e-5 + 1e-19};
  std::mt19937_64 random(65535);
  std::vector<double> values = halves;
  for (int i = 0; i < 2000; ++i) {
    // d.dddddddddddddd5 * 10^e: a half way point at the 15th significant digit.
    const auto digits = static_cast<double>(random() % 900000000000000 + 100000000000000);
    values.push_back((digits + 0.5) * std::pow(10.0, static_cast<int>(random() % 18) - 16));
  }
  for (const double half : values) {
    double below = half, above = half;
    for (int step = 0; step < 4; ++step) {
      ExpectSameTexts(below);
      ExpectSameTexts(above);
      below = std::nextafter(below, 0.0);
      above = std::nextafter(above, 1e300);
    }
  }
}

TEST(NumberTextRounding, ValuesOutsideTheQuickRange) {
  for (double v : {0.0, -0.0, 1e-300, 5e-324, 1e300, 9.999999999999999e14, 1e15, 99999.99999,
                   0.00009999999999999999, 0.0001}) {
    ExpectSameTexts(v);
  }
}

}  // namespace
}  // namespace polnex
