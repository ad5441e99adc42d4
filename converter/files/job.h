#pragma once
// A job is named by one chosen file name; every path of the job is derived from it.
// The extension of the chosen name is only cut off: the job's files are always
// STEM.HVD, STEM.CTX, STEM.RTX (inputs) and STEM.obs, STEM.TRV, STEM.pf.

#include <string>
#include <string_view>

#include "files/job_folders.h"

namespace polnex {

struct Job {
  std::string FileStem;    // chosen path without its extension
  std::string ProjectDir;  // directory part including its trailing separator; may be empty
  std::string BaseName;    // file name without directory and extension
  std::string HvdPath, CtxPath, RtxPath, TrvPath, ObsPath, PfPath;
  std::string RunSuffix;   // "-" and what follows the last "-" of BaseName, else "-99"
  std::string ChosenName;  // the chosen file name itself, extension included
};

// Both "/" and "\" separate directories; a dot counts as the extension's only when it
// stands in the file name itself.
Job DeriveJob(std::string_view chosen_path);

// The run suffix of a base name: SR12-A gives "-A", SR12 gives "-99", SR12- gives "-".
std::string RunSuffixOf(std::string_view base_name);

// The job as its files are named on disk. The data collector's files may arrive as
// sr12-a.hvd or SR12-A.HVD whatever the user typed; a crew may fix a name's case.
//  - The raw file: the exact name (STEM.HVD, or the chosen name itself) wins; else
//    the one file whose name matches ignoring case; several such fail, naming them.
//  - The job's name is then that of the raw file as found, and every other path is
//    built on it: the outputs too (SR12-A.obs, not sr12-a.obs).
//  - The point-name, notes and point-feature files: the exact name wins; else the one
//    match ignoring case (an existing point-feature file in any case is the job's,
//    with the user's corrections); several fail, naming them.
// A file that is not there keeps its exact name, so that messages name what the user
// expects. With `folders`, the folder's names are those the run listed first (see
// job_folders.h). Throws FileError.
Job FindJobOnDisk(const Job& chosen, JobFolders* folders = nullptr);

}  // namespace polnex
