// Taped points and the end of the TRV file.
//
// A point measured with a tape carries "TAPE" in its description. The observation
// pass writes its own shot and keeps, at its feature slot, the taped distance and the
// direction of the tape. The taped pass then gives every taped entry a small setup of
// its own in the OBS file: the instrument on the entry before it in the point-feature
// file, the backsight on the entry before that at 0 degrees, and the taped point at a
// right angle to that line (or on its extension) at the taped distance. The order of
// the point-feature file is what ties a taped point to its setup and backsight.

#include <cstddef>
#include <string>
#include <string_view>

#include "core/phases.h"
#include "formats/description_markers.h"
#include "formats/number_text.h"
#include "formats/obs.h"
#include "formats/raw_file.h"
#include "formats/text_edit.h"
#include "formats/trv.h"

namespace polnex {

namespace {

std::string PointNumber(const FeatureEntry& entry) {
  return TrimmedStr(static_cast<double>(entry.FeaturePt));
}

void WriteTapedSetup(RunContext& ctx, std::size_t i) {
  const auto& slots = ctx.features.slots;
  const FeatureEntry& station = slots[i - 1];
  const FeatureEntry& backsight = slots[i - 2];
  const FeatureEntry& taped = slots[i];

  std::string angle;
  double distance = 0;
  const auto& angles = ctx.features.TapeAngle;
  const auto& distances = ctx.features.TapeDist;
  if (i < angles.size() && !angles[i].empty()) {
    angle = angles[i].Text();
    if (i < distances.size()) distance = distances[i];
  } else {
    // The setup still shows where the taped point belongs; the office sees the
    // missing measurement in the distance and in the run's warnings.
    ctx.Warn("Taped point " + PointNumber(taped) +
             " was not observed in this job: its taped setup has distance 0 and no angle");
  }

  ColumnWriter& obs = *ctx.obs;
  const std::string& prefix = ctx.options.PtPrefix;
  const std::string& curve = ctx.options.CurveCode;
  WriteObsTapedStationAt16(obs, prefix, PointNumber(station), Trimmed(station.FeatureDesc()));
  WriteObsTapedStationHeight(obs);
  WriteObsDirectionBacksightPoint(obs, prefix, PointNumber(backsight),
                                  CleanDescription(backsight.FeatureDesc(), curve));
  WriteObsTapedBacksightDirection(obs);
  WriteObsTapedPoint(obs, prefix, PointNumber(taped), taped.FeatureKind(),
                     RemoveAll(CleanDescription(taped.FeatureDesc(), curve), kTapeWord));
  WriteObsTapedObservation(obs, angle, distance);
  if (!taped.FeatureComment().empty()) WriteObsComment(obs, " ", taped.FeatureComment());
}

}  // namespace

void RunTapedPass(RunContext& ctx) {
  const FeatureTable& table = ctx.features;
  // Entries are slots 1 to FeatureCount - 1; the slot at FeatureCount is the empty one.
  for (std::size_t i = 1; i < table.FeatureCount && i < table.slots.size(); ++i) {
    const FeatureEntry& entry = table.slots[i];
    if (!IsTaped(entry.FeatureDesc())) continue;
    if (i < 3) {
      // Without two entries before it there is no setup and no backsight to take.
      ctx.Warn("Taped point " + PointNumber(entry) +
               " has no two entries before it in the point-feature file: no taped setup written");
      continue;
    }
    WriteTapedSetup(ctx, i);
  }
}

void WriteClosingRecords(RunContext& ctx) {
  if (!ctx.trv) return;
  const LoopState& s = ctx.loop;
  if (s.RecType == kTraverseShot || s.RecType == kSideshot) {
    // The job ended on the shot itself: its backsight is the one in force.
    WritePendingShot(ctx, s.BsPoint, s.BsHt);
  } else if (s.Pending == PendingKind::kTraverse) {
    // The job ended on a setup, backsight, note or settings record after its last
    // shot: that shot's record is written as the next shot would have written it.
    WritePendingShot(ctx, s.PrevBsPoint, s.PrevBsHt);
  } else if (s.Pending == PendingKind::kSideshot) {
    WritePendingShot(ctx, s.SideBsPoint, s.PrevBsHt);
  }
  WriteTrvCloseBacksight(*ctx.trv);
}

}  // namespace polnex
