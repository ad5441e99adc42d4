#pragma once
// ReadPts: makes sure the job's point-feature file exists, building it from the
// point-name file (.CTX) the first time. An existing point-feature file, even an
// empty one, is never read, changed or replaced: it may hold the user's corrections.

#include <string>
#include <vector>

#include "core/progress.h"

namespace polnex {

// Returns true when it built the file. A missing point-name file builds nothing.
// Throws FileError when a file cannot be read or written.
bool ReadPts(const std::string& pf_path, const std::string& ctx_path,
             const std::string& comment_delim, ProgressSink& progress,
             std::vector<std::string>& warnings);

}  // namespace polnex
