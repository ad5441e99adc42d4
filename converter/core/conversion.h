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

#include "core/feature_table.h"
#include "core/progress.h"
#include "core/run_options.h"
#include "formats/clock.h"
#include "formats/output_sink.h"

namespace polnex {

// What the data collector left, and the point-feature file when there is one. A file
// that does not exist is nullopt; an existing empty file is an empty span. The
// point-name file is only read for the warnings when the job has a point-feature file.
struct JobBytes {
  std::string_view base_name;         // the job's name, as the headers and chain names show it
  std::span<const std::uint8_t> raw;  // JOB.HVD (must exist)
  std::optional<std::span<const std::uint8_t>> point_names;     // JOB.CTX
  std::optional<std::span<const std::uint8_t>> notes;           // JOB.RTX
  std::optional<std::span<const std::uint8_t>> point_features;  // JOB.pf
  // How the warnings name the files (their paths as found, or as looked for).
  std::string_view raw_name;
  std::string_view point_names_name;
  std::string_view point_features_name;
};

// Where the texts go, as they are made: nothing of an output is kept in memory. `trv`
// is used when the options want the TRV file, and is written from a thread of its own
// while `obs` is written: the two must be sinks of their own. `point_features` receives
// the point-feature file built from the point names, when the job has none yet.
// Work that reads the run's feature table while the run goes on (the job check walks
// the raw records beside the conversion). Loaded() is called once the feature table is
// loaded, before the record loop; from then on until Done() the table's entries
// (slots and FeatureCount) stay as they are, while the run fills its taped
// measurements. Done() is called when the run is finished with the table, before
// Convert returns or passes an exception on: the watcher stops reading it there.
class FeatureTableWatcher {
 public:
  virtual ~FeatureTableWatcher() = default;
  virtual void Loaded(const FeatureTable& table) = 0;
  virtual void Done() noexcept = 0;
};

struct JobSinks {
  OutputSink& obs;
  OutputSink* trv = nullptr;
  OutputSink* point_features = nullptr;
  FeatureTableWatcher* watcher = nullptr;
};

struct ConversionResult {
  std::vector<std::string> warnings;  // anything odd the run stepped over, for the user
  bool point_features_built = false;  // the sink `point_features` received a new file
  // What the run knew of the job's points, for the job check: the feature table as
  // the run left it (the taped distances and directions of the observation pass
  // included) and the notes at their markers. The table's texts view the bytes of
  // `JobBytes::point_features`, so they are good as long as those are.
  FeatureTable features;
  std::vector<MarkedNote> notes;
};

// The phases in order: point features, notes, feature load, headers, record loop,
// taped pass, closing records, chains (the TRV file's records beside the OBS file's). A
// sink's exception passes through unchanged; when both output sinks fail, the OBS
// sink's.
ConversionResult Convert(const JobBytes& job, const RunOptions& options, const Clock& clock,
                         ProgressSink& progress, const JobSinks& sinks);

}  // namespace polnex
