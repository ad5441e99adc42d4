#pragma once
// Plane survey geometry in a local frame: northing, easting and elevation in the job's
// unit, angles in decimal degrees, azimuths clockwise from north.

#include "survey/job_survey.h"

namespace polnex {

// An angle brought into [0, 360).
double NormalizedDegrees(double degrees);
// An angle difference brought into (-180, 180].
double SignedDegrees(double degrees);

// The sine and cosine of an angle in degrees, to a unit or two of the last digit (a
// quarter turn's exactly), several times quicker than the library's of its radians:
// the check takes them twice a shot.
struct SineCosine {
  double sin = 0;
  double cos = 0;
};
SineCosine SineCosineOfDegrees(double degrees);

// The azimuth from `from` to `to`; 0 when the two coincide.
double AzimuthBetween(const Coordinates& from, const Coordinates& to);
double HorizontalDistanceBetween(const Coordinates& a, const Coordinates& b);
double DistanceBetween(const Coordinates& a, const Coordinates& b);

// A shot reduced: horizontal distance = slope distance x sin(zenith), vertical =
// slope distance x cos(zenith).
struct ReducedShot {
  double horizontal = 0;
  double vertical = 0;
};
ReducedShot ReduceShot(double slope_distance, double zenith_degrees);

// Where a shot lands: the station's coordinates moved by the horizontal distance along
// the azimuth, and by instrument height + vertical - target height in elevation.
Coordinates ShotTarget(const Coordinates& station, double instrument_height, double azimuth,
                       const ReducedShot& shot, double target_height);

}  // namespace polnex
