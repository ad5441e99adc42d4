// The shipped example job (examples/SR12-A) converted whole, TRV file included, with
// the clock fixed at 1 March 2004, 14:05:09: its OBS and TRV files must be exactly
// the expected files in golden/, byte for byte. Any change to a record form, a column
// or a phase's order shows up here as a difference to read line by line.
//
// After an intended change, review the new output and replace the expected files:
//   cp examples/SR12-A.HVD examples/SR12-A.CTX examples/SR12-A.RTX /tmp/sr12/
//   polnex-convert --trv --now "2004-03-01 14:05:09" /tmp/sr12/SR12-A.HVD
//   cp /tmp/sr12/SR12-A.obs /tmp/sr12/SR12-A.TRV converter/files/tests/golden/

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/progress.h"
#include "core/run_options.h"
#include "files/job.h"
#include "files/run.h"
#include "formats/number_text.h"
#include "testing/file_text.h"
#include "testing/first_difference.h"
#include "testing/scratch_dir.h"

namespace polnex {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = POLNEX_SOURCE_DIR;

TEST(ExampleJob, ConvertsToTheExpectedObsAndTrvFiles) {
  const testing::ScratchDir scratch("example_job_SR12-A");
  const fs::path& dir = scratch.Path();
  for (const char* extension : {".HVD", ".CTX", ".RTX"}) {
    fs::copy_file(kSource / "examples" / (std::string("SR12-A") + extension),
                  dir / (std::string("SR12-A") + extension));
  }

  const Job job = DeriveJob((dir / "SR12-A.HVD").string());
  RunOptions options;
  options.TrvWanted = true;
  options.RunSuffix = job.RunSuffix;
  NoProgress progress;
  const FixedClock clock(LocalTime{2004, 3, 1, 14, 5, 9});
  const RunResult result = RunConversion(job, options, progress, clock);
  EXPECT_TRUE(result.warnings.empty());

  for (const char* name : {"SR12-A.obs", "SR12-A.TRV"}) {
    const std::string expected = testing::ReadText(kSource / "converter/files/tests/golden" / name);
    const std::string actual = testing::ReadText(dir / name);
    ASSERT_FALSE(expected.empty()) << name;
    EXPECT_TRUE(actual == expected) << name << ": " << testing::FirstDifference(expected, actual);
  }
}

}  // namespace
}  // namespace polnex
