#pragma once
// The observation pass on a small job in memory: a raw file made by the job tool from
// its description, a feature table as the feature load leaves it, both headers and
// the record loop, with the lines the loop wrote separated from the headers.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/phases.h"
#include "formats/obs.h"
#include "formats/trv.h"
#include "jobtool/job_description.h"
#include "phase_fixture.h"

namespace polnex::testing {

struct Feature {
  std::int64_t point = 0;
  std::string description;
  std::string comment;
};

// The entries through the real feature load, each as a point-feature line with its
// description and comment in quotes (kept exactly, blanks and commas included): slots
// 1 to n, then the empty slot n + 1 (point 0, kind "P") that every lookup includes.
inline void FillFeatures(PhaseRun& run, const std::vector<Feature>& entries) {
  std::string text;
  for (const Feature& f : entries) {
    text += std::to_string(f.point) + ",\"" + f.description + "\",\"" + f.comment + "\"\r\n";
  }
  run.LoadPf(std::move(text));
}

inline constexpr std::size_t kObsHeaderLines = 9;
inline constexpr std::size_t kTrvHeaderLines = 12;

struct LoopRun : PhaseRun {
  // Writes the headers (TRV only when wanted) and runs the record loop over the raw
  // file of `hvd_description`.
  void Run(std::string_view hvd_description, const std::vector<Feature>& features = {}) {
    raw = jobtool::BuildJob(hvd_description).hvd;
    ctx.raw_bytes = raw;
    FillFeatures(*this, features);
    if (ctx.trv) WriteTrvHeader(*ctx.trv, ctx.base_name, ctx.started);
    WriteObsHeader(*ctx.obs, ctx.base_name, ctx.started);
    RunRecordLoop(ctx);
  }

  // The lines after the header.
  std::vector<std::string> ObsBody() { return Body(ObsLines(), kObsHeaderLines); }
  std::vector<std::string> TrvBody() { return Body(TrvLines(), kTrvHeaderLines); }

  std::vector<std::uint8_t> raw;  // the raw file the context views

 private:
  static std::vector<std::string> Body(std::vector<std::string> lines, std::size_t header) {
    if (lines.size() < header) return {"<header cut short>"};
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(header));
    return lines;
  }
};

}  // namespace polnex::testing
