// The findings of the job check: a clean traverse raises none, and each small job
// below, the clean one with one field mistake, raises exactly its lines.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "survey/tests/survey_fixture.h"

namespace polnex {
namespace {

using testing::FindingLines;
using testing::SurveyOf;

// Two setups on the traverse 1 -> 3 -> 4, level sights, every point in the .pf.
constexpr const char* kCleanTraverse = R"(
setup 1 ht 5.00
backsight 2 ht 5.00 hz 0.0000 za 90.0000 sd 100.0000
sideshot 10 ht 5.00 hz 45.0000 za 90.0000 sd 50.0000
traverse 3 ht 5.00 hz 90.0000 za 90.0000 sd 200.0000
setup 3 ht 5.00
backsight 1 ht 5.00 hz 0.0000 za 90.0000 sd 200.0000
sideshot 11 ht 5.00 hz 30.0000 za 90.0000 sd 40.0000
traverse 4 ht 5.00 hz 180.0000 za 90.0000 sd 150.0000
)";
// One entry for each of the six points the traverse occupies or sights. The match has to hold both
// ways: a point without an entry and an entry nothing observed both raise information lines. That
// is why the case that renumbers setup 3 to 33 adds an entry for 33, which keeps such a line out
// of its result.
constexpr const char* kCleanFeatures =
    "1,CP,\r\n2,CP,\r\n3,CP,\r\n4,CP,\r\n10,TREE,\r\n11,TREE,\r\n";

// The clean job with `from` (a whole statement of it) replaced by `to`.
std::string With(std::string job, const std::string& from, const std::string& to) {
  // Only the first match is replaced, so `from` has to be long enough to reach the right
  // statement. "sd 200.0000" alone would hit the traverse shot to 3; with "hz 0.0000 za 90.0000"
  // before it, the first match is the backsight from 3 to 1.
  const std::size_t at = job.find(from);
  // A text that no longer occurs in the job stops the test with its name. Handing the job back
  // unchanged would instead show up as a puzzling mismatch of findings.
  if (at == std::string::npos) throw std::logic_error("no \"" + from + "\" in the job");
  // `job` was passed by value, so the edit stays in this copy and the caller's clean text serves
  // the next case too.
  return job.replace(at, from.size(), to);
}

// The baseline for the cases below: as the unedited job raises nothing, whatever a case raises
// comes from its own edit.
TEST(Findings, ACleanTraverseRaisesNone) {
  const JobSurvey survey = SurveyOf(kCleanTraverse, {}, kCleanFeatures);
  // FindingLines writes information lines along with the mistakes, so an empty list means neither
  // kind was raised.
  EXPECT_EQ(FindingLines(survey), std::vector<std::string>{});
  // 3 lies 200 east of 1, 4 a further 150 on from 3, turned round from the backsight.
  const SurveyPoint* p3 = survey.Find(3);
  const SurveyPoint* p4 = survey.Find(4);
  // Ends the test on a missing point, before the lines below read through the pointers.
  ASSERT_TRUE(p3 && p4);
  EXPECT_NEAR(p3->at.northing, 5000, 1e-9);
  EXPECT_NEAR(p3->at.easting, 5200, 1e-9);
  // Setup 3 sights back to 1 along azimuth 270 with the circle at 0, so the circle reading 180 to
  // point 4 is azimuth 270 + 180 = 450, that is 90: due east, 5200 + 150.
  EXPECT_NEAR(p4->at.easting, 5350, 1e-9);
  // Level sights with 5.00 at both ends carry the start's elevation through both setups: 100 +
  // 5.00 + 0 - 5.00 = 100.
  EXPECT_NEAR(p4->at.elevation, 100, 1e-9);
}

// One row of the table below: a job, its point-feature text and the full list of lines expected
// from them, in order and with their numbers.
struct OneMistake {
  const char* name;
  std::string job;
  std::string features;
  std::vector<std::string> lines;
};

// The clean job holds eight records, setup 1 being record 1, so the first statement appended to it
// is record 9. Until a case appends a setup of its own, such a statement is shot from 3, the last
// setup of the clean job. Adding a statement to the clean job would shift the record numbers in
// the expected lines.
std::vector<OneMistake> OneMistakeJobs() {
  // Held as a string, since `clean + "..."` would not compile on two character pointers.
  const std::string clean = kCleanTraverse;
  const std::string pf = kCleanFeatures;
  // Angles in a job are written degrees, point, minutes and seconds: 90.0045 is 90 degrees 0
  // minutes 45 seconds, so with the 90.0000 of the shot out the zeniths add up to 45 seconds over
  // 180 degrees, past the tolerance of 30. The badly closing traverse runs 200 + 150 + 350.50 =
  // 700.50 and ends 0.50 west of 1, and 700.50 / 0.50 gives 1:1,401.
  return {
      {"SetupOnAPointNothingReached",
       With(clean, "setup 3 ht", "setup 33 ht"),
       pf + "33,CP,\r\n",
       {"1. setup on point 33 (record 5): no earlier observation reached it, so it starts frame 2",
        "2. (information) backsight from 33 to 1 (record 6) cannot be checked: point 1 lies in "
        "frame 1, the setup in frame 2"}},
      {"OnePointObservedTwiceAtTwoPlaces",
       clean + "sideshot 10 ht 5.00 hz 12.07102 za 90.0000 sd 171.6079\n",
       pf,
       {"1. point 10 observed twice, 3.21 apart (records 3 and 9), more than the tolerance of "
        "0.10"}},
      {"ACheckShotWithinTheTolerance",
       clean + "sideshot 10 ht 5.00 hz 12.07102 za 90.0000 sd 168.4179\n",
       pf,
       {"1. (information) point 10 observed twice, 0.02 apart (records 3 and 9): a check shot "
        "within 0.10"}},
      {"ReciprocalDistancesDisagree",
       With(clean, "hz 0.0000 za 90.0000 sd 200.0000", "hz 0.0000 za 90.0000 sd 200.3900"),
       pf,
       {"1. backsight from 3 to 1 (record 6) measures 200.39 horizontally, the points' "
        "coordinates are 200.00 apart: a difference of 0.39 (tolerance 0.05)",
        "2. reciprocal shots 1 to 3 (record 4) and 3 to 1 (record 6): horizontal distances "
        "200.00 and 200.39 differ by 0.39 (tolerance 0.05)"}},
      {"ReciprocalZenithsAddUpWrong",
       With(clean, "hz 0.0000 za 90.0000 sd 200.0000", "hz 0.0000 za 90.0045 sd 200.0000"),
       pf,
       {"1. reciprocal shots 1 to 3 (record 4) and 3 to 1 (record 6): the zenith angles add up "
        "to 180 degrees 45.0 seconds out (tolerance 30.0 seconds)"}},
      {"ReciprocalElevationsDisagree",
       With(clean, "setup 3 ht 5.00", "setup 3 ht 5.30"),
       pf,
       {"1. reciprocal shots 1 to 3 (record 4) and 3 to 1 (record 6): elevation differences "
        "+0.00 and +0.30 disagree by 0.30 (tolerance 0.10)"}},
      {"ABacksightToASideshotPoint",
       clean + "setup 4 ht 5.00\nbacksight 11 ht 5.00 hz 0.0000 za 90.0000 sd 185.8710\n",
       pf,
       {"1. backsight from 4 to 11 (record 10) measures 185.87 horizontally, the points' "
        "coordinates are 185.72 apart: a difference of 0.15 (tolerance 0.05)"}},
      {"ATraverseClosingWorseThanOneInTenThousand",
       clean + "setup 4 ht 5.00\nbacksight 3 ht 5.00 hz 0.0000 za 90.0000 sd 150.0000\n"
               "traverse 1 ht 5.00 hz 0.0000 za 90.0000 sd 350.5000\n",
       pf,
       {"1. traverse from 1 closes on 1 (record 11): misclosure northing +0.00, easting -0.50, "
        "elevation +0.00 over a length of 700.50, precision 1:1,401 (tolerance 1:10,000)"}},
      // The loop closes exactly on 1; the setup there backsights 2, whose direction is
      // known, and turns to 4, the traverse's last station, 30 seconds too far round.
      {"AClosingSetupWhoseAnglesAreOut",
       clean + "setup 4 ht 5.00\nbacksight 3 ht 5.00 hz 0.0000 za 90.0000 sd 150.0000\n"
               "traverse 1 ht 5.00 hz 0.0000 za 90.0000 sd 350.0000\n"
               "setup 1 ht 5.00\nbacksight-dir 2 ht 5.00 hz 0.0000 za 90.0000\n"
               "sideshot 4 ht 5.00 hz 90.0030 za 90.0000 sd 350.0000\n",
       pf,
       {"1. (information) traverse from 1 closes on 1 (record 11): misclosure northing +0.00, "
        "easting +0.00, elevation +0.00 over a length of 700.00, precision 1:infinity "
        "(tolerance 1:10,000)",
        "2. (information) setup on 1 (record 12) closes the traverse's angles -30.0 seconds "
        "out: the direction to 2 (record 13) against the closing shot from 4 (record 11)",
        "3. (information) point 4 observed twice, 0.05 apart (records 8 and 14): a check shot "
        "within 0.10"}},
      {"AShortBacksight",
       With(clean, "backsight 2 ht 5.00 hz 0.0000 za 90.0000 sd 100.0000",
            "backsight 2 ht 5.00 hz 0.0000 za 90.0000 sd 8.5000"),
       pf,
       {"1. backsight from 1 to 2 (record 2) is 8.50 long, shorter than 10"}},
      {"AZenithBelowTenDegrees",
       With(clean, "sideshot 11 ht 5.00 hz 30.0000 za 90.0000",
            "sideshot 11 ht 5.00 hz 30.0000 za 5.0230"),
       pf,
       {"1. shot from 3 to 11 (record 7) has zenith angle 5 02 30.0, below 10 degrees"}},
      {"ABacksightWithNothingToCheckItAgainst",
       With(clean, "backsight 1 ht 5.00 hz 0.0000 za 90.0000 sd 200.0000",
            "backsight-dir 7 ht 5.00 hz 0.0000 za 90.0000"),
       pf + "7,CP,\r\n",
       {"1. (information) backsight from 3 to 7 (record 6) cannot be checked: point 7 has no "
        "coordinates; the circle is taken as if the backsight had azimuth 0.0000",
        "2. (information) the point-feature file's entry 7 was not observed"}},
      {"AChainPointNothingObserved",
       clean,
       "1,CP,\r\n2,CP,\r\n3,CP,\r\n4,CP,\r\n10,+EP,\r\n12,EP,\r\n11,-EP,\r\n",
       {"1. chain EP-99: point 12 was not observed",
        "2. (information) the point-feature file's entry 12 was not observed"}},
      {"AChainOfOnePoint",
       clean,
       "1,CP,\r\n2,CP,\r\n3,CP,\r\n4,CP,\r\n10,+EP,\r\n11,TREE,\r\n",
       {"1. chain EP-99 has one point only (10)"}},
      {"AChainWithoutItsEndMarker",
       clean,
       "1,CP,\r\n2,CP,\r\n3,CP,\r\n4,CP,\r\n10,+EP,\r\n11,EP,\r\n",
       {"1. (information) chain EP-99 has no end marker (\"-EP\"): it runs to its last point 11"}},
      {"PointsWithoutAnEntryAndEntriesNothingObserved",
       clean,
       "1,CP,\r\n2,CP,\r\n3,CP,\r\n10,TREE,\r\n11,TREE,\r\n20,TREE,\r\n21,TREE,\r\n",
       {"1. (information) point 4 has no entry in the point-feature file",
        "2. (information) the point-feature file's entries 20 and 21 were not observed"}},
  };
}

// Empty because a case needs no set-up of its own; the class ties the test to its parameter type.
class OneMistakeJob : public ::testing::TestWithParam<OneMistake> {};

TEST_P(OneMistakeJob, RaisesExactlyItsFindings) {
  const OneMistake& c = GetParam();
  // The whole lists are compared, so an extra line, a missing one or a changed order fails the
  // case as surely as a wrong number.
  EXPECT_EQ(FindingLines(SurveyOf(c.job, {}, c.features)), c.lines);
}

// Each case's name becomes the last part of its test's name, so it has to be unique in the table
// and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Findings, OneMistakeJob, ::testing::ValuesIn(OneMistakeJobs()),
                         [](const auto& named) { return std::string(named.param.name); });

