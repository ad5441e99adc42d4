#include "survey/check_job.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "survey/tests/survey_fixture.h"

namespace polnex {
namespace {

using testing::FindingLines;
using testing::SurveyOf;

std::string ExampleJob() {
  std::ifstream in(POLNEX_SOURCE_DIR "/examples/SR12-A.job.txt");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(CheckJob, ExampleJobStandsItsFirstSetupAtTheStart) {
  const JobSurvey survey = SurveyOf(ExampleJob());
  const SurveyPoint* cp1 = survey.Find(1);
  ASSERT_NE(cp1, nullptr);
  EXPECT_DOUBLE_EQ(cp1->at.northing, 5000);
  EXPECT_DOUBLE_EQ(cp1->at.easting, 5000);
  EXPECT_DOUBLE_EQ(cp1->at.elevation, 100);
  EXPECT_EQ(cp1->frame, 1);
  EXPECT_TRUE(cp1->station);
  EXPECT_EQ(cp1->description, "CP");
  EXPECT_EQ(cp1->comment, "IRON PIN");
  // The backsight to 2 runs north.
  const SurveyPoint* cp2 = survey.Find(2);
  ASSERT_NE(cp2, nullptr);
  EXPECT_NEAR(cp2->at.easting, 5000, 1e-9);
  EXPECT_GT(cp2->at.northing, 5400);
  ASSERT_EQ(survey.frames.size(), 1u);
}

TEST(CheckJob, ExampleJobRaisesItsReciprocalElevations) {
  const JobSurvey survey = SurveyOf(ExampleJob());
  // Its instrument heights (5.25 on 1, 5.10 on 3) against targets of 5.00.
  EXPECT_EQ(FindingLines(survey),
            std::vector<std::string>{
                "1. reciprocal shots 1 to 3 (record 23) and 3 to 1 (record 25): elevation "
                "differences -0.68 and +1.03 disagree by 0.35 (tolerance 0.10)"});
}

}  // namespace
}  // namespace polnex
