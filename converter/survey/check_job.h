#pragma once
// The job check: the raw records and what the conversion knew of the job's points (the
// feature table with its taped measurements, the notes at their markers) reduced to
// local coordinates, with the field mistakes the geometry reveals. Pure: no file
// system, no toolkit; the conversion's outputs do not depend on it.
//
// Conventions: the first setup's station stands at options.start and its first
// backsight's direction has azimuth options.start_azimuth. A later setup on a point
// that has coordinates stands there; when its backsight point has coordinates in the
// same frame, the backsight orients the circle (the azimuth from station to backsight
// minus the backsight's reading), with or without a distance. A setup on a point no
// earlier record gave coordinates starts a new frame, placed like the first one. A
// point observed more than once keeps the coordinates of its first observation.
// Taped points take theirs from their synthetic setup, as the taped pass builds it.

#include <cstdint>
#include <memory>
#include <span>

#include "core/conversion.h"
#include "core/run_options.h"
#include "survey/job_survey.h"

namespace polnex {

// `raw` is the job's raw file; `converted` the result of converting it with `run`
// (its feature table and notes). The findings are numbered 1, 2, 3 ...
JobSurvey CheckJob(std::span<const std::uint8_t> raw, const ConversionResult& converted,
                   const RunOptions& run, const CheckOptions& options);

// The same in two steps, so that the walk can go on beside the conversion: Walk() needs
// only the feature table's entries (it may run while the conversion's record loop
// fills the table's taped measurements); Finish() takes the conversion's result, the
// taped setups and the findings over the whole job. Walk() hands its findings to
// `raised`, when given, a block of a few thousand at a time as it raises them and the
// rest once it is done: Finish() only adds findings after them, so what shows them can
// write their lines while the conversion goes on. What `raised` throws ends the walk.
class JobCheck {
 public:
  JobCheck(std::span<const std::uint8_t> raw, const RunOptions& run, const CheckOptions& options);
  ~JobCheck();
  JobCheck(const JobCheck&) = delete;
  JobCheck& operator=(const JobCheck&) = delete;

  void Walk(const FeatureTable& table, const FindingsRaised& raised = nullptr);
  JobSurvey Finish(const ConversionResult& converted);

 private:
  class Checker;
  std::unique_ptr<Checker> checker_;
};

}  // namespace polnex
