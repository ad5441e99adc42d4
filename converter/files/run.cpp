#include "files/run.h"

#include <cerrno>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "core/conversion.h"
#include "files/file_error.h"
#include "files/file_io.h"
#include "files/output_set.h"
#include "files/platform.h"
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

// A name as the outputs show it. They are single-byte text in the Windows code page:
// on Windows a file name already is; elsewhere it is UTF-8 and is converted, and a
// letter the code page lacks becomes "?" (`lossy`). A control character (a line break,
// an escape) would break the line it is written into: it becomes a blank, as a line
// break in a point name does (`controls`).
struct OutputName {
  std::string text;
  bool lossy = false;
  bool controls = false;
};

OutputName OutputText(const std::string& from_file_name) {
  OutputName name;
#ifdef _WIN32
  name.text = from_file_name;
#else
  name.text = ToWindows1252(from_file_name, &name.lossy);
#endif
  for (char& c : name.text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      c = ' ';
      name.controls = true;
    }
  }
  return name;
}

// The job's files as a conversion reads them, and the options and name the outputs
// show.
struct JobInput {
  std::vector<std::uint8_t> raw;
  std::optional<std::vector<std::uint8_t>> point_features, point_names, notes;
  OutputName name, suffix;  // the job's name and the chain suffix
  RunOptions options;

  JobBytes Bytes(const Job& job) const {
    JobBytes bytes;
    bytes.base_name = name.text;
    bytes.raw = raw;
    bytes.point_names = View(point_names);
    bytes.raw_name = job.HvdPath;
    bytes.point_names_name = job.CtxPath;
    bytes.point_features_name = job.PfPath;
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
  if (!in.point_features) {
    in.point_names = ReadFileIfExists(job.CtxPath);
  } else {
    // With a point-feature file, the point names only tell the warnings whether that
    // file lacks names it could have had: a point-name file that cannot be read then
    // costs the check, never the conversion.
    try {
      in.point_names = ReadFileIfExists(job.CtxPath);
    } catch (const FileError&) {
    }
  }
  in.notes = ReadFileIfExists(job.RtxPath);
  in.name = OutputText(job.BaseName);
  in.suffix = OutputText(chosen_options.RunSuffix);
  in.options = chosen_options;
  in.options.RunSuffix = in.suffix.text;
  return in;
}

// The job check's walk on a thread of its own, beside the conversion's record loop: the
// check then costs the run little more than its last steps.
class CheckBeside final : public FeatureTableWatcher {
 public:
  // `walked`, when set, is handed the findings the walk raises.
  CheckBeside(JobCheck& check, FindingsRaised walked)
      : check_(check), walked_(std::move(walked)) {}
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
      check_.Walk(table, walked_);
    } catch (...) {
      error_ = std::current_exception();
    }
  }

  JobCheck& check_;
  const FindingsRaised walked_;
  std::thread thread_;
  std::exception_ptr error_;
};

// What the outputs show of the job's name and the chain suffix, when it is not what
// they are.
std::vector<std::string> NameWarnings(const Job& job, const JobInput& in,
                                      const std::string& suffix) {
  std::vector<std::string> warnings;
  if (in.name.lossy) {
    warnings.push_back(
        "the job's name \"" + job.BaseName +
        "\" has letters the Windows code page lacks: the outputs show them as \"?\"");
  }
  if (in.name.controls) {
    warnings.push_back("the job's name \"" + job.BaseName +
                       "\" has control characters: the outputs show them as blanks");
  }
  // A suffix taken from the job's name has the name's faults, told above.
  if (in.suffix.lossy && !in.name.lossy) {
    warnings.push_back("the chain suffix \"" + suffix +
                       "\" has letters the Windows code page lacks: the chain names show "
                       "them as \"?\"");
  }
  if (in.suffix.controls && !in.name.controls) {
    warnings.push_back("the chain suffix \"" + suffix +
                       "\" has control characters: the chain names show them as blanks");
  }
  return warnings;
}

// Discards what it is given: a conversion run only for what it knows of the job.
class NoOutput final : public OutputSink {
 public:
  void Write(std::string_view) override {}
};

}  // namespace

std::string CheckReportPath(const Job& job) { return job.FileStem + "-check.txt"; }

std::string SketchPath(const Job& job) { return job.FileStem + ".svg"; }

std::string ExportPath(const Job& job, ExportFormat format) {
  return job.FileStem + std::string(ExportExtension(format));
}

