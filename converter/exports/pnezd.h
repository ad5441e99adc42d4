#pragma once
// The job's points as the point file every civil package imports: one line per point,
// "point,northing,easting,elevation,description", three decimals, CR LF, no heading
// line. Single-byte text (Windows-1252), as the job's other outputs. A description
// holding a comma, a quote or a line break is quoted as CSV quotes it ("A,B" ->
// "\"A,B\"", a quote doubled).

#include "exports/export_options.h"
#include "formats/output_sink.h"
#include "survey/job_survey.h"

namespace polnex {

void WritePnezd(const JobSurvey& survey, const ExportOptions& options, OutputSink& out);

// A CSV field: as it is, or between quotes with its quotes doubled when it holds a
// comma, a quote or a line break.
std::string CsvField(std::string_view text);

}  // namespace polnex
