#include "core/conversion.h"

#include <exception>
#include <optional>
#include <system_error>
#include <thread>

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

// The TRV file, written by a pass of its own on a thread beside the pass that writes
// the OBS file: the two files share no line, so the two halves of the work run at
// once. This pass walks the same records with a loop state of its own, which holds
// what the one pass writing both files would hold, so each file comes out the same.
// It looks the points up in the OBS pass's feature table, whose entries stay as they
// are; the taped measurements that pass fills in are never read here.
class TrvBeside {
 public:
  TrvBeside(const RunContext& main, OutputSink& sink) : ctx_(main.options, progress_) {
    // What the record loop and the TRV records read of the context, besides the feature
    // table it is given: a new input of the loop must be copied here too.
    ctx_.base_name = main.base_name;
    ctx_.started = main.started;
    ctx_.raw_bytes = main.raw_bytes;
    ctx_.notes = main.notes;
    try {
      thread_ = std::thread([this, &main, &sink] { Run(main.features, sink); });
    } catch (const std::system_error&) {
      Run(main.features, sink);  // no thread to be had: this pass goes first
    }
  }
  // Waits for the pass when the OBS pass failed; what this one failed with goes unsaid.
  ~TrvBeside() { Wait(); }
  TrvBeside(const TrvBeside&) = delete;
  TrvBeside& operator=(const TrvBeside&) = delete;

  // Once the OBS pass is done: waits for this one and passes on what it failed with.
  void Finish() {
    Wait();
    if (error_) std::rethrow_exception(error_);
  }

 private:
  void Wait() noexcept {
    if (thread_.joinable()) thread_.join();
  }

  void Run(const FeatureTable& features, OutputSink& sink) noexcept {
    try {
      ColumnWriter trv(sink);
      ctx_.trv = &trv;
      WriteTrvHeader(trv, ctx_.base_name, ctx_.started);
      RunRecordLoop(ctx_, features);
      WriteClosingRecords(ctx_);
      ctx_.trv = nullptr;
      trv.Flush();
    } catch (...) {
      ctx_.trv = nullptr;
      error_ = std::current_exception();
    }
  }

  NoProgress progress_;  // the OBS pass shows the progress
  RunContext ctx_;
  std::thread thread_;
  std::exception_ptr error_;
};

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
    ColumnWriter obs(sinks.obs);
    ctx.obs = &obs;
    std::optional<TrvBeside> trv;
    if (options.TrvWanted && sinks.trv) trv.emplace(ctx, *sinks.trv);

    WriteObsHeader(obs, ctx.base_name, ctx.started);
    progress.SetPercent(0);
    RunRecordLoop(ctx);
    RunTapedPass(ctx);
    WriteChains(ctx);

    obs.Flush();
    ctx.obs = nullptr;
    if (trv) trv->Finish();
  }

  CheckRawFile(ctx, job.raw_name);
  result.warnings = std::move(ctx.warnings);
  watcher_done.Tell();
  result.features = std::move(ctx.features);
  result.notes = std::move(ctx.marked_notes);
  return result;
}

}  // namespace polnex
