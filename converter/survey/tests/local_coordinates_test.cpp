// The sine and cosine of an angle in degrees against the exact values: whole degrees,
// the half degree between two, the quarter points, angles outside one turn and a sweep
// of seconds, all to within a unit or two of the last digit.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "survey/local_coordinates.h"

namespace polnex {
namespace {

TEST(SineCosineOfDegrees, AgreesWithTheExactValuesToTheLastDigits) {
  // The reference: the angle brought into one turn (exactly), then the sine and cosine
  // of its radians in extended precision.
  constexpr double kClose = 2.3e-16;
  auto expect_close = [](double degrees) {
    const long double turn = std::fmod(static_cast<long double>(degrees), 360.0L);
    const long double radians = turn * (std::numbers::pi_v<long double> / 180);
    const SineCosine got = SineCosineOfDegrees(degrees);
    EXPECT_NEAR(got.sin, static_cast<double>(std::sin(radians)), kClose) << degrees;
    EXPECT_NEAR(got.cos, static_cast<double>(std::cos(radians)), kClose) << degrees;
  };
  for (const double degrees : {0.0, 0.5, 1.0, 44.5, 45.0, 89.999999, 90.0, 180.0, 270.0, 359.5,
                               359.9999999, 360.0, -0.25, -90.0, 725.75, 123456.789}) {
    expect_close(degrees);
  }
  for (int seconds = 0; seconds < 360 * 3600; seconds += 997) expect_close(seconds / 3600.0);
  // A quarter turn's are exact, as the conventions' right angles need.
  EXPECT_EQ(SineCosineOfDegrees(90).cos, 0.0);
  EXPECT_EQ(SineCosineOfDegrees(180).sin, 0.0);
  EXPECT_EQ(SineCosineOfDegrees(270).cos, 0.0);
}

TEST(SineCosineOfDegrees, NotANumberStaysSo) {
  const SineCosine got = SineCosineOfDegrees(std::nan(""));
  EXPECT_TRUE(std::isnan(got.sin));
  EXPECT_TRUE(std::isnan(got.cos));
}

}  // namespace
}  // namespace polnex
