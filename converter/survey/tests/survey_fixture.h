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
#include "survey/check_job.h"
#include "survey/check_report.h"
#include "testing/converted_in_memory.h"

namespace polnex::testing {

inline JobSurvey SurveyOf(std::string_view description, const CheckOptions& check = {},
                          const std::optional<std::string>& pf = std::nullopt,
                          const RunOptions& options = {}) {
  const ConvertedInMemory converted = ConvertInMemory(description, options, pf);
  return CheckJob(converted.files.hvd, converted.result, options, check);
}

// The findings as the lists show them ("1. ...").
inline std::vector<std::string> FindingLines(const JobSurvey& survey) {
  return FindingLinesOf(survey.findings);
}

}  // namespace polnex::testing
