#include "survey/job_survey.h"

namespace polnex {

const SurveyPoint* JobSurvey::Find(std::int64_t number) const {
  if (point_index.size() == points.size() && !points.empty()) {
    const auto it = point_index.find(number);
    return it == point_index.end() ? nullptr : &points[it->second];
  }
  for (const SurveyPoint& p : points) {
    if (p.number == number) return &p;
  }
  return nullptr;
}

}  // namespace polnex
