#pragma once
// The conversion as a pure function: the job's bytes in, the output texts out. No file
// system, no clock of its own, no toolkit: the file edge (files/run.h) finds and reads
// the job's files, hands their bytes in here with sinks for the outputs, and puts the
// outputs in place only when this has returned.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/progress.h"
#include "core/run_options.h"
#include "formats/number_text.h"
#include "formats/output_sink.h"

namespace polnex {

// What the data collector left, and the point-feature file when there is one. A file
// that does not exist is nullopt; an existing empty file is an empty span.
struct JobBytes {
  std::string_view base_name;  // the job's name, as the headers and chain names show it
  std::span<const std::uint8_t> raw;                            // JOB.HVD (must exist)
  std::optional<std::span<const std::uint8_t>> point_names;     // JOB.CTX
  std::optional<std::span<const std::uint8_t>> notes;           // JOB.RTX
  std::optional<std::span<const std::uint8_t>> point_features;  // JOB.pf
};

// Where the texts go. `trv` is used when the options want the TRV file; `point_features`
// receives the point-feature file built from the point names, when the job has none yet.
struct JobSinks {
  OutputSink& obs;
  OutputSink* trv = nullptr;
  OutputSink* point_features = nullptr;
};

struct ConversionResult {
  std::vector<std::string> warnings;  // anything odd the run stepped over, for the user
  bool point_features_built = false;  // the sink `point_features` received a new file
};

ConversionResult Convert(const JobBytes& job, const RunOptions& options, const Clock& clock,
                         ProgressSink& progress, const JobSinks& sinks);

}  // namespace polnex
