#pragma once
// The phases of a conversion run, each a function over the run's context, in the
// order Convert calls them. Each lives in the file of its name.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/run_context.h"
#include "formats/output_sink.h"

namespace polnex {

// read_pts.cpp: the point-feature file built from the point-name file's bytes
// line by line into `out` and into ctx.features. A missing point-name file builds
// nothing; an empty or short one builds an empty file. Both are warned about, naming
// the file by `ctx_name`. Returns whether it built the file. BuildPointFeatureFile
// (read_pts.h) builds the same file outside a run.
bool BuildPointFeatures(RunContext& ctx, std::optional<std::span<const std::uint8_t>> ctx_bytes,
                        std::string_view ctx_name, OutputSink* out);

// input_checks.cpp: warnings about a raw file that holds no whole record, mostly
// records of no known kind, or ends inside a record; the raw file named `raw_name`.
void CheckRawFile(RunContext& ctx, std::string_view raw_name);
// input_checks.cpp: warnings about an existing point-feature file that has no entry
// while the point-name file holds names, whose lines mostly hold no point number, or
// that ends inside its last line; each names both files and how to rebuild it.
struct PointFeatureFiles {
  std::string_view point_features_name;
  std::optional<std::span<const std::uint8_t>> point_names;  // when the job has them
  std::string_view point_names_name;
};
void CheckPointFeatureFile(RunContext& ctx, std::string_view pf_text,
                           const PointFeatureFiles& files);

// notes.cpp: reads the notes file into ctx.notes ("Reading Notes").
void RunNotesPass(RunContext& ctx);
// notes.cpp: a note marker of the raw file (record type 6) writes the next note.
void WriteNoteMarker(RunContext& ctx);

// feature_load.cpp: the point-feature file's text into ctx.features, and the table
// made ready for the run (the empty slot after the last entry, the taped values).
// The table's entries view `pf_text`: it must stay as it is until the run ends.
void LoadFeatures(RunContext& ctx, std::string_view pf_text);
// feature_load.cpp: one entry added (a line of the file without its line end), and
// the table made ready once the last one is in. AddFeatureLine views the line, which
// must stay as it is until the run ends; AddBuiltFeatureLine keeps the entry's texts
// in the table, for a line that is gone once written.
void AddFeatureLine(RunContext& ctx, std::string_view line);
void AddBuiltFeatureLine(RunContext& ctx, std::string_view line);
void FinishFeatureLoad(RunContext& ctx);

// observation.cpp: the main record loop ("Converting Point Observations"), writing the
// outputs the context holds: OBS, TRV or both. The second form looks the points up in
// `features` instead of ctx.features, read only: a pass without the OBS file, beside the
// one that has it, shares that pass's table (and leaves the taped measurements to it).
void RunRecordLoop(RunContext& ctx);
void RunRecordLoop(RunContext& ctx, const FeatureTable& features);
// observation.cpp: the TRV record of the shot still waiting for it, with the backsight
// it belongs to. Written by the record loop when the next shot shows the shot is
// complete, and by the closing records when the job ends.
void WritePendingShot(RunContext& ctx, std::string_view bs_point, std::string_view bs_ht);

// taped.cpp: the synthetic setups of taped points, then the last TRV records.
void RunTapedPass(RunContext& ctx);
void WriteClosingRecords(RunContext& ctx);

// chains.cpp: the chain block at the end of the OBS file ("Writing Chains").
void WriteChains(RunContext& ctx);

}  // namespace polnex
