#pragma once
// A job is named by one chosen file name; every path of the job is derived from it.
// The extension of the chosen name is only cut off: the job's files are always
// STEM.HVD, STEM.CTX, STEM.RTX (inputs) and STEM.obs, STEM.TRV, STEM.pf.

#include <string>
#include <string_view>

namespace polnex {

struct Job {
  std::string FileStem;    // chosen path without its extension
  std::string ProjectDir;  // directory part including its trailing separator; may be empty
  std::string BaseName;    // file name without directory and extension
  std::string HvdPath, CtxPath, RtxPath, TrvPath, ObsPath, PfPath;
  std::string RunSuffix;   // "-" and what follows the last "-" of BaseName, else "-99"
};

// Both "/" and "\" separate directories; a dot counts as the extension's only when it
// stands in the file name itself.
Job DeriveJob(std::string_view chosen_path);

// The run suffix of a base name: SR12-A gives "-A", SR12 gives "-99", SR12- gives "-".
std::string RunSuffixOf(std::string_view base_name);

// The path of an input file of the job as it exists on disk: the exact name when it
// exists, otherwise a file of the same directory whose name matches ignoring case
// (the data collector's files may arrive as sr12-a.hvd); the exact name when none does.
std::string FindJobFile(const std::string& path);

}  // namespace polnex
