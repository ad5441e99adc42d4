#pragma once
// The texts every export writes for a point: its name and its description.

#include <cstdint>
#include <string>

#include "exports/export_options.h"
#include "survey/job_survey.h"

namespace polnex {

// The point's name: the OBS file's point text ("S1001") or its bare number ("1001").
std::string ExportPointName(std::int64_t number, const ExportOptions& options);

// What an office reads as the point's description: its feature code, then its comment
// after a blank ("TREE OAK", "CP IRON PIN"); the chain and curve markers are left out,
// since the chains travel as lines of their own. Empty for a point the point-feature
// file has no entry of. Single-byte text, as the point-feature file holds it.
std::string ExportDescription(const SurveyPoint& point);

// Decimal text of `value` with at most `decimals` decimals, trailing zeros dropped
// ("5000", "91.2555556", "-0.5"); never "-0". For the XML and DXF numbers, which
// readers parse as doubles.
std::string DecimalText(double value, int decimals);

// Decimal text with exactly `decimals` decimals ("5000.000"); never "-0.000".
std::string FixedDecimalText(double value, int decimals);

}  // namespace polnex
