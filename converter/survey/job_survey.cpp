/*
 * Builds findings in their compact form and looks up a survey's points by number.
 */
#include "survey/job_survey.h"

#include <algorithm>

namespace polnex {

Finding Finding::Of(FindingKind kind, bool information, std::span<const std::int64_t> points,
                    std::span<const std::size_t> records) {
  Finding f;
  f.kind = kind;
  f.information = information;
  // More than three points go to the shared texts and point_count stays 0; Points() then reads
  // them from there. Records have no such overflow: of five, the first three are kept.
  if (points.size() > kFew) {
    auto texts = std::make_shared<FindingTexts>();
    texts->points.assign(points.begin(), points.end());
    f.texts = std::move(texts);
  } else {
    f.point_count = static_cast<std::uint8_t>(points.size());
    std::copy(points.begin(), points.end(), f.few_points.begin());
  }
  f.record_count = static_cast<std::uint8_t>(std::min(records.size(), kFew));
  std::copy_n(records.begin(), f.record_count, f.few_records.begin());
  return f;
}

const SurveyPoint* JobSurvey::Find(std::int64_t number) const {
  for (const SurveyPoint& p : points) {
    if (p.number == number) return &p;
  }
  return nullptr;
}

}  // namespace polnex
