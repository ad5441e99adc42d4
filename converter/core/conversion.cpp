#include "core/conversion.h"

#include <optional>

#include "core/phases.h"
#include "core/run_context.h"
#include "formats/column_writer.h"
#include "formats/obs.h"
#include "formats/trv.h"

namespace polnex {

namespace {

std::string_view AsText(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

ConversionResult Convert(const JobBytes& job, const RunOptions& options, const Clock& clock,
                         ProgressSink& progress, const JobSinks& sinks) {
  RunContext ctx(options, progress);
  // Declared after the context, so that a watcher is done with the table before the
  // table goes, whichever way Convert ends.
  struct WatcherDone {
    FeatureTableWatcher* watcher;
    bool told = false;
    ~WatcherDone() { Tell(); }
    void Tell() noexcept {
      if (watcher && !told) watcher->Done();
      told = true;
    }
  } watcher_done{nullptr};
  ctx.base_name = job.base_name;
  ctx.raw_bytes = job.raw;
  if (job.notes) ctx.notes_bytes = *job.notes;
  // One reading of the clock, so that both files' headers show the same moment.
  ctx.started = clock.Now();

  ConversionResult result;
  progress.SetPercent(0);
  progress.SetLabel("Reading Point Names");
  // An existing point-feature file, even an empty one, is the job's: it may hold the
  // user's corrections, so it is read and never rebuilt.
  if (!job.point_features) {
    result.point_features_built =
        BuildPointFeatures(ctx, job.point_names, job.point_names_name, sinks.point_features) &&
        sinks.point_features != nullptr;
  }

  progress.SetLabel("Reading Notes");
  RunNotesPass(ctx);

  if (job.point_features) {
    LoadFeatures(ctx, AsText(*job.point_features));
    CheckPointFeatureFile(ctx, AsText(*job.point_features),
                          {job.point_features_name, job.point_names, job.point_names_name});
  } else {
    // The table already holds the entries of the file just built, or none.
    FinishFeatureLoad(ctx);
  }

  if (sinks.watcher) {
    sinks.watcher->Loaded(ctx.features);
    watcher_done.watcher = sinks.watcher;
  }

  progress.SetLabel("Converting Point Observations");
  {
    std::optional<ColumnWriter> trv;
    if (options.TrvWanted && sinks.trv) trv.emplace(*sinks.trv);
    ColumnWriter obs(sinks.obs);
    ctx.obs = &obs;
    ctx.trv = trv ? &*trv : nullptr;

    if (ctx.trv) WriteTrvHeader(*ctx.trv, ctx.base_name, ctx.started);
    WriteObsHeader(obs, ctx.base_name, ctx.started);
    progress.SetPercent(0);
    RunRecordLoop(ctx);
    RunTapedPass(ctx);
    WriteClosingRecords(ctx);
    WriteChains(ctx);

    obs.Flush();
    if (trv) trv->Flush();
    ctx.obs = ctx.trv = nullptr;
  }

  CheckRawFile(ctx, job.raw_name);
  result.warnings = std::move(ctx.warnings);
  watcher_done.Tell();
  result.features = std::move(ctx.features);
  result.notes = std::move(ctx.marked_notes);
  return result;
}

}  // namespace polnex
