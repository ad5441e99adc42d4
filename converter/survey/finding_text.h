#pragma once
// A finding's plain sentence and its numbered line, and the numbers they are written
// with, the same way in every sentence: distances with two decimals, seconds with one,
// precisions as 1:N with thousands separated. Independent of the program's locale.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "survey/job_survey.h"

namespace polnex {

// A finding's plain sentence: "setup on point 33 (record 24): no earlier observation
// reached it, so it starts frame 2".
std::string FindingText(const Finding& finding);
// A finding as every list shows it: "3. setup on point 33 ...", an information
// "4. (information) chain EP-99 has no end marker ...".
std::string FindingLine(const Finding& finding);
// The same line added to the end of `out` (a long list written into one buffer).
void AppendFindingLine(std::string& out, const Finding& finding);
// Every finding's line, in the list's order.
std::vector<std::string> FindingLinesOf(const FindingList& findings);

std::string Num(std::int64_t value);        // "1012"
std::string Signed(double value);           // "+0.35", "-0.68" (two decimals)
std::string Seconds(double seconds);        // "45.0"
std::string SignedSeconds(double seconds);  // "+12.0"
std::string Degrees(double degrees);        // "90.2028" (decimal degrees, four decimals)
std::string Precision(double n);            // "1:34,000"; "1:infinity" for an exact closure
// "point 7", "points 7 and 8", "points 1, 2 and 3"; after ten numbers "... and 12 more".
std::string PointList(std::span<const std::int64_t> points);
// The numbers alone, as PointList writes them.
std::string NumberList(std::span<const std::int64_t> points);

}  // namespace polnex
