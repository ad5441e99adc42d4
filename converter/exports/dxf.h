#pragma once
// The job's points and lines as an ASCII DXF drawing of release 12, the version every
// CAD program and GIS reader opens: per point a POINT and a TEXT label (its name and
// description) on a layer named after its feature code, each chain a 3D polyline on
// its code's layer (a closed chain closed), and the instrument's stations on a layer of
// their own. X is the easting, Y the northing, Z the elevation, in the job's unit.
// Single-byte text (Windows-1252, stated in the header), CR LF.

#include <string>
#include <string_view>

#include "exports/export_options.h"
#include "formats/output_sink.h"
#include "survey/job_survey.h"

namespace polnex {

// The layer of the instrument's stations, and of points without a feature code.
inline constexpr std::string_view kDxfSetupLayer = "SETUPS";
inline constexpr std::string_view kDxfNoCodeLayer = "NO_CODE";

void WriteDxf(const JobSurvey& survey, const ExportOptions& options, OutputSink& out);

// The layer of a feature code: release 12 allows 31 letters, digits, "$", "-" and
// "_" in a layer name, so letters are upper-cased, anything else becomes "_" and the
// name is cut at 31. No code gives kDxfNoCodeLayer; a code that would fall on the
// station layer or the no-code layer gets "_CODE" after it.
std::string DxfLayerName(std::string_view code);

}  // namespace polnex
