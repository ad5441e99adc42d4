#include "files/run.h"

#include <cerrno>
#include <memory>
#include <new>
#include <optional>

#include "core/conversion.h"
#include "files/file_error.h"
#include "files/file_io.h"
#include "files/output_set.h"
#include "formats/ansi_text.h"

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

}  // namespace

RunResult RunConversion(const Job& chosen, const RunOptions& chosen_options, ProgressSink& progress,
                        const Clock& clock, JobFolders* folders) {
  // One run converts a job at a time: another run of it (a second batch on the folder)
  // waits here, and then reads the point-feature file the first one built. A folder that
  // cannot be written fails below, naming the output.
  std::unique_ptr<OutputLock> converting;
  try {
    converting = std::make_unique<OutputLock>(chosen.FileStem + ".HVD");
  } catch (const FileError&) {
  }
  const Job job = FindJobOnDisk(chosen, folders);

  // The raw file must be there: converting nothing and calling it complete would
  // hide a failed download.
  const std::vector<std::uint8_t> raw = ReadWholeFile(job.HvdPath);
  const std::optional<std::vector<std::uint8_t>> point_features = ReadFileIfExists(job.PfPath);
  const std::optional<std::vector<std::uint8_t>> point_names =
      point_features ? std::nullopt : ReadFileIfExists(job.CtxPath);
  const std::optional<std::vector<std::uint8_t>> notes = ReadFileIfExists(job.RtxPath);

  std::vector<std::string> warnings;
  bool lossy = false;
  const std::string base_name = OutputText(job.BaseName, lossy);
  RunOptions options = chosen_options;
  options.RunSuffix = OutputText(options.RunSuffix, lossy);
  if (lossy) {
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

  JobBytes bytes;
  bytes.base_name = base_name;
  bytes.raw = raw;
  bytes.point_names = View(point_names);
  bytes.point_names_name = job.CtxPath;
  bytes.notes = View(notes);
  bytes.point_features = View(point_features);
  const JobSinks sinks{obs, trv, pf};
  ConversionResult converted;
  try {
    converted = Convert(bytes, options, clock, progress, sinks);
  } catch (const std::bad_alloc&) {
    // What the run was making when memory ran out: the outputs.
    throw FileError("write", job.ObsPath, ENOMEM);
  }
  if (pf && !converted.point_features_built) outputs.Drop(*pf);

  const OutputSet::Committed committed = outputs.Commit();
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

  progress.SetPercent(100);
  progress.SetLabel("Conversion Complete");
  return RunResult{std::move(warnings), std::move(written)};
}

}  // namespace polnex
