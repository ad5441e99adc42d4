#include "survey/check_job.h"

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

// The walk hands its findings over a block at a time as it raises them, and the rest once
// it is done; the survey then forgets those handed over unless told to keep them. Either
// way the lines are the ones the whole check writes, numbered alike.
TEST(CheckJob, HandsTheWalksFindingsOverInBlocks) {
  // Every sideshot's zenith angle is below 10 degrees: a finding each.
  std::string job =
      "setup 1 ht 5.00\nbacksight 2 ht 5.00 hz 0.0000 za 90.0000 sd 100.0000\n";
  const std::size_t shots = 2 * FindingList::kBlock + 10;
  for (std::size_t i = 0; i < shots; ++i) {
    job += "sideshot " + std::to_string(100 + i) + " ht 5.00 hz 45.0000 za 5.0000 sd 50.0000\n";
  }
  const RunOptions run;
  const testing::ConvertedInMemory converted = testing::ConvertInMemory(job, run, std::nullopt);
  const std::vector<std::string> all =
      FindingLines(CheckJob(converted.files.hvd, converted.result, run, {}));
  ASSERT_GT(all.size(), shots);

  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep ? "kept" : "forgotten");
    CheckOptions options;
    options.keep_findings = keep;
    JobCheck check(converted.files.hvd, run, options);  // it keeps both by reference
    std::vector<std::size_t> sizes;
    std::vector<std::string> lines;
    check.Walk(converted.result.features, [&](const FindingList& findings) {
      sizes.push_back(findings.size());
      for (std::size_t i = lines.size(); i < findings.size(); ++i)
        lines.push_back(FindingLine(findings[i]));
    });
    ASSERT_EQ(sizes.size(), 3u);
    EXPECT_EQ(sizes[0], FindingList::kBlock);
    EXPECT_EQ(sizes[1], 2 * FindingList::kBlock);
    const JobSurvey survey = check.Finish(converted.result);
    EXPECT_EQ(survey.findings.size(), all.size());
    EXPECT_EQ(survey.findings.kept_from(), keep ? 0 : 2 * FindingList::kBlock);
    for (const Finding& finding : survey.findings) {
      if (static_cast<std::size_t>(finding.number) > lines.size())
        lines.push_back(FindingLine(finding));
    }
    EXPECT_EQ(lines, all);
  }
}

}  // namespace
}  // namespace polnex
