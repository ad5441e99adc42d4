#pragma once
// The options of one conversion run, taken from the window (or the command line) at
// the start of the run and fixed for the whole run.

#include <string>
#include <string_view>

namespace polnex {

// The job's distance unit, chosen by the English/Metric buttons (or --metric). No distance
// is ever converted: the unit only names itself in the distance-unit remarks.
enum class DistanceUnit { kFeet, kMeters };

// The unit's name as the remarks write it.
constexpr std::string_view UnitName(DistanceUnit unit) {
  return unit == DistanceUnit::kMeters ? "METERS" : "FEET";
}

struct RunOptions {
  bool TrvWanted = false;                   // "OBS Only" unchecked
  DistanceUnit Unit = DistanceUnit::kFeet;  // only names the unit in remarks
  std::string CommentDelim = ",";           // splits description and comment when the .pf is built
  std::string CurveCode = "*";              // marks a curve point; may be empty
  std::string PtPrefix = "S";     // written in front of every point number in the OBS file
  std::string RunSuffix = "-99";  // follows every chain name
};

}  // namespace polnex
