#pragma once
// Reduced jobs written by hand for the sketch's tests: a point at its coordinates, a
// setup with its shots, a chain, a finding, one line each.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "survey/job_survey.h"

namespace polnex::testing {

class SurveyFixture {
 public:
  SurveyFixture& Point(std::int64_t number, double northing, double easting,
                       std::string description = "", int frame = 0, bool taped = false) {
    SurveyPoint point;
    point.number = number;
    point.at = {northing, easting, 100};
    point.frame = frame;
    point.taped = taped;
    point.description = std::move(description);
    point.has_feature = !point.description.empty();
    survey_.points.push_back(point);
    if (survey_.frames.empty() || survey_.frames.back().index < frame)
      survey_.frames.push_back({frame, number, survey_.points.size()});
    return *this;
  }

  // A setup on `station` backsighting `backsight`, then its shots: a number for a
  // sideshot, a negative one for a traverse shot to that point.
  SurveyFixture& Setup(std::int64_t station, std::int64_t backsight,
                       std::initializer_list<std::int64_t> shots = {}) {
    SurveySetup setup;
    setup.station = station;
    setup.backsight = backsight;
    setup.shots.push_back(Shot(ShotPurpose::kBacksight, backsight));
    for (std::int64_t shot : shots)
      setup.shots.push_back(shot < 0 ? Shot(ShotPurpose::kTraverse, -shot)
                                     : Shot(ShotPurpose::kSideshot, shot));
    survey_.setups.push_back(std::move(setup));
    return *this;
  }

  // A taped point's synthetic setup on `station`, its tape to `taped`.
  SurveyFixture& Taped(std::int64_t station, std::int64_t backsight, std::int64_t taped) {
    SurveySetup setup;
    setup.station = station;
    setup.backsight = backsight;
    setup.synthetic = true;
    SurveyShot shot = Shot(ShotPurpose::kSideshot, taped);
    shot.taped = true;
    setup.shots.push_back(shot);
    survey_.setups.push_back(std::move(setup));
    return *this;
  }

  SurveyFixture& Chain(std::string name, std::vector<std::int64_t> points, bool closed = false,
                       bool ended = true) {
    survey_.chains.push_back({std::move(name), "", std::move(points), closed, ended});
    return *this;
  }

  SurveyFixture& Mistake(std::vector<std::int64_t> points, bool information = false) {
    Finding finding = Finding::Of(FindingKind::kChainPointNotObserved, information, points, {});
    finding.number = static_cast<int>(survey_.findings.size()) + 1;
    survey_.findings.push_back(std::move(finding));
    return *this;
  }

  const JobSurvey& Survey() const { return survey_; }
  operator const JobSurvey&() const { return survey_; }

 private:
  static SurveyShot Shot(ShotPurpose purpose, std::int64_t target) {
    SurveyShot shot;
    shot.purpose = purpose;
    shot.target = target;
    shot.has_distance = true;
    return shot;
  }

  JobSurvey survey_;
};

// A traverse of three setups (1, 2, 3) with two sideshots and a chain through them.
inline SurveyFixture SmallTraverse() {
  SurveyFixture job;
  job.Point(1, 5000, 5000)
      .Point(2, 5100, 5000)
      .Point(3, 5100, 5100)
      .Point(1001, 5050, 5010, "+EP")
      .Point(1002, 5100, 5040, "EP")
      .Point(1003, 5120, 5090, "-EP")
      .Setup(1, 2, {-2, 1001})
      .Setup(2, 1, {-3, 1002})
      .Setup(3, 2, {1003})
      .Chain("EP1", {1001, 1002, 1003});
  return job;
}

}  // namespace polnex::testing
