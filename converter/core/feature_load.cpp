// The feature load: the point-feature file into the run's feature table, where the
// observation pass, the taped pass and the chains look the points up. The file's text
// is read once per run; the table holds the same entries in the same order, as views
// into that text.

#include <algorithm>
#include <memory>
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

FeatureEntry& AddEntry(RunContext& ctx, const FeatureFields& line) {
  FeatureEntry& entry = ctx.features.slots.emplace_back();
  entry.FeaturePt = line.point;
  entry.FeaturePtBlank = Trimmed(line.point_text).empty();
  entry.FeatureCurve = IsCurvePoint(line.description, ctx.options.CurveCode);
  return entry;
}

}  // namespace

void AddFeatureLine(RunContext& ctx, std::string_view text) {
  const FeatureFields line = ParseFeatureFields(text);
  FeatureEntry& entry = AddEntry(ctx, line);
  entry.SetTexts(line.description, line.comment);
}

void AddBuiltFeatureLine(RunContext& ctx, std::string_view text) {
  const FeatureFields line = ParseFeatureFields(text);
  FeatureEntry& entry = AddEntry(ctx, line);
  FeatureTable& table = ctx.features;
  if (!table.own_texts) table.own_texts = std::make_shared<FeatureTextStore>();
  const char* kept = table.own_texts->Keep(line.description, line.comment);
  entry.SetTexts(std::string_view(kept, line.description.size()),
                 std::string_view(kept + line.description.size(), line.comment.size()));
}

void FinishFeatureLoad(RunContext& ctx) {
  FeatureTable& table = ctx.features;
  // The slot after the last entry stays empty, with kind "P", and takes part in
  // every lookup: a point number 0 finds it.
  table.slots.emplace_back();
  table.FeatureCount = table.slots.size() - 1;
  table.TapeDist.assign(table.slots.size(), 0.0);
  table.TapeAngle.assign(table.slots.size(), TapeDirection());
}

void LoadFeatures(RunContext& ctx, std::string_view pf_text) {
  ctx.features.Clear();
  // One line an entry at most, the empty slot after them, slot 0: the table is made
  // once at its size instead of growing (a growing table holds two copies at once).
  ctx.features.slots.reserve(
      static_cast<std::size_t>(std::count(pf_text.begin(), pf_text.end(), '\n')) + 3);
  ForEachFeatureLine(pf_text, [&](std::string_view line) { AddFeatureLine(ctx, line); });
  FinishFeatureLoad(ctx);
}

}  // namespace polnex
