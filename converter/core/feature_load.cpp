// The feature load: the point-feature file into the run's feature table, where the
// observation pass, the taped pass and the chains look the points up. The file's text
// is read once per run; the table holds the same entries in the same order.

#include <string_view>

#include "core/phases.h"
#include "formats/feature_file.h"
#include "formats/text_edit.h"

namespace polnex {

namespace {

// A curve point's description holds the curve code; an empty code marks none.
bool IsCurvePoint(std::string_view description, std::string_view curve_code) {
  return !curve_code.empty() && description.find(curve_code) != std::string_view::npos;
}

}  // namespace

void AddFeatureLine(RunContext& ctx, std::string_view text) {
  FeatureLine line = ParseFeatureLine(text);
  FeatureEntry& entry = ctx.features.slots.emplace_back();
  entry.FeaturePt = line.point;
  entry.FeaturePtBlank = Trimmed(line.point_text).empty();
  if (IsCurvePoint(line.description, ctx.options.CurveCode)) entry.FeatureKind = "C";
  entry.FeatureDesc = std::move(line.description);
  entry.FeatureComment = std::move(line.comment);
}

void FinishFeatureLoad(RunContext& ctx) {
  FeatureTable& table = ctx.features;
  // The slot after the last entry stays empty, with kind "P", and takes part in
  // every lookup: a point number 0 finds it.
  table.slots.emplace_back();
  table.FeatureCount = table.slots.size() - 1;
  table.TapeDist.assign(table.slots.size(), 0.0);
  table.TapeAngle.assign(table.slots.size(), std::string_view());
}

void LoadFeatures(RunContext& ctx, std::string_view pf_text) {
  ctx.features.Clear();
  ForEachFeatureLine(pf_text, [&](std::string_view line) { AddFeatureLine(ctx, line); });
  FinishFeatureLoad(ctx);
}

}  // namespace polnex
