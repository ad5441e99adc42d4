#pragma once
// A run context in memory for the tests of one phase: both output files go to
// strings, the progress display is recorded, and the options are the window's
// defaults (prefix S, curve code "*", run suffix "-99", TRV wanted). The headers show
// 1 March 2004, 14:05:09.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/phases.h"
#include "core/progress.h"
#include "core/run_context.h"
#include "formats/column_writer.h"
#include "formats/output_sink.h"
#include "testing/lines.h"
#include "testing/recording_progress.h"

namespace polnex::testing {

struct PhaseRun {
  PhaseRun() : obs_writer(obs_sink), trv_writer(trv_sink), ctx(options, progress) {
    options.TrvWanted = true;
    ctx.obs = &obs_writer;
    ctx.trv = &trv_writer;
    ctx.started = LocalTime{2004, 3, 1, 14, 5, 9};
  }

  // The notes file the context reads, kept here for the run.
  void SetNotes(std::vector<std::uint8_t> bytes) {
    notes = std::move(bytes);
    ctx.notes_bytes = notes;
  }

  // A point-feature file's text through the real feature load; the table views the
  // text, kept here for the run.
  void LoadPf(std::string text) {
    feature_text = std::move(text);
    LoadFeatures(ctx, feature_text);
  }

  void ObsOnly() {
    options.TrvWanted = false;
    ctx.trv = nullptr;
  }

  std::vector<std::string> ObsLines() {
    obs_writer.Flush();
    return Lines(obs_sink.Text());
  }
  std::vector<std::string> TrvLines() {
    trv_writer.Flush();
    return Lines(trv_sink.Text());
  }
  std::string TrvText() {
    trv_writer.Flush();
    return trv_sink.Text();
  }

  RunOptions options;
  RecordingProgress progress;
  std::vector<std::uint8_t> notes;
  std::string feature_text;
  StringSink obs_sink, trv_sink;
  ColumnWriter obs_writer, trv_writer;
  RunContext ctx;
};

}  // namespace polnex::testing
