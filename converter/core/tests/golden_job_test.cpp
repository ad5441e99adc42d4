// The shipped example job (examples/SR12-A) converted whole in memory with other
// options than the window's defaults, the clock fixed at 1 March 2004, 14:05:09: each
// output must be exactly its expected file in converter/files/tests/golden/, byte for
// byte, and so must the point-feature file built from the job's point names.
//
// After an intended change, review the new output and replace the expected files:
//   cp examples/SR12-A.HVD examples/SR12-A.CTX examples/SR12-A.RTX /tmp/sr12/
//   polnex-convert --now "2004-03-01 14:05:09" OPTIONS /tmp/sr12/SR12-A.HVD
// with the OPTIONS of the case below, and copy SR12-A.obs (.TRV, .pf) under its name.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/conversion.h"
#include "testing/file_text.h"
#include "testing/first_difference.h"

namespace polnex {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = POLNEX_SOURCE_DIR;

std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

struct GoldenCase {
  const char* name;
  RunOptions options;
  const char* obs;  // expected files in golden/
  const char* trv;  // nullptr: no TRV file wanted
};

TEST(GoldenJobs, TheExampleJobWithOtherOptionsGivesTheExpectedFiles) {
  const GoldenCase cases[] = {
      // polnex-convert (no options): the OBS file alone, as with the TRV file.
      {"OBS only", {.RunSuffix = "-A"}, "SR12-A.obs", nullptr},
      // --trv --metric --curve-code "": no curve points, so EP* is no member of EP.
      {"metric, no curve code",
       {.TrvWanted = true, .Unit = DistanceUnit::kMeters, .CurveCode = "", .RunSuffix = "-A"},
       "SR12-A-metric.obs",
       "SR12-A-metric.TRV"},
      // --trv --prefix PT --suffix -NORTH
      {"prefix and suffix",
       {.TrvWanted = true, .PtPrefix = "PT", .RunSuffix = "-NORTH"},
       "SR12-A-prefix.obs",
       "SR12-A-prefix.TRV"},
  };
  const fs::path golden = kSource / "converter/files/tests/golden";
  const std::string raw = testing::ReadText(kSource / "examples/SR12-A.HVD");
  const std::string names = testing::ReadText(kSource / "examples/SR12-A.CTX");
  const std::string notes = testing::ReadText(kSource / "examples/SR12-A.RTX");
  ASSERT_FALSE(raw.empty());
  for (const GoldenCase& c : cases) {
    SCOPED_TRACE(c.name);
    JobBytes job;
    job.base_name = "SR12-A";
    job.raw = Bytes(raw);
    job.point_names = Bytes(names);
    job.notes = Bytes(notes);
    StringSink obs, trv, pf;
    NoProgress progress;
    const FixedClock clock(LocalTime{2004, 3, 1, 14, 5, 9});
    const ConversionResult result =
        Convert(job, c.options, clock, progress, JobSinks{obs, &trv, &pf});
    EXPECT_TRUE(result.warnings.empty());
    EXPECT_TRUE(result.point_features_built);

    const std::string expected_obs = testing::ReadText(golden / c.obs);
    ASSERT_FALSE(expected_obs.empty()) << c.obs;
    EXPECT_TRUE(obs.Text() == expected_obs)
        << c.obs << ": " << testing::FirstDifference(expected_obs, obs.Text());
    if (c.trv) {
      const std::string expected_trv = testing::ReadText(golden / c.trv);
      ASSERT_FALSE(expected_trv.empty()) << c.trv;
      EXPECT_TRUE(trv.Text() == expected_trv)
          << c.trv << ": " << testing::FirstDifference(expected_trv, trv.Text());
    } else {
      EXPECT_EQ(trv.Text(), "");
    }
    const std::string expected_pf = testing::ReadText(golden / "SR12-A.pf");
    EXPECT_TRUE(pf.Text() == expected_pf)
        << "SR12-A.pf: " << testing::FirstDifference(expected_pf, pf.Text());
  }
}

}  // namespace
}  // namespace polnex
