#pragma once
// The point-feature file (.pf) built from a job's point-name file (.CTX), for callers
// outside a conversion: the feature editor and the file edge build a job's file before
// its first conversion. A conversion builds it as a phase of its run (phases.h), with
// the same lines and warnings.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/progress.h"
#include "formats/output_sink.h"

namespace polnex {

struct BuiltPointFeatures {
  bool built = false;  // a file was written to the sink (none without a point-name file)
  std::vector<std::string> warnings;
};

// One line of the point-feature file per point name of `ctx_bytes`, written to `out`,
// the comment split off at `comment_delim`. A missing point-name file builds nothing;
// an empty or short one builds an empty file. Both are warned about, naming the file
// by `ctx_name`. Progress shows the share of the point-name file read.
BuiltPointFeatures BuildPointFeatureFile(std::optional<std::span<const std::uint8_t>> ctx_bytes,
                                         std::string_view ctx_name, std::string_view comment_delim,
                                         ProgressSink& progress, OutputSink* out);

}  // namespace polnex
