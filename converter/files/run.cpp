#include "files/run.h"

#include <cerrno>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

#include "core/conversion.h"
#include "files/file_error.h"
#include "files/file_io.h"
#include "files/output_set.h"
#include "formats/ansi_text.h"
#include "formats/number_text.h"
#include "sketch/svg_writer.h"
#include "survey/check_job.h"
#include "survey/check_report.h"

namespace polnex {

namespace {

std::optional<std::span<const std::uint8_t>> View(
    const std::optional<std::vector<std::uint8_t>>& bytes) {
  if (!bytes) return std::nullopt;
  return std::span<const std::uint8_t>(*bytes);
}

// The outputs are single-byte text in the Windows code page. On Windows a file name
// already is; elsewhere it is UTF-8 and is converted.
std::string OutputText(const std::string& from_file_name, bool& lossy) {
#ifdef _WIN32
  (void)lossy;
  return from_file_name;
#else
  return ToWindows1252(from_file_name, &lossy);
#endif
}

// The job's files as a conversion reads them, and the options and name the outputs
// show.
struct JobInput {
  std::vector<std::uint8_t> raw;
  std::optional<std::vector<std::uint8_t>> point_features, point_names, notes;
  std::string base_name;
  RunOptions options;
  bool lossy_name = false;

  JobBytes Bytes(const Job& job) const {
    JobBytes bytes;
    bytes.base_name = base_name;
    bytes.raw = raw;
    bytes.point_names = View(point_names);
    bytes.point_names_name = job.CtxPath;
    bytes.notes = View(notes);
    bytes.point_features = View(point_features);
    return bytes;
  }
};

JobInput ReadJob(const Job& job, const RunOptions& chosen_options) {
  JobInput in;
  // The raw file must be there: converting nothing and calling it complete would
  // hide a failed download.
  in.raw = ReadWholeFile(job.HvdPath);
  in.point_features = ReadFileIfExists(job.PfPath);
  if (!in.point_features) in.point_names = ReadFileIfExists(job.CtxPath);
  in.notes = ReadFileIfExists(job.RtxPath);
  in.base_name = OutputText(job.BaseName, in.lossy_name);
  in.options = chosen_options;
  in.options.RunSuffix = OutputText(in.options.RunSuffix, in.lossy_name);
  return in;
}

// The job check's walk on a thread of its own, beside the conversion's record loop: the
// check then costs the run little more than its last steps.
class CheckBeside final : public FeatureTableWatcher {
 public:
  explicit CheckBeside(JobCheck& check) : check_(check) {}
  ~CheckBeside() override { Done(); }
  CheckBeside(const CheckBeside&) = delete;
  CheckBeside& operator=(const CheckBeside&) = delete;

  void Loaded(const FeatureTable& table) override {
    try {
      thread_ = std::thread([this, &table] { Walk(table); });
    } catch (const std::system_error&) {
      Walk(table);  // no thread to be had: the walk goes first
    }
  }
  void Done() noexcept override {
    if (thread_.joinable()) thread_.join();
  }
  // What the walk failed with (running out of memory), once it is done.
  void Rethrow() const {
    if (error_) std::rethrow_exception(error_);
  }

 private:
  void Walk(const FeatureTable& table) noexcept {
    try {
      check_.Walk(table);
    } catch (...) {
      error_ = std::current_exception();
    }
  }

