// The feature load: the point-feature file into the run's feature table, where the
// observation pass, the taped pass and the chains look the points up.

#include <string_view>

#include "core/phases.h"
#include "formats/feature_file.h"

namespace polnex {

namespace {

// A curve point's description holds the curve code; an empty code marks none.
bool IsCurvePoint(std::string_view description, std::string_view curve_code) {
  return !curve_code.empty() && description.find(curve_code) != std::string_view::npos;
}

}  // namespace

void LoadFeatures(RunContext& ctx) {
  FeatureTable& table = ctx.features;
  table.Clear();
  for (FeatureLine& line : ReadFeatureFile(ctx.job.PfPath)) {
    FeatureEntry entry;
    entry.FeaturePt = line.point;
    entry.FeatureKind = IsCurvePoint(line.description, ctx.options.CurveCode) ? "C" : "P";
    entry.FeatureDesc = std::move(line.description);
    entry.FeatureComment = std::move(line.comment);
    table.slots.push_back(std::move(entry));
  }
  // The slot after the last entry stays empty, with kind "P", and takes part in
  // every lookup: a point number 0 finds it.
  table.slots.emplace_back();
  table.FeatureCount = table.slots.size() - 1;
  table.TapeDist.assign(table.slots.size(), 0.0);
  table.TapeAngle.assign(table.slots.size(), std::string());
}

}  // namespace polnex
