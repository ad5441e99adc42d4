#pragma once
// The observation pass on a small job in memory: a raw file made by the job tool from
// its description, a feature table as the feature load leaves it, both headers and
// the record loop, with the lines the loop wrote separated from the headers.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/phases.h"
#include "jobtool/job_description.h"
#include "phase_fixture.h"

namespace polnex::testing {

struct Feature {
  std::int64_t point = 0;
  std::string description;
  std::string comment;
};

// The entries in slots 1 to n, then the empty slot n + 1 (point 0, kind "P") that the
// feature load leaves and every lookup includes. A description holding the curve code
// is a curve point, kind "C".
inline void FillFeatures(RunContext& ctx, const std::vector<Feature>& entries) {
  FeatureTable& table = ctx.features;
  table.Clear();
  const std::string& curve = ctx.options.CurveCode;
  for (const Feature& f : entries) {
    FeatureEntry e;
    e.FeaturePt = f.point;
    e.FeatureDesc = f.description;
    e.FeatureComment = f.comment;
    e.FeatureKind = !curve.empty() && f.description.find(curve) != std::string::npos ? "C" : "P";
    table.slots.push_back(e);
  }
  table.slots.emplace_back();
  table.FeatureCount = table.slots.size() - 1;
}

inline constexpr std::size_t kObsHeaderLines = 9;
inline constexpr std::size_t kTrvHeaderLines = 12;

struct LoopRun : PhaseRun {
  // Writes the headers (TRV only when wanted) and runs the record loop over the raw
  // file of `hvd_description`.
  void Run(std::string_view hvd_description, const std::vector<Feature>& features = {}) {
    ctx.raw_bytes = jobtool::BuildJob(hvd_description).hvd;
    FillFeatures(ctx, features);
    if (ctx.TrvWanted()) WriteTrvHeader(ctx);
    WriteObsHeader(ctx);
    RunRecordLoop(ctx);
  }

  // The lines after the header.
  std::vector<std::string> ObsBody() { return Body(ObsLines(), kObsHeaderLines); }
  std::vector<std::string> TrvBody() { return Body(TrvLines(), kTrvHeaderLines); }

 private:
  static std::vector<std::string> Body(std::vector<std::string> lines, std::size_t header) {
    if (lines.size() < header) return {"<header cut short>"};
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(header));
    return lines;
  }
};

}  // namespace polnex::testing