  JobCheck& check_;
  std::thread thread_;
  std::exception_ptr error_;
};

// Discards what it is given: a conversion run only for what it knows of the job.
class NoOutput final : public OutputSink {
 public:
  void Write(std::string_view) override {}
};

}  // namespace

std::string CheckReportPath(const Job& job) { return job.FileStem + "-check.txt"; }

std::string SketchPath(const Job& job) { return job.FileStem + ".svg"; }

std::shared_ptr<const JobSurvey> SurveyJobOnDisk(const Job& chosen, const RunOptions& options,
                                                 const CheckOptions& check) {
  const Job job = FindJobOnDisk(chosen);
  const JobInput in = ReadJob(job, options);
  NoOutput obs, trv, pf;
  NoProgress progress;
  const FixedClock clock(LocalTime{});
  ConversionResult converted;
  try {
    converted = Convert(in.Bytes(job), in.options, clock, progress, JobSinks{obs, &trv, &pf});
  } catch (const std::bad_alloc&) {
    throw FileError("read", job.HvdPath, ENOMEM);
  }
  return std::make_shared<const JobSurvey>(CheckJob(in.raw, converted, in.options, check));
}

RunResult RunConversion(const Job& chosen, const RunOptions& chosen_options, ProgressSink& progress,
                        const Clock& clock, JobFolders* folders) {
  return RunConversion(chosen, chosen_options, progress, clock, CheckRequest{}, folders);
}

RunResult RunConversion(const Job& chosen, const RunOptions& chosen_options, ProgressSink& progress,
                        const Clock& clock, const CheckRequest& check, JobFolders* folders) {
  // One run converts a job at a time: another run of it (a second batch on the folder)
  // waits here, and then reads the point-feature file the first one built. A folder that
  // cannot be written fails below, naming the output.
  std::unique_ptr<OutputLock> converting;
  try {
    converting = std::make_unique<OutputLock>(chosen.FileStem + ".HVD");
  } catch (const FileError&) {
  }
  const Job job = FindJobOnDisk(chosen, folders);
  const JobInput in = ReadJob(job, chosen_options);
  const std::vector<std::uint8_t>& raw = in.raw;
  const std::optional<std::vector<std::uint8_t>>& point_features = in.point_features;
  const std::optional<std::vector<std::uint8_t>>& point_names = in.point_names;
  const RunOptions& options = in.options;

  std::vector<std::string> warnings;
  if (in.lossy_name) {
    warnings.push_back(
        "the job's name \"" + job.BaseName +
        "\" has letters the Windows code page lacks: the outputs show them as \"?\"");
  }

  // The outputs are written beside the job and put in place together only once the
  // whole run has succeeded.
  OutputSet outputs(folders);
  OutputSink* trv =
      options.TrvWanted ? &outputs.Add(job.TrvPath, OutputSet::Placement::kReplace) : nullptr;
  OutputSink& obs = outputs.Add(job.ObsPath, OutputSet::Placement::kReplace);
  OutputSink* pf = !point_features && point_names
                       ? &outputs.Add(job.PfPath, OutputSet::Placement::kCreateIfAbsent)
                       : nullptr;

  OutputSink* report = check.enabled && check.report
                           ? &outputs.Add(CheckReportPath(job), OutputSet::Placement::kReplace)
                           : nullptr;
  OutputSink* sketch = check.enabled && check.sketch
                           ? &outputs.Add(SketchPath(job), OutputSet::Placement::kReplace)
                           : nullptr;

  ConversionResult converted;
  std::shared_ptr<const JobSurvey> survey;
  try {
    std::optional<JobCheck> job_check;
    std::optional<CheckBeside> beside;
    if (check.enabled) beside.emplace(job_check.emplace(raw, options, check.options));
    const JobSinks sinks{obs, trv, pf, beside ? &*beside : nullptr};
    converted = Convert(in.Bytes(job), options, clock, progress, sinks);
    if (beside) {
      beside->Rethrow();
      survey = std::make_shared<const JobSurvey>(job_check->Finish(converted));
      if (report) {
        WriteCheckReport(
            *report, CheckReportInfo{in.base_name, options, check.options, clock.Now()}, *survey);
      }
      if (sketch) {
        SketchTitle title{in.base_name, std::string(UnitName(options.Unit)), DateText(clock.Now())};
        WriteSketchSvg(BuildSketch(*survey, std::move(title)), *sketch);
      }
    }
  } catch (const std::bad_alloc&) {
    // What the run was making when memory ran out: the outputs.
    throw FileError("write", job.ObsPath, ENOMEM);
  }
  if (pf && !converted.point_features_built) outputs.Drop(*pf);

  const OutputSet::Committed committed = outputs.Commit();
  for (const std::string& note : committed.mended) warnings.push_back(note);
  for (std::string& warning : converted.warnings) warnings.push_back(std::move(warning));
  for (const std::string& path : committed.kept) {
    warnings.push_back(
        "the point-feature file \"" + path +
        "\" was saved while this run built one from the point names: it is kept as it is, and "
        "this run used the built one; convert again to use yours");
  }

  // The point-feature file first, as the run made it.
  std::vector<std::string> written;
  for (const std::string& path : committed.placed) {
    if (path == job.PfPath) written.push_back(path);
  }
  for (const std::string& path : committed.placed) {
    if (path != job.PfPath) written.push_back(path);
  }

  std::vector<std::string> findings;
  if (survey) {
    for (const Finding& finding : survey->findings) findings.push_back(FindingLine(finding));
  }

  progress.SetPercent(100);
  progress.SetLabel("Conversion Complete");
  return RunResult{std::move(warnings), std::move(written), std::move(findings), std::move(survey)};
}

}  // namespace polnex
