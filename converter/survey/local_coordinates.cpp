#include "survey/local_coordinates.h"

#include <array>
#include <cmath>
#include <numbers>

namespace polnex {

namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

// The sine and cosine of every whole degree, 0 to 360: the first quadrant's from the
// library, the others' by symmetry, so that a quarter turn's are exactly 0 and 1.
struct WholeDegrees {
  std::array<double, 361> sin{}, cos{};
  WholeDegrees() {
    for (int d = 0; d <= 90; ++d) {
      const double s = d == 90 ? 1 : std::sin(d * kRadiansPerDegree);
      const double c = d == 90 ? 0 : std::cos(d * kRadiansPerDegree);
      sin[d] = s, cos[d] = c;                // d
      sin[180 - d] = s, cos[180 - d] = -c;   // 180 - d
      sin[180 + d] = -s, cos[180 + d] = -c;  // 180 + d
      sin[360 - d] = -s, cos[360 - d] = c;   // 360 - d
    }
  }
};

}  // namespace

SineCosine SineCosineOfDegrees(double degrees) {
  if (!(degrees >= 0 && degrees < 360)) {
    degrees = NormalizedDegrees(degrees);
    if (!std::isfinite(degrees)) return {std::sin(degrees), std::cos(degrees)};
  }
  // The angle as its nearest whole degree and a rest of half a degree at most: the
  // rest's sine and cosine are a few terms of their series (the first term left out is
  // below a thousandth of the last digit), and the sum's come from the sum formulas.
  static const WholeDegrees whole;
  const int d = static_cast<int>(degrees + 0.5);
  const double r = (degrees - d) * kRadiansPerDegree, r2 = r * r;
  // (the series' factors as products, not quotients: a division takes many times longer)
  constexpr double k3 = 1.0 / 6, k5 = 1.0 / 120, k7 = 1.0 / 5040;
  constexpr double k4 = 1.0 / 24, k6 = 1.0 / 720;
  const double sin_r = r + r * r2 * (-k3 + r2 * (k5 - r2 * k7));
  const double cos_r = 1 + r2 * (-0.5 + r2 * (k4 - r2 * k6));
  return {whole.sin[d] * cos_r + whole.cos[d] * sin_r, whole.cos[d] * cos_r - whole.sin[d] * sin_r};
}

double NormalizedDegrees(double degrees) {
  double d = std::fmod(degrees, 360.0);
  if (d < 0) d += 360.0;
  return d >= 360.0 ? 0.0 : d;
}

double SignedDegrees(double degrees) {
  const double d = NormalizedDegrees(degrees);
  return d > 180.0 ? d - 360.0 : d;
}

double AzimuthBetween(const Coordinates& from, const Coordinates& to) {
  const double dn = to.northing - from.northing;
  const double de = to.easting - from.easting;
  if (dn == 0 && de == 0) return 0;
  return NormalizedDegrees(std::atan2(de, dn) / kRadiansPerDegree);
}

// Coordinates stay far from the range where squaring a difference could overflow or
// lose its digits, so the plain root of the squares serves (std::hypot's care for those
// ranges makes it several times slower, and the check takes it once a shot).
double HorizontalDistanceBetween(const Coordinates& a, const Coordinates& b) {
  const double dn = b.northing - a.northing, de = b.easting - a.easting;
  return std::sqrt(dn * dn + de * de);
}

double DistanceBetween(const Coordinates& a, const Coordinates& b) {
  const double dn = b.northing - a.northing, de = b.easting - a.easting;
  const double dz = b.elevation - a.elevation;
  return std::sqrt(dn * dn + de * de + dz * dz);
}

ReducedShot ReduceShot(double slope_distance, double zenith_degrees) {
  const SineCosine z = SineCosineOfDegrees(zenith_degrees);
  return {slope_distance * z.sin, slope_distance * z.cos};
}

Coordinates ShotTarget(const Coordinates& station, double instrument_height, double azimuth,
                       const ReducedShot& shot, double target_height) {
  const SineCosine a = SineCosineOfDegrees(azimuth);
  return {station.northing + shot.horizontal * a.cos, station.easting + shot.horizontal * a.sin,
          station.elevation + instrument_height + shot.vertical - target_height};
}

}  // namespace polnex
