#include "survey/local_coordinates.h"

#include <cmath>
#include <numbers>

namespace polnex {

namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

}  // namespace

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
  const double z = zenith_degrees * kRadiansPerDegree;
  return {slope_distance * std::sin(z), slope_distance * std::cos(z)};
}

Coordinates ShotTarget(const Coordinates& station, double instrument_height, double azimuth,
                       const ReducedShot& shot, double target_height) {
  const double a = azimuth * kRadiansPerDegree;
  return {station.northing + shot.horizontal * std::cos(a),
          station.easting + shot.horizontal * std::sin(a),
          station.elevation + instrument_height + shot.vertical - target_height};
}

}  // namespace polnex
