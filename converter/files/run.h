#pragma once
// One conversion run: a job's raw files into STEM.obs and, when wanted, STEM.TRV,
// with the point-feature file STEM.pf built from STEM.CTX the first time.
//
// The job's files are looked up as they are named on disk (FindJobOnDisk): the
// outputs take the job's name as the raw file spells it, and an existing
// point-feature file in any case is used, never rebuilt beside it.
//
// The outputs are one set (output_set.h): all written completely first, then put in
// place together, or, when anything fails, none of them. A failing run leaves the
// earlier outputs exactly as they were and throws FileError naming the path. A
// point-feature file is built only while there is none, and put in place only if
// none has appeared meanwhile; one the user saved during the run is kept.
//
// Two runs of one job, in threads or processes, convert it one after the other. With
// `folders`, the runs of many jobs share each folder's listing and sweep (job_folders.h).
//
// Safe to call from several threads at once for different jobs.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/progress.h"
#include "core/run_options.h"
#include "exports/export_format.h"
#include "files/job.h"
#include "files/job_folders.h"
#include "formats/clock.h"
#include "survey/job_survey.h"

namespace polnex {

// The job check that goes with a conversion: the job reduced to local coordinates and
// its field mistakes found (survey/check_job.h). Every output it asks for joins the
// conversion's output set, so all are put in place together or none.
struct CheckRequest {
  bool enabled = true;  // false: no survey, no findings (--no-check)
  CheckOptions options;
  bool report = false;  // STEM-check.txt beside the outputs
  bool sketch = false;  // STEM.svg beside the outputs
  // The job for other office software (exports/): STEM.xml, STEM.csv, STEM.dxf beside
  // the outputs, in the order given. They are written from the survey even when the
  // check is off (then without its findings).
  std::vector<ExportFormat> exports;
  FootKind foot = FootKind::kInternational;  // the foot a LandXML file of a job in feet names
  PointNaming export_names = PointNaming::kPrefixed;
  // Called on the check's own thread while the conversion goes on, as the walk of the
  // raw records raises findings (every few thousand, and once the walk is done), with
  // the findings raised so far (numbered as the survey will number them; the run's
  // result may add more after them). What shows the findings can make their lines here,
  // beside the conversion instead of after it. With options.keep_findings off and
  // neither report nor sketch asked for, the result's survey keeps none of those handed
  // over here. What it throws fails the run.
  FindingsRaised walked;
};

struct RunResult {
  std::vector<std::string> warnings;
  std::vector<std::string> written;  // the paths of the files put in place, in order
  // The job check's survey, its findings numbered as the report numbers them (their
  // lines are written from it: FindingLine; those handed to CheckRequest::walked may be
  // forgotten, FindingList::kept_from); null when the check was off.
  std::shared_ptr<const JobSurvey> survey;

  std::size_t FindingCount() const { return survey ? survey->findings.size() : 0; }
};

// What a run does beyond the conversion itself.
struct RunControls {
  // Strict, for unattended runs: a warning fails the run. A warning of the conversion
  // puts nothing in place (the earlier outputs stay as they were); either way the run
  // throws WarningsFailure.
  bool warnings_fail = false;
};

// A strict run's failure: what() is the first warning (and how many more there are).
class WarningsFailure : public std::runtime_error {
 public:
  WarningsFailure(std::vector<std::string> warnings, bool placed);
  const std::vector<std::string>& Warnings() const { return warnings_; }
  // The outputs were put in place before the warning came (a point-feature file the
  // user saved meanwhile); otherwise the earlier outputs are as they were.
  bool Placed() const { return placed_; }

 private:
  std::vector<std::string> warnings_;
  bool placed_;
};

RunResult RunConversion(const Job& job, const RunOptions& options, ProgressSink& progress,
                        const Clock& clock, const CheckRequest& check,
                        JobFolders* folders = nullptr, const RunControls& controls = {});
// The same with the check as a default CheckRequest does it.
RunResult RunConversion(const Job& job, const RunOptions& options, ProgressSink& progress,
                        const Clock& clock, JobFolders* folders = nullptr,
                        const RunControls& controls = {});

// The job on disk checked without converting it: its files read as a conversion reads
// them, nothing written (the window's Job Check page). Throws FileError as
// RunConversion does; the warnings of the conversion it did not write are dropped.
std::shared_ptr<const JobSurvey> SurveyJobOnDisk(const Job& job, const RunOptions& options,
                                                 const CheckOptions& check);

// The path of the check report of a job: STEM-check.txt.
std::string CheckReportPath(const Job& job);
// The path of the plan sketch of a job: STEM.svg.
std::string SketchPath(const Job& job);

// The path of an export of a job: STEM.xml, STEM.csv or STEM.dxf.
std::string ExportPath(const Job& job, ExportFormat format);

// One export of the job on disk, written to `path` (the window's Export...): the job
// surveyed as SurveyJobOnDisk does it and the file written as a conversion writes it
// (the same bytes for the same options and clock), through an output set of its own,
// so a failure keeps an earlier file at `path` as it was; `path` is never one of the
// job's raw, point-name, notes or point-feature files. `check` gives the start
// values and tolerances, `foot` and `naming` what CheckRequest's do. Returns the
// survey the file was written from. Throws FileError naming the path.
std::shared_ptr<const JobSurvey> ExportJobOnDisk(const Job& job, const RunOptions& options,
                                                 const CheckOptions& check, ExportFormat format,
                                                 FootKind foot, PointNaming naming,
                                                 const std::string& path, const Clock& clock);

}  // namespace polnex
