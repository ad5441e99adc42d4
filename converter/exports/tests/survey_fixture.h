#pragma once
// Reduced jobs made by hand for the exports' tests: the geometry need not close, only
// every part of a job must be there (setups, shots of each purpose, a direction-only
// backsight, a taped setup, open and closed chains, notes between shots, a second frame).

#include <string>

#include "exports/export_options.h"
#include "survey/job_survey.h"

namespace polnex::testing {

inline SurveyPoint Point(std::int64_t number, double n, double e, double z, std::string code,
                         std::string comment = "", bool station = false) {
  SurveyPoint point;
  point.number = number;
  point.at = {n, e, z};
  point.station = station;
  point.has_feature = !code.empty() || !comment.empty();
  point.description = code;
  point.code = std::move(code);
  point.comment = std::move(comment);
  return point;
}

inline SurveyShot Shot(std::size_t record, ShotPurpose purpose, std::int64_t target, double hz,
                       double za, double sd, double ht = 5.0) {
  SurveyShot shot;
  shot.record = record;
  shot.purpose = purpose;
  shot.target = target;
  shot.target_height = ht;
  shot.horizontal_angle = hz;
  shot.zenith_angle = za;
  shot.slope_distance = sd;
  shot.has_distance = sd != 0;
  return shot;
}

// Two setups on a traverse 1 -> 3, the road's edge (open chain EP) and centre line
// (closed chain CL), a tree with its comment, a taped corner, notes at records 7 and 14,
// and a setup on 50, which nothing observed, in a second frame.
inline JobSurvey ExampleSurvey() {
  JobSurvey job;
  job.points = {
      Point(1, 5000, 5000, 100, "CP", "IRON PIN", true),
      Point(2, 5100, 5000, 101.5, "CP", "IRON PIN"),
      Point(3, 5050.25, 5150.125, 99.75, "CP", "PK NAIL", true),
      Point(1001, 5010, 5020, 100.1, "EP"),
      Point(1002, 5012, 5030, 100.2, "CL"),
      Point(1003, 5020, 5040, 100.3, "EP"),
      Point(1004, 5025, 5050, 100.4, "CL"),
      Point(1005, 5030, 5060, 100.5, "TREE", "OAK"),
      Point(1013, 5040, 5070, 100.6, "BLDG", "SW CORNER"),
      Point(50, 9000, 9000, 100, "", "", true),
      Point(51, 9010, 9000, 100.25, ""),
  };
  job.points[8].taped = true;
  job.points[9].frame = job.points[10].frame = 1;

  SurveySetup first;
  first.record = 6;
  first.station = 1;
  first.instrument_height = 5.25;
  first.backsight = 2;
  first.orientation = 0;
  first.shots = {
      Shot(8, ShotPurpose::kBacksight, 2, 0, 89.5, 100.0123),
      Shot(9, ShotPurpose::kTraverse, 3, 71.43, 90.25, 158.2),
      Shot(10, ShotPurpose::kSideshot, 1001, 63.4349, 90, 22.36),
      Shot(11, ShotPurpose::kSideshot, 1002, 68.1985, 89.9875, 32.31),
      Shot(12, ShotPurpose::kSideshot, 1003, 63.4349, 90.0025, 44.72),
  };
  SurveySetup second;
  second.record = 13;
  second.station = 3;
  second.instrument_height = 5.1;
  second.backsight = 1;
  second.orientation = 180.5;
  second.shots = {
      Shot(15, ShotPurpose::kBacksight, 1, 0, 0, 0),  // direction only
      Shot(16, ShotPurpose::kSideshot, 1004, 300.25, 90.5, 104.5, 6.0),
      Shot(17, ShotPurpose::kSideshot, 1005, 301.5, 91.25, 95.0),
  };
  SurveySetup stray;
  stray.record = 20;
  stray.station = 50;
  stray.instrument_height = 4.9;
  stray.frame = 1;
  stray.shots = {Shot(21, ShotPurpose::kSideshot, 51, 0, 90, 10)};
  SurveySetup tape;
  tape.station = 1005;
  tape.backsight = 1004;
  tape.synthetic = true;
  tape.shots = {Shot(0, ShotPurpose::kBacksight, 1004, 0, 0, 0, 0),
                Shot(0, ShotPurpose::kSideshot, 1013, 90, 90, 12.5, 0)};
  tape.shots[1].taped = true;
  job.setups = {first, second, stray, tape};

  job.frames = {SurveyFrame{0, 1, 6}, SurveyFrame{1, 50, 20}};
  SurveyChain edge{"EP-99", "EP", {1001, 1003}, false, true};
  SurveyChain centre{"CL-99", "CL", {1002, 1004, 1002}, true, false};
  job.chains = {edge, centre};
  job.notes = {SurveyNote{7, "CP1 HI CHECKED TWICE"}, SurveyNote{14, "BLDG SW CORNER TAPED"}};
  return job;
}

inline ExportOptions ExampleOptions() {
  ExportOptions options;
  options.job_name = "SR12-A";
  options.made = LocalTime{2026, 12, 21, 7, 5, 9};
  return options;
}

// The number of shots a raw file holds: every shot of the instrument's setups, and the
// tape of each taped setup (the taped point's record).
inline std::size_t RawShots(const JobSurvey& job) {
  std::size_t shots = 0;
  for (const SurveySetup& setup : job.setups) {
    for (const SurveyShot& shot : setup.shots) shots += !setup.synthetic || shot.taped;
  }
  return shots;
}

}  // namespace polnex::testing
