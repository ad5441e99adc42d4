// The whole conversion in memory, through its one entry point: which outputs a job
// gives, where the point features come from, and what the user is warned of.

#include "core/conversion.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "jobtool/job_description.h"

#include "conversion_fixture.h"
#include "phase_fixture.h"

namespace polnex {
namespace {

using testing::Blanks;
using testing::Converted;
using testing::ConvertJob;

const std::string kShot = R"(
setup 1001 ht 5.25
backsight 1002 ht 5.00 hz 0.0000 za 90.0000 sd 100.000
sideshot 1003 ht 5.00 hz 45.0000 za 90.0000 sd 25.000
)";

std::vector<std::string> ShotLine(const Converted& c) {
  for (const std::string& line : c.ObsLines()) {
    if (line.rfind("O 00 S1003", 0) == 0 || line.rfind("O00 S1003", 0) == 0) return {line};
  }
  return {};
}

TEST(Conversion, PointFeaturesComeFromTheJobsFileOrAreBuiltFromTheNames) {
  const std::string names = "point 1003 \"TREE,OAK\"\n";
  // No point-feature file: built from the names, and used.
  const Converted built = ConvertJob(names + kShot);
  EXPECT_TRUE(built.pf_built);
  EXPECT_EQ(built.pf, " 1003 ,TREE,OAK\r\n");
  EXPECT_EQ(ShotLine(built), Blanks({"O·00·S1003·····················P·+1·TREE"}));
  EXPECT_TRUE(built.warnings.empty());

  // The job's own file, even an empty one, is used and never rebuilt.
  const Converted own = ConvertJob(names + kShot, {}, std::string("1003,BLDG,\r\n"));
  EXPECT_FALSE(own.pf_built);
  EXPECT_EQ(own.pf, "");
  EXPECT_EQ(ShotLine(own), Blanks({"O·00·S1003·····················P·+1·BLDG"}));
  const Converted empty = ConvertJob(names + kShot, {}, std::string());
  EXPECT_FALSE(empty.pf_built);
  // (no entry matched: the shot's kind letter and feature code are still empty)
  EXPECT_EQ(ShotLine(empty), std::vector<std::string>{"O00 S1003                       +1 "});

  // No point names either: nothing built, and the user is told.
  const Converted none = ConvertJob(kShot);
  EXPECT_FALSE(none.pf_built);
  EXPECT_EQ(none.warnings, std::vector<std::string>{
                               "no point-name file \"JOB.CTX\": points have no descriptions"});
}

TEST(Conversion, TheTrvFileOnlyWhenWanted) {
  RunOptions obs_only;
  const Converted c = ConvertJob(kShot, obs_only);
  EXPECT_EQ(c.trv, "");
  RunOptions both;
  both.TrvWanted = true;
  const Converted t = ConvertJob(kShot, both);
  EXPECT_EQ(t.TrvLines().front(), "VE,1.0");
  EXPECT_EQ(t.TrvLines().back(), "CB,0 00 00NA");
  EXPECT_EQ(t.obs, c.obs);  // the OBS file does not depend on it
}

TEST(Conversion, ALineBreakInAPointNameNeverReachesTheOutputs) {
  RunOptions options;
  options.TrvWanted = true;
  const Converted c = ConvertJob(
      "point 1002 \"EP\"\npoint 1003 \"TR\\r\\nEE\"\npoint 1004 \"CL\"\n" + kShot, options);
  EXPECT_EQ(c.pf, " 1002 ,EP, \r\n 1003 ,TR  EE, \r\n 1004 ,CL, \r\n");
  EXPECT_EQ(ShotLine(c), Blanks({"O·00·S1003·····················P·+1·TR··EE"}));
  EXPECT_EQ(c.warnings,
            std::vector<std::string>{
                "point 1003: a line break in its name became a blank in the point-feature file"});
  for (const std::string* text : {&c.obs, &c.trv}) {
    std::size_t crs = 0, lfs = 0;
    for (char ch : *text) {
      crs += ch == '\r';
      lfs += ch == '\n';
    }
    EXPECT_EQ(crs, lfs);
    EXPECT_EQ(text->find("\r\r"), std::string::npos);
  }
}

// An output that cannot be written: its sink fails with its name.
class FailingSink final : public OutputSink {
 public:
  explicit FailingSink(std::string name) : name_(std::move(name)) {}
  void Write(std::string_view) override { throw std::runtime_error(name_); }

 private:
  std::string name_;
};

// The TRV file is written beside the OBS file: whichever fails, its error reaches the
// caller; when both do, the OBS file's.
TEST(Conversion, AFailingOutputPassesItsErrorOn) {
  const jobtool::JobFiles files = jobtool::BuildJob(kShot);
  JobBytes job;
  job.base_name = "JOB";
  job.raw = files.hvd;
  RunOptions options;
  options.TrvWanted = true;
  NoProgress progress;
  const FixedClock clock(LocalTime{2004, 3, 1, 14, 5, 9});
  struct Case {
    bool obs_fails, trv_fails;
    const char* error;
  };
  for (const Case c :
       {Case{true, false, "obs"}, Case{false, true, "trv"}, Case{true, true, "obs"}}) {
    StringSink obs_text, trv_text;
    FailingSink obs_failing("obs"), trv_failing("trv");
    OutputSink& obs = c.obs_fails ? static_cast<OutputSink&>(obs_failing) : obs_text;
    OutputSink& trv = c.trv_fails ? static_cast<OutputSink&>(trv_failing) : trv_text;
    try {
      Convert(job, options, clock, progress, JobSinks{obs, &trv});
      ADD_FAILURE() << "no error for " << c.error;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.error);
    }
  }
}

}  // namespace
}  // namespace polnex
