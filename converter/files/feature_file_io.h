#pragma once
// The point-feature file (.pf) on disk, for the feature editor and the tools: its
// entries read from a file, the editor's rows written back whole or not at all, and
// the file built from the point-name file when a job has none yet.

#include <string>
#include <vector>

#include "core/progress.h"
#include "formats/feature_file.h"

namespace polnex {

// Every entry of the file at `path`; a missing file has none. Throws FileError when
// the file exists but cannot be read.
std::vector<FeatureLine> ReadFeatureFile(const std::string& path);

// The entries of the file at `path` as the feature editor shows them (FeatureRowsOf).
// A missing file has none. Throws FileError.
std::vector<FeatureRow> ReadFeatureRows(const std::string& path);

// Writes the rows (WriteFeatureRows); the file is replaced only once it is completely
// written. Throws FileError.
void WriteFeatureFile(const std::string& path, const std::vector<FeatureRow>& rows);

// ReadPts: makes sure the job's point-feature file exists, building it from the
// point-name file the first time. An existing point-feature file, even an empty one,
// is never read, changed or replaced: it may hold the user's corrections. Returns
// true when it built the file; a missing point-name file builds nothing and adds a
// warning, as does (building an empty file) an empty or short one. Throws FileError when a file
// cannot be read or written.
bool ReadPts(const std::string& pf_path, const std::string& ctx_path,
             const std::string& comment_delim, ProgressSink& progress,
             std::vector<std::string>& warnings);

}  // namespace polnex
