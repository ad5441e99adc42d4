#pragma once
// The phases of a conversion run, each a function over the run's context, in the
// order RunConversion calls them. Each lives in the file of its name.

#include "core/run_context.h"

namespace polnex {

// notes.cpp: reads the notes file into ctx.notes ("Reading Notes").
void RunNotesPass(RunContext& ctx);
// notes.cpp: a note marker of the raw file (record type 6) writes the next note.
void WriteNoteMarker(RunContext& ctx);

// feature_load.cpp: fills ctx.features from the point-feature file.
void LoadFeatures(RunContext& ctx);

// obs.cpp / trv.cpp: the file headers.
void WriteObsHeader(RunContext& ctx);
void WriteTrvHeader(RunContext& ctx);

// observation.cpp: the main record loop ("Converting Point Observations").
void RunRecordLoop(RunContext& ctx);

// taped.cpp: the synthetic setups of taped points, then the last TRV records.
void RunTapedPass(RunContext& ctx);
void WriteClosingRecords(RunContext& ctx);

// chains.cpp: the chain block at the end of the OBS file ("Writing Chains").
void WriteChains(RunContext& ctx);

}  // namespace polnex
