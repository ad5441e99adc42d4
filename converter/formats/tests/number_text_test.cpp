#include "formats/number_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace polnex {
namespace {

struct StrCase {
  double value;
  const char* expected;
};

TEST(StrForm, Table) {
  const StrCase cases[] = {
      {5, " 5"},
      {123.5, " 123.5"},
      {0.5, " .5"},
      {-0.5, "-.5"},
      {0, " 0"},
      {90, " 90"},
      {1001, " 1001"},
      {-12, "-12"},
      {359.99997222222222, " 359.999972222222"},  // 15 significant digits
      {123.76666666666667, " 123.766666666667"},
      {0.0001, " .0001"},
      {2.7777777777777779e-05, " 2.77777777777778E-05"},  // below 0.0001: exponent form
      {1e-05, " 1E-05"},
      {-3.5e-07, "-3.5E-07"},
      {100000, " 100000"},
      {123456789012345, " 123456789012345"},
      {1e15, " 1E+15"},
      {0.1 + 0.2, " .3"},  // 15 digits hide the binary noise
  };
  for (const StrCase& c : cases) EXPECT_EQ(StrForm(c.value), c.expected) << c.value;
}

TEST(StrForm, TrimmedLosesOnlyTheLeadingBlank) {
  EXPECT_EQ(TrimmedStr(1001), "1001");
  EXPECT_EQ(TrimmedStr(-0.5), "-.5");
}

// A stored distance's Str form made from its integer is the Str form of its value:
// every one of the first three million, and a sweep across the rest of the 32 bits.
TEST(StrForm, OfAStoredDistanceIsTheStrFormOfItsValue) {
  const auto check = [](std::uint32_t n) {
    char quick[kStrFormRoom], general[kStrFormRoom];
    const std::string_view q(quick, WriteTenThousandthsStrForm(n, quick));
    const std::string_view g(general, WriteStrForm(n / 10000.0, general));
    if (q != g) ADD_FAILURE() << n << ": " << q << " against " << g;
    return q == g;
  };
  for (std::uint32_t n = 0; n < 3'000'000; ++n) {
    if (!check(n)) return;
  }
  for (std::uint64_t n = 3'000'000; n <= 0xFFFFFFFFu; n += 999'983) {
    if (!check(static_cast<std::uint32_t>(n))) return;
  }
  for (const std::uint32_t n : {10000u, 99990000u, 0xFFFFFFFFu, 4294960000u}) check(n);
  EXPECT_EQ(StrText::TenThousandths(1234560).view(), " 123.456");
  EXPECT_EQ(StrText::TenThousandths(5000).view(), " .5");
  std::string text = "S";
  AppendTenThousandthsStrForm(text, 1);
  EXPECT_EQ(text, "S .0001");
}

// The same for a stored distance's "####0.000" text, the half-way cases included.
TEST(NumberPatterns, AStoredDistanceIsTheDistanceTextOfItsValue) {
  const auto check = [](std::uint32_t n) {
    char quick[kStrFormRoom];
    const std::string_view q(quick, WriteTenThousandthsDistance(n, quick));
    const std::string g = FormatDistance(n / 10000.0);
    if (q != g) ADD_FAILURE() << n << ": " << q << " against " << g;
    return q == g;
  };
  for (std::uint32_t n = 0; n < 3'000'000; ++n) {
    if (!check(n)) return;
  }
  for (std::uint64_t n = 3'000'000; n <= 0xFFFFFFFFu; n += 999'983) {
    if (!check(static_cast<std::uint32_t>(n))) return;
  }
  for (const std::uint32_t n : {5u, 15u, 125u, 0xFFFFFFFFu, 4294967285u}) check(n);
}

struct PatternCase {
  double value;
  const char* fixed;
  const char* distance;
  const char* seconds;
};

TEST(NumberPatterns, Table) {
  const PatternCase cases[] = {
      {5, "5.00", "5.000", "05.0"},
      {0.5, "0.50", "0.500", "00.5"},
      {123.456, "123.46", "123.456", "123.5"},
      {12.5, "12.50", "12.500", "12.5"},
      {9.99995, "10.00", "10.000", "10.0"},
      {5.26, "5.26", "5.260", "05.3"},
      {30, "30.00", "30.000", "30.0"},
      {0, "0.00", "0.000", "00.0"},
      {12345.678, "12345.68", "12345.678", "12345.7"},
      {59.96, "59.96", "59.960", "60.0"},
  };
  for (const PatternCase& c : cases) {
    EXPECT_EQ(FormatFixed(c.value), c.fixed) << c.value;
    EXPECT_EQ(FormatDistance(c.value), c.distance) << c.value;
    EXPECT_EQ(FormatSeconds(c.value), c.seconds) << c.value;
  }
}

TEST(NumberPatterns, RoundLikePrintfOnTheStoredDouble) {
  // 0.125 is exact in binary: a true tie, which goes to even.
  EXPECT_EQ(FormatFixed(0.125), "0.12");
  // 2.675 is stored just below the tie, so it rounds down.
  EXPECT_EQ(FormatFixed(2.675), "2.67");
  EXPECT_EQ(FormatFixed(-0.001), "0.00");
}

TEST(DateAndTime, HeaderTexts) {
  const LocalTime t{2004, 3, 1, 14, 5, 9};
  EXPECT_EQ(DateText(t), "03-01-2004");
  EXPECT_EQ(TimeText(t), "14:05:09");
  FixedClock clock(t);
  EXPECT_EQ(DateText(clock.Now()), "03-01-2004");
}

}  // namespace
}  // namespace polnex