namespace {

// The job read as a conversion reads it, converted into nothing and checked.
std::shared_ptr<const JobSurvey> SurveyOf(const Job& job, const JobInput& in,
                                          const CheckOptions& check) {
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

// What an export of the job says of it beside its survey.
ExportOptions ExportOptionsOf(const JobInput& in, FootKind foot, PointNaming naming,
                              const Clock& clock) {
  ExportOptions exported;
  exported.job_name = in.name.text;
  exported.metric = in.options.Unit == DistanceUnit::kMeters;
  exported.foot = foot;
  exported.point_prefix = in.options.PtPrefix;
  exported.naming = naming;
  exported.made = clock.Now();
  return exported;
}

}  // namespace

std::shared_ptr<const JobSurvey> SurveyJobOnDisk(const Job& chosen, const RunOptions& options,
                                                 const CheckOptions& check) {
  const Job job = FindJobOnDisk(chosen);
  return SurveyOf(job, ReadJob(job, options), check);
}

std::shared_ptr<const JobSurvey> ExportJobOnDisk(const Job& chosen, const RunOptions& options,
                                                 const CheckOptions& check, ExportFormat format,
                                                 FootKind foot, PointNaming naming,
                                                 const std::string& path, const Clock& clock) {
  const Job job = FindJobOnDisk(chosen);
  // The job's field data and the user's corrections are never written over, whatever
  // name the user gave: an export can be made again, they cannot.
  platform::FileIdentity target;
  if (platform::IdentityOf(path, target).ok()) {
    for (const std::string* own : {&job.HvdPath, &job.CtxPath, &job.RtxPath, &job.PfPath}) {
      platform::FileIdentity input;
      if (platform::IdentityOf(*own, input).ok() && input == target)
        throw FileError("replace", path, EEXIST,
                        "it is one of the job's own files, which an export never replaces");
    }
  }
  const JobInput in = ReadJob(job, options);
  std::shared_ptr<const JobSurvey> survey = SurveyOf(job, in, check);
  OutputSet outputs;
  OutputSink& out = outputs.Add(path, OutputSet::Placement::kReplace);
  try {
    WriteExport(format, *survey, ExportOptionsOf(in, foot, naming, clock), out);
  } catch (const std::bad_alloc&) {
    throw FileError("write", path, ENOMEM);
  }
  outputs.Commit();
  return survey;
}

WarningsFailure::WarningsFailure(std::vector<std::string> warnings, bool placed)
    : std::runtime_error(warnings.front() +
                         (warnings.size() > 1
                              ? " (and " + std::to_string(warnings.size() - 1) +
                                    (warnings.size() == 2 ? " more warning)" : " more warnings)")
                              : std::string())),
      warnings_(std::move(warnings)),
      placed_(placed) {}

RunResult RunConversion(const Job& chosen, const RunOptions& chosen_options, ProgressSink& progress,
                        const Clock& clock, JobFolders* folders, const RunControls& controls) {
  return RunConversion(chosen, chosen_options, progress, clock, CheckRequest{}, folders, controls);
}

RunResult RunConversion(const Job& chosen, const RunOptions& chosen_options, ProgressSink& progress,
                        const Clock& clock, const CheckRequest& check, JobFolders* folders,
                        const RunControls& controls) {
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

  std::vector<std::string> warnings = NameWarnings(job, in, chosen_options.RunSuffix);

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

  std::vector<std::pair<ExportFormat, OutputSink*>> exports;
  for (const ExportFormat format : check.exports) {
    exports.emplace_back(format,
                         &outputs.Add(ExportPath(job, format), OutputSet::Placement::kReplace));
  }

  // What draws or exports the job reads its every shot; what reports or draws it, its
  // every finding.
  CheckOptions check_options = check.options;
  if (sketch || !exports.empty()) check_options.keep_shots = true;
  if (report || sketch) check_options.keep_findings = true;

  ConversionResult converted;
  std::shared_ptr<const JobSurvey> survey;
  try {
    std::optional<JobCheck> job_check;
    std::optional<CheckBeside> beside;
    // The exports are written from the survey: without the check they still need it.
    if (check.enabled || !exports.empty())
      beside.emplace(job_check.emplace(raw, options, check_options),
                     check.enabled ? check.walked : nullptr);
    const JobSinks sinks{obs, trv, pf, beside ? &*beside : nullptr};
    converted = Convert(in.Bytes(job), options, clock, progress, sinks);
    if (beside) {
      beside->Rethrow();
      survey = std::make_shared<const JobSurvey>(job_check->Finish(converted));
      if (report) {
        WriteCheckReport(
            *report, CheckReportInfo{in.name.text, options, check.options, clock.Now()}, *survey);
      }
      if (sketch) {
        SketchTitle title{in.name.text, std::string(UnitName(options.Unit)), DateText(clock.Now())};
        WriteSketchSvg(BuildSketch(*survey, std::move(title)), *sketch);
      }

      const ExportOptions exported = ExportOptionsOf(in, check.foot, check.export_names, clock);
      for (const auto& [format, sink] : exports) WriteExport(format, *survey, exported, *sink);
    }
  } catch (const std::bad_alloc&) {
    // What the run was making when memory ran out: the outputs.
    throw FileError("write", job.ObsPath, ENOMEM);
  }
  if (pf && !converted.point_features_built) outputs.Drop(*pf);
  for (std::string& warning : converted.warnings) warnings.push_back(std::move(warning));
  // A strict run with a warning puts nothing in place: the set's temporary files go
  // with it, and the earlier outputs stay as they were.
  if (controls.warnings_fail && !warnings.empty()) throw WarningsFailure(warnings, false);

  const OutputSet::Committed committed = outputs.Commit();
  // What the placing did of a dead run's set comes first: it happened before this run.
  warnings.insert(warnings.begin(), committed.mended.begin(), committed.mended.end());
  for (const std::string& path : committed.kept) {
    warnings.push_back(
        "the point-feature file \"" + path +
        "\" was saved while this run built one from the point names: it is kept as it is, and "
        "this run used the built one; convert again to use yours");
  }
  if (controls.warnings_fail && !warnings.empty()) throw WarningsFailure(warnings, true);

  // The point-feature file first, as the run made it.
  std::vector<std::string> written;
  for (const std::string& path : committed.placed) {
    if (path == job.PfPath) written.push_back(path);
  }
  for (const std::string& path : committed.placed) {
    if (path != job.PfPath) written.push_back(path);
  }

  // Without the check the survey served the exports alone.
  if (!check.enabled) survey.reset();

  progress.SetPercent(100);
  progress.SetLabel("Conversion Complete");
  return RunResult{std::move(warnings), std::move(written), std::move(survey)};
}

}  // namespace polnex