TEST(Findings, TolerancesAreTheUsersToSet) {
  // A backsight 0.04 too long: within the default tolerance of 0.05, and beyond the 0.03 set
  // further down.
  const std::string job =
      With(kCleanTraverse, "hz 0.0000 za 90.0000 sd 200.0000", "hz 0.0000 za 90.0000 sd 200.0400");
  EXPECT_EQ(FindingLines(SurveyOf(job, {}, kCleanFeatures)), std::vector<std::string>{});
  CheckOptions strict;
  // The same 0.04 is measured by two checks, the reciprocal distances and the backsight against
  // the coordinates. Both tolerances are lowered so that both checks raise their line, hence the
  // count of 2.
  strict.reciprocal_distance_tolerance = 0.03;
  strict.backsight_distance_tolerance = 0.03;
  EXPECT_EQ(FindingLines(SurveyOf(job, strict, kCleanFeatures)).size(), 2u);
}

TEST(Findings, TheFourMistakeJobRaisesTheSetupTheTwoPointsAndTheOpenChain) {
  std::ifstream in(POLNEX_SOURCE_DIR "/examples/SR12-A-mistakes.job.txt");
  std::ostringstream text;
  text << in.rdbuf();
  RunOptions run;
  run.RunSuffix = "-A";  // the job's name is SR12-A
  const JobSurvey survey = SurveyOf(text.str(), {}, std::nullopt, run);
  EXPECT_EQ(FindingLines(survey),
            (std::vector<std::string>{
                "1. setup on point 33 (record 24): no earlier observation reached it, so it "
                "starts frame 2",
                "2. (information) backsight from 33 to 1 (record 25) cannot be checked: point 1 "
                "lies in frame 1, the setup in frame 2",
                "3. point 1012 observed twice, 3.06 apart (records 29 and 30), more than the "
                "tolerance of 0.10",
                "4. (information) chain EP-A has no end marker (\"-EP\"): it runs to its last "
                "point 1014",
                "5. (information) point 33 has no entry in the point-feature file",
            }));
  // The taped corner is built on the first 1012, in the misnumbered setup's frame.
  const SurveyPoint* corner = survey.Find(1013);
  ASSERT_NE(corner, nullptr);
  // Frame 2 began at setup 33, and what is built on that setup's points stays in it.
  EXPECT_EQ(corner->frame, 2);
  EXPECT_TRUE(corner->taped);
  // Point 3 keeps its place in frame 1, as the wrongly numbered setup starts a frame of its own
  // and leaves the points already reached where they were.
  EXPECT_EQ(survey.Find(3)->frame, 1);
}

}  // namespace
}  // namespace polnex
