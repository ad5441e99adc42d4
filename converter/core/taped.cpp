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

#include "formats/description_markers.h"
#include "formats/number_text.h"
#include "formats/obs.h"
#include "core/phases.h"
#include "formats/raw_file.h"
#include "formats/trv.h"

namespace polnex {

namespace {

std::string PointText(const RunContext& ctx, const FeatureEntry& entry) {
  return ctx.options.PtPrefix + TrimmedStr(static_cast<double>(entry.FeaturePt));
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
    angle = angles[i];
    if (i < distances.size()) distance = distances[i];
  } else {
    // The setup still shows where the taped point belongs; the office sees the
    // missing measurement in the distance and in the run's warnings.
    ctx.Warn("Taped point " + TrimmedStr(static_cast<double>(taped.FeaturePt)) +
             " was not observed in this job: its taped setup has distance 0 and no angle");
  }

  ColumnWriter& obs = *ctx.obs;
  const std::string& curve = ctx.options.CurveCode;
  obs.Text("S 00 ").Text(PointText(ctx, station)).Tab(16).Text("P +1 ")
      .Text(Trimmed(station.FeatureDesc)).End();
  obs.Text("S 01 ").End();
  obs.Text("O 00 ").Text(PointText(ctx, backsight)).Tab(32).Text("P N1 ")
      .Text(CleanDescription(backsight.FeatureDesc, curve)).End();
  obs.Text("O 04 ").Tab(18).Text("0.00").Tab(33).Text("01 D   0 00 00.0").End();
  obs.Text("O 00 ").Text(PointText(ctx, taped)).Tab(32).Text(taped.FeatureKind).Text(" N1 ")
      .Text(RemoveAll(CleanDescription(taped.FeatureDesc, curve), kTapeWord)).End();
  obs.Text("O 01 ").Tab(18).Text("0.00").Tab(33).Text("01 D ").Text(angle).Text(" 00 00.0")
      .Tab(50).Text(" 90 00 00.0").Tab(62).Spc(DistanceSpaces(distance))
      .Text(FormatDistance(distance)).Tab(72).Text("S").End();
  if (!taped.FeatureComment.empty()) obs.Text("O 99 ").Text(taped.FeatureComment).End();
}

}  // namespace

void RunTapedPass(RunContext& ctx) {
  const FeatureTable& table = ctx.features;
  // Entries are slots 1 to FeatureCount - 1; the slot at FeatureCount is the empty one.
  for (std::size_t i = 1; i < table.FeatureCount && i < table.slots.size(); ++i) {
    const FeatureEntry& entry = table.slots[i];
    if (!IsTaped(entry.FeatureDesc)) continue;
    if (i < 3) {
      // Without two entries before it there is no setup and no backsight to take.
      ctx.Warn("Taped point " + TrimmedStr(static_cast<double>(entry.FeaturePt)) +
               " has no two entries before it in the point-feature file: no taped setup written");
      continue;
    }
    WriteTapedSetup(ctx, i);
  }
}

void WriteClosingRecords(RunContext& ctx) {
  if (!ctx.trv) return;
  ColumnWriter& trv = *ctx.trv;
  const LoopState& s = ctx.loop;

  if (s.RecType == kTraverseShot) {
    WriteTrvTraverse(trv, "TR", s.TravStation, s.BsPoint, s.TravPoint, s.TravStationHt, s.ShotHt,
                     s.BsHt);
    WriteTrvName(trv, s.TravPoint, s.TravDesc);
  } else if (s.RecType == kSideshot) {
    WriteTrvTraverse(trv, "SS", s.SideStation, s.BsPoint, s.SidePoint, s.SideStationHt, s.ShotHt,
                     s.BsHt);
    WriteTrvName(trv, s.SidePoint, s.SideDesc);
  } else if (s.Pending == PendingKind::kTraverse) {
    // The job ended on a setup, backsight, note or settings record after its last
    // shot: that shot's record is written as the next shot would have written it.
    WriteTrvTraverse(trv, "TR", s.TravStation, s.PrevBsPoint, s.TravPoint, s.TravStationHt,
                     s.ShotHt, s.PrevBsHt);
    WriteTrvName(trv, s.TravPoint, s.TravDesc);
  } else if (s.Pending == PendingKind::kSideshot) {
    WriteTrvTraverse(trv, "SS", s.SideStation, s.SideBsPoint, s.SidePoint, s.SideStationHt,
                     s.ShotHt, s.PrevBsHt);
    WriteTrvName(trv, s.SidePoint, s.SideDesc);
  }
  WriteTrvCloseBacksight(trv);
}

}  // namespace polnex
