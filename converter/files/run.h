#pragma once
// One conversion run: a job's raw files into STEM.obs and, when wanted, STEM.TRV,
// with the point-feature file STEM.pf built from STEM.CTX the first time.
//
// The job's files are looked up as they are named on disk (FindJobOnDisk): the
// outputs take the job's name as the raw file spells it, and an existing
// point-feature file in any case is used, never rebuilt beside it.
//
// The outputs are one set (output_set.h): all written completely first, then put in
// place together, or, when anything fails, none of them. A failing run leaves the
// earlier outputs exactly as they were and throws FileError naming the path. A
// point-feature file is built only while there is none, and put in place only if
// none has appeared meanwhile; one the user saved during the run is kept.
//
// Two runs of one job, in threads or processes, convert it one after the other. With
// `folders`, the runs of many jobs share each folder's listing and sweep (job_folders.h).
//
// Safe to call from several threads at once for different jobs.

#include <string>
#include <vector>

#include "core/progress.h"
#include "core/run_options.h"
#include "files/job.h"
#include "files/job_folders.h"
#include "formats/clock.h"

namespace polnex {

struct RunResult {
  std::vector<std::string> warnings;
  std::vector<std::string> written;  // the paths of the files put in place, in order
};

RunResult RunConversion(const Job& job, const RunOptions& options, ProgressSink& progress,
                        const Clock& clock, JobFolders* folders = nullptr);

}  // namespace polnex
