#pragma once
// One conversion run: a job's raw files into STEM.obs and, when wanted, STEM.TRV,
// with the point-feature file STEM.pf built from STEM.CTX the first time.
//
// Phases, in order: point features (ReadPts), notes pass, feature load, headers,
// main record loop, taped pass and closing records, chains.
//
// Every output is written to a temporary file and renamed into place only when the
// whole run has succeeded: a failing run leaves the earlier outputs untouched and
// throws FileError naming the path.

#include <string>
#include <vector>

#include "files/job.h"
#include "formats/number_text.h"
#include "core/progress.h"
#include "core/run_options.h"

namespace polnex {

struct RunResult {
  std::vector<std::string> warnings;
  std::vector<std::string> written;  // the paths of the files put in place, in order
};

RunResult RunConversion(const Job& job, const RunOptions& options, ProgressSink& progress,
                        const Clock& clock);

}  // namespace polnex
