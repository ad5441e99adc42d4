#pragma once
// What the exports of a job need beside its reduced survey: the job's name and unit,
// how its points are named, and the moment of the run.

#include <string>

#include "formats/clock.h"

namespace polnex {

// The kind of foot a job in feet is measured in. The two differ by 2 parts in a
// million: 0.6 over a thousand feet-long traverse, 10 feet over a state plane's
// coordinates. The international foot is the default; offices on older grids choose
// the US survey foot.
enum class FootKind { kInternational, kUsSurvey };

// How a point is named in the exports: as the OBS file names it (the point prefix and
// the number, "S1001") or by its bare number ("1001"), which civil packages that take
// numeric point numbers only need.
enum class PointNaming { kPrefixed, kBare };

struct ExportOptions {
  std::string job_name;  // as the outputs spell it (single-byte Windows-1252)
  bool metric = false;   // the job's distances are metres (else feet)
  FootKind foot = FootKind::kInternational;
  std::string point_prefix = "S";  // the OBS file's point prefix
  PointNaming naming = PointNaming::kPrefixed;
  LocalTime made;  // when the run made the file
};

}  // namespace polnex
