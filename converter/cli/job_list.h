#pragma once
// The jobs a command line names. A name is a job (any of its files, or its stem) or a
// folder, which stands for every job in it: every entry whose name ends in ".hvd" in
// any case, in name order; subfolders are not searched. A job named twice (by folder and
// by file, in another case, through a link) is converted once, at its first mention.

#include <string>
#include <vector>

#include "files/job.h"

namespace polnex::cli {

struct NamedJobs {
  std::vector<Job> jobs;
  // A folder that cannot be listed or holds no job: one message each, naming it.
  std::vector<std::string> failures;
  bool folder_named = false;  // a name was a folder
};

NamedJobs CollectJobs(const std::vector<std::string>& names);

// The path of the job's raw file as a conversion finds it (the exact name, else the one
// name in another case); `base_name`, when given, gets the job's name as found on disk.
// Throws FileError when several names in other cases match.
std::string RawFileOf(const Job& job, std::string* base_name = nullptr);

// Whether `path` is a folder (a link to one counts).
bool IsFolder(const std::string& path);

}  // namespace polnex::cli
