#pragma once
// The jobs a command line names. A name is a job (any of its files, or its stem) or a
// folder, which stands for every job in it: every entry whose name ends in ".hvd" in
// any case, in name order; recursively, then the jobs of each folder inside it, in
// name order (a link to a folder is not followed inside a named folder). A job named
// twice (by folder and by file, in another case, through a link) is converted once,
// at its first mention.

#include <cstddef>
#include <string>
#include <vector>

#include "files/job.h"

namespace polnex::cli {

// A name of the command line that gives no job, and why.
struct NameFailure {
  std::string name;
  std::string message;  // names it
};

struct NamedJobs {
  std::vector<Job> jobs;
  // A name that gives no job and fails the run, one message each, naming it: a folder
  // that cannot be listed, a name ending in a separator that is no folder, and a named
  // folder without jobs when the whole command line gives no job at all.
  std::vector<NameFailure> failures;
  // A folder without jobs while other names give some: said, and no failure (a day's
  // folder of photographs beside the jobs, a parent folder of folders).
  std::vector<std::string> notes;
  bool folder_named = false;  // a name was a folder
};

NamedJobs CollectJobs(const std::vector<std::string>& names, bool recursive = false);

// The jobs whose outputs meet: jobs of one folder whose names differ only in case
// (Job.HVD, JOB.hvd) may share a point-feature file (job.pf is either's), so they are
// converted one after the other, in their order, as each would be alone. Each group
// holds the indexes of its jobs in `jobs`; the groups come in the order of their first
// job.
std::vector<std::vector<std::size_t>> JobsThatShareFiles(const std::vector<Job>& jobs);

// The path of the job's raw file as a conversion finds it (the exact name, else the one
// name in another case); `base_name`, when given, gets the job's name as found on disk.
// Throws FileError when several names in other cases match.
std::string RawFileOf(const Job& job, std::string* base_name = nullptr);

// Whether `path` is a folder (a link to one counts).
bool IsFolder(const std::string& path);

// Whether `path` ends in a separator, naming a folder whether or not there is one.
bool EndsInSeparator(const std::string& path);

}  // namespace polnex::cli
