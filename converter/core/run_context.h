#pragma once
// Everything one conversion run works on. The phases are functions over this context,
// called in order by RunConversion (run.h); nothing of a run survives it.

#include <memory>
#include <string>
#include <vector>

#include "formats/column_writer.h"
#include "core/feature_table.h"
#include "files/job.h"
#include "formats/number_text.h"
#include "core/progress.h"
#include "formats/raw_file.h"
#include "core/run_options.h"
#include "core/run_state.h"

namespace polnex {

struct RunContext {
  RunContext(const Job& j, const RunOptions& o, ProgressSink& p, const Clock& c)
      : job(j), options(o), progress(p), clock(c) {}

  const Job& job;
  const RunOptions& options;
  ProgressSink& progress;
  const Clock& clock;

  // Inputs, read whole at the start of their phase.
  std::vector<std::uint8_t> raw_bytes;    // the .HVD file
  std::vector<std::uint8_t> notes_bytes;  // the .RTX file (empty when missing)

  // Outputs. `trv` is null when the TRV file is not wanted.
  ColumnWriter* obs = nullptr;
  ColumnWriter* trv = nullptr;
  bool TrvWanted() const { return trv != nullptr; }

  FeatureTable features;
  NotesTable notes;
  LoopState loop;

  // Anything odd in the input that the run stepped over, for the user.
  std::vector<std::string> warnings;
  void Warn(std::string text) { warnings.push_back(std::move(text)); }
};

}  // namespace polnex
