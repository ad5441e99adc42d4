#pragma once
// A job described in the job tool's language, converted in memory: its files made by
// the job tool, the point-feature file given as text (or none, so that it is built from
// the point names), the output texts and what Convert handed back. The headers show
// 1 March 2004, 14:05:09.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/conversion.h"
#include "jobtool/job_description.h"

namespace polnex::testing {

struct ConvertedInMemory {
  jobtool::JobFiles files;
  std::string obs, trv, pf;  // pf: the point-feature file built, if it was
  ConversionResult result;   // its feature table views `pf` of the call: keep it alive
};

inline ConvertedInMemory ConvertInMemory(std::string_view description, const RunOptions& options,
                                         const std::optional<std::string>& pf,
                                         std::string_view base_name = "JOB") {
  ConvertedInMemory converted;
  converted.files = jobtool::BuildJob(description);
  const jobtool::JobFiles& files = converted.files;
  JobBytes job;
  job.base_name = base_name;
  job.raw = files.hvd;
  if (files.has_ctx) job.point_names = std::span<const std::uint8_t>(files.ctx);
  job.raw_name = "JOB.HVD";
  job.point_names_name = "JOB.CTX";
  job.point_features_name = "JOB.pf";
  if (files.has_rtx) job.notes = std::span<const std::uint8_t>(files.rtx);
  if (pf) {
    job.point_features = std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(pf->data()), pf->size());
  }
  StringSink obs, trv, built;
  NoProgress progress;
  const FixedClock clock(LocalTime{2004, 3, 1, 14, 5, 9});
  converted.result = Convert(job, options, clock, progress, JobSinks{obs, &trv, &built});
  converted.obs = obs.Text();
  converted.trv = trv.Text();
  converted.pf = built.Text();
  return converted;
}

}  // namespace polnex::testing
