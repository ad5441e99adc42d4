#pragma once
// Everything one conversion run works on. The phases are functions over this context,
// called in order by Convert (conversion.h); nothing of a run survives it. The context
// holds the job's bytes as views: the edge keeps them for the whole run.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/feature_table.h"
#include "core/progress.h"
#include "core/run_options.h"
#include "core/run_state.h"
#include "formats/clock.h"
#include "formats/column_writer.h"

namespace polnex {

struct RunContext {
  RunContext(const RunOptions& o, ProgressSink& p) : options(o), progress(p) {}

  const RunOptions& options;
  ProgressSink& progress;

  std::string_view base_name;  // the job's name, as the headers show it
  LocalTime started;           // the moment the headers show

  // Inputs.
  std::span<const std::uint8_t> raw_bytes;    // the .HVD file
  std::span<const std::uint8_t> notes_bytes;  // the .RTX file (empty when missing)

  // Outputs. `trv` is null when the TRV file is not wanted and in the pass that writes
  // the OBS file beside the one that writes the TRV file; `obs` is null in that other pass.
  ColumnWriter* obs = nullptr;
  ColumnWriter* trv = nullptr;

  FeatureTable features;
  NotesTable notes;
  // The notes the markers wrote, with their records (handed to the job check).
  std::vector<MarkedNote> marked_notes;
  LoopState loop;

  // Anything odd in the input that the run stepped over, for the user.
  std::vector<std::string> warnings;
  void Warn(std::string text) { warnings.push_back(std::move(text)); }
};

}  // namespace polnex
