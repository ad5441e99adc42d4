#pragma once
// A whole conversion in memory: the job's files made by the job tool from a
// description, the point-feature file given as text (or none, so that it is built from
// the point names), and the output texts and warnings back. The headers show
// 1 March 2004, 14:05:09; the options are the window's defaults unless given.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/conversion.h"
#include "jobtool/job_description.h"
#include "testing/lines.h"

namespace polnex::testing {

struct Converted {
  std::string obs, trv, pf;  // pf: the point-feature file built, if it was
  bool pf_built = false;
  std::vector<std::string> warnings;
  std::vector<std::string> ObsLines() const { return Lines(obs); }
  std::vector<std::string> TrvLines() const { return Lines(trv); }
};

inline Converted ConvertJob(std::string_view description, const RunOptions& options = {},
                            const std::optional<std::string>& pf = std::nullopt,
                            std::string_view base_name = "JOB") {
  const jobtool::JobFiles files = jobtool::BuildJob(description);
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
  const ConversionResult result =
      Convert(job, options, clock, progress, JobSinks{obs, &trv, &built});
  return Converted{obs.Text(), trv.Text(), built.Text(), result.point_features_built,
                   result.warnings};
}

}  // namespace polnex::testing
