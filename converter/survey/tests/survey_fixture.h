#pragma once
// A job described in the job tool's language, converted in memory and checked: the
// survey of the job as the check reduces it. The point-feature file is given as text,
// or built from the point names when there is none.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/conversion.h"
#include "jobtool/job_description.h"
#include "survey/check_job.h"
#include "survey/check_report.h"

namespace polnex::testing {

inline JobSurvey SurveyOf(std::string_view description, const CheckOptions& check = {},
                          const std::optional<std::string>& pf = std::nullopt,
                          const RunOptions& options = {}) {
  const jobtool::JobFiles files = jobtool::BuildJob(description);
  JobBytes job;
  job.base_name = "JOB";
  job.raw = files.hvd;
  if (files.has_ctx) job.point_names = std::span<const std::uint8_t>(files.ctx);
  job.point_names_name = "JOB.CTX";
  if (files.has_rtx) job.notes = std::span<const std::uint8_t>(files.rtx);
  if (pf) {
    job.point_features = std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(pf->data()), pf->size());
  }
  StringSink obs, trv, built;
  NoProgress progress;
  const FixedClock clock(LocalTime{2004, 3, 1, 14, 5, 9});
  const ConversionResult converted =
      Convert(job, options, clock, progress, JobSinks{obs, &trv, &built});
  return CheckJob(files.hvd, converted, options, check);
}

// The findings as the lists show them ("1. ...").
inline std::vector<std::string> FindingLines(const JobSurvey& survey) {
  std::vector<std::string> lines;
  for (const Finding& f : survey.findings) lines.push_back(FindingLine(f));
  return lines;
}

}  // namespace polnex::testing
