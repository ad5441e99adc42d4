#include "files/run.h"

#include <optional>

#include "files/file_io.h"
#include "core/phases.h"
#include "core/run_context.h"
#include "core/read_pts.h"

namespace polnex {

namespace {

std::string TrailingBytesWarning(std::size_t count) {
  return std::to_string(count) + " trailing bytes ignored";
}

}  // namespace

RunResult RunConversion(const Job& job, const RunOptions& options, ProgressSink& progress,
                        const Clock& clock) {
  RunContext ctx(job, options, progress, clock);

  // The raw file must be there: converting nothing and calling it complete would
  // hide a failed download.
  ctx.raw_bytes = ReadWholeFile(FindJobFile(job.HvdPath));

  // The outputs are written beside the job and replace the earlier ones only once
  // the whole run has succeeded.
  std::optional<AtomicFile> trv_file;
  if (options.TrvWanted) trv_file.emplace(job.TrvPath);
  AtomicFile obs_file(job.ObsPath);

  progress.SetPercent(0);
  const bool built_pf = ReadPts(job.PfPath, FindJobFile(job.CtxPath), options.CommentDelim, progress, ctx.warnings);

  progress.SetLabel("Reading Notes");
  const std::string notes_path = FindJobFile(job.RtxPath);
  if (FileExists(notes_path)) ctx.notes_bytes = ReadWholeFile(notes_path);
  RunNotesPass(ctx);

  LoadFeatures(ctx);

  progress.SetLabel("Converting Point Observations");
  {
    std::optional<ColumnWriter> trv;
    if (trv_file) trv.emplace(*trv_file);
    ColumnWriter obs(obs_file);
    ctx.obs = &obs;
    ctx.trv = trv ? &*trv : nullptr;

    if (ctx.TrvWanted()) WriteTrvHeader(ctx);
    WriteObsHeader(ctx);
    progress.SetPercent(0);
    RunRecordLoop(ctx);
    RunTapedPass(ctx);
    WriteClosingRecords(ctx);
    WriteChains(ctx);

    obs.Flush();
    if (trv) trv->Flush();
    ctx.obs = ctx.trv = nullptr;
  }

  RawFile raw(ctx.raw_bytes);
  if (raw.TrailingBytes() != 0) ctx.Warn(TrailingBytesWarning(raw.TrailingBytes()));

  std::vector<std::string> written;
  if (built_pf) written.push_back(job.PfPath);
  if (trv_file) {
    trv_file->Commit();
    written.push_back(job.TrvPath);
  }
  obs_file.Commit();
  written.push_back(job.ObsPath);

  progress.SetPercent(100);
  progress.SetLabel("Conversion Complete");
  return RunResult{std::move(ctx.warnings), std::move(written)};
}

}  // namespace polnex
