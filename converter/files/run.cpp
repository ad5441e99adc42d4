#include "files/run.h"

#include <optional>

#include "core/conversion.h"
#include "files/file_io.h"

namespace polnex {

namespace {

// A job file that may be missing: its bytes, or nullopt.
std::optional<std::vector<std::uint8_t>> ReadIfThere(const std::string& path) {
  if (!FileExists(path)) return std::nullopt;
  return ReadWholeFile(path);
}

std::optional<std::span<const std::uint8_t>> View(
    const std::optional<std::vector<std::uint8_t>>& bytes) {
  if (!bytes) return std::nullopt;
  return std::span<const std::uint8_t>(*bytes);
}

}  // namespace

RunResult RunConversion(const Job& job, const RunOptions& options, ProgressSink& progress,
                        const Clock& clock) {
  // The raw file must be there: converting nothing and calling it complete would
  // hide a failed download.
  const std::vector<std::uint8_t> raw = ReadWholeFile(FindJobFile(job.HvdPath));
  const std::optional<std::vector<std::uint8_t>> point_features = ReadIfThere(job.PfPath);
  const std::string ctx_path = FindJobFile(job.CtxPath);
  const std::optional<std::vector<std::uint8_t>> point_names =
      point_features ? std::nullopt : ReadIfThere(ctx_path);
  const std::optional<std::vector<std::uint8_t>> notes = ReadIfThere(FindJobFile(job.RtxPath));

  // The outputs are written beside the job and replace the earlier ones only once
  // the whole run has succeeded.
  std::optional<AtomicFile> trv_file;
  if (options.TrvWanted) trv_file.emplace(job.TrvPath);
  AtomicFile obs_file(job.ObsPath);
  std::optional<AtomicFile> pf_file;
  if (!point_features && point_names) pf_file.emplace(job.PfPath);

  JobBytes bytes;
  bytes.base_name = job.BaseName;
  bytes.raw = raw;
  bytes.point_names = View(point_names);
  bytes.point_names_name = ctx_path;
  bytes.notes = View(notes);
  bytes.point_features = View(point_features);
  JobSinks sinks{obs_file, trv_file ? &*trv_file : nullptr, pf_file ? &*pf_file : nullptr};
  ConversionResult converted = Convert(bytes, options, clock, progress, sinks);

  std::vector<std::string> written;
  if (converted.point_features_built) {
    pf_file->Commit();
    written.push_back(job.PfPath);
  }
  if (trv_file) {
    trv_file->Commit();
    written.push_back(job.TrvPath);
  }
  obs_file.Commit();
  written.push_back(job.ObsPath);

  progress.SetPercent(100);
  progress.SetLabel("Conversion Complete");
  return RunResult{std::move(converted.warnings), std::move(written)};
}

}  // namespace polnex
