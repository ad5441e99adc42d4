#pragma once
// The check report (JOB-check.txt): plain single-byte text with CR LF line ends, like
// the other text outputs, so it opens in Notepad. The job, the conventions and
// tolerances of the check, the findings (the mistakes), the information lines (what
// could not be checked, what is legal but listed), the frames, then every point with
// its coordinates, frame and description.

#include <string>
#include <string_view>

#include "core/run_options.h"
#include "formats/clock.h"
#include "formats/output_sink.h"
#include "survey/finding_text.h"
#include "survey/job_survey.h"

namespace polnex {

struct CheckReportInfo {
  std::string_view job_name;  // single-byte, as the outputs show it
  const RunOptions& run;      // its unit names the distances
  const CheckOptions& check;
  LocalTime checked;
};

void WriteCheckReport(OutputSink& out, const CheckReportInfo& info, const JobSurvey& survey);

}  // namespace polnex
