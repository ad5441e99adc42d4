// Job files that look damaged convert as they always have, with a warning that says
// what the outputs lack: a raw file with no whole record, mostly unknown records or a
// cut-short last record; a point-feature file with no entry, of lines without point
// numbers, or cut inside its last line.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "conversion_fixture.h"
#include "formats/raw_file.h"

namespace polnex {
namespace {

using testing::Converted;
using testing::ConvertJob;

// Three whole records that raise no warning of their own, so a warning in a case comes from what
// that case appends or from its point-feature text. Point 1001 has no name in kNames, and that
// goes unreported too.
const std::string kShot = R"(
setup 1001 ht 5.25
backsight 1002 ht 5.00 hz 0.0000 za 90.0000 sd 100.000
sideshot 1003 ht 5.00 hz 45.0000 za 90.0000 sd 25.000
)";
// These are the "2 point names" that the warning about an empty point-feature file counts.
const std::string kNames = "point 1002 \"CP\"\npoint 1003 \"EP\"\n";

// A record of a type the data collector never writes.
const std::string kUnknown = "record 200 point 7\n";

// Damage is appended through the job description: "hvd-bytes" with nothing after it gives an empty
// raw file, and after kShot it leaves stray bytes behind three whole records. The unknown records
// must be more than half to be reported: 4 of 7 warns, 1 of 2 does not. A file shorter than one
// record gets the "no observation records" warning alone, without the one about trailing bytes.
TEST(RawFileChecks, EachDamageHasItsWarning) {
  const struct {
    const char* what;
    std::string description;
    // Compared as a whole list, so number, wording and order all count: unknown records are
    // reported before trailing bytes.
    std::vector<std::string> warnings;
  } cases[] = {
      {"whole records", kNames + kShot, {}},
      {"empty",
       kNames + "hvd-bytes\n",
       {"\"JOB.HVD\" holds no observation records: was the download complete?"}},
      {"shorter than a record",
       kNames + "hvd-bytes 0102030405\n",
       {"\"JOB.HVD\" holds no observation records (5 bytes, less than one record): was "
        "the download complete?"}},
      {"one byte",
       kNames + "hvd-bytes 01\n",
       {"\"JOB.HVD\" holds no observation records (1 byte, less than one record): was "
        "the download complete?"}},
      {"cut inside its last record",
       kNames + kShot + "hvd-bytes 0500E903\n",
       {"4 trailing bytes ignored: the raw file ends inside a record, so its last record is "
        "lost; download the job again"}},
      {"one trailing byte", kNames + kShot + "hvd-bytes 05\n", {TrailingBytesWarning(1)}},
      {"mostly unknown",
       kNames + kShot + kUnknown + kUnknown + kUnknown + kUnknown,
       {"4 of 7 records of \"JOB.HVD\" are of no known kind: is this a raw file of the data "
        "collector?"}},
      {"half unknown", kNames + "setup 1 ht 5\n" + kUnknown, {}},
      {"unknown and cut",
       kNames + kUnknown + kUnknown + "hvd-bytes 0102\n",
       {"2 of 2 records of \"JOB.HVD\" are of no known kind: is this a raw file of the data "
        "collector?",
        TrailingBytesWarning(2)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ConvertJob(c.description).warnings, c.warnings);
  }
}

// The comma after the description tells a finished last line from a cut one: "1003,EP," without a
// line end passes, " 1003 ,E" is reported. A file without entries is warned about only if the
// point-name file holds names, and a lone line end counts as no entry. In the garbage case only
// the 1003 line has a readable number, hence 3 of 4.
TEST(PointFeatureFileChecks, EachDamageHasItsWarning) {
  const std::string advice = "delete \"JOB.pf\" to build it again from \"JOB.CTX\"";
  const struct {
    const char* what;
    std::string names;
    std::string pf;
    std::vector<std::string> warnings;
  } cases[] = {
      {"whole", kNames, " 1002 ,CP, \r\n 1003 ,EP, \r\n", {}},
      {"saved by the editor, no last line end", kNames, "1002,CP,\r\n1003,EP,", {}},
      {"empty, names in the point-name file",
       kNames,
       "",
       {"the point-feature file \"JOB.pf\" has no entry while the point-name file \"JOB.CTX\" "
        "holds 2 point names: the points have no descriptions; " +
        advice}},
      {"empty, one name",
       "point 1003 \"EP\"\n",
       "\r\n",
       {"the point-feature file \"JOB.pf\" has no entry while the point-name file \"JOB.CTX\" "
        "holds 1 point name: the points have no descriptions; " +
        advice}},
      {"empty, no point-name file", "", "", {}},
      {"empty, a point-name file without names", "ctx-bytes\n", "", {}},
      {"garbage",
       kNames,
       "\x8f\x02zz\x01\r\n#!?,,\n\xff\xfe 12\n 1003 ,EP, \r\n",
       {"3 of 4 lines of the point-feature file \"JOB.pf\" hold no point number: is it a "
        "point-feature file? The points have no descriptions; " +
        advice}},
      {"cut inside its last line",
       kNames,
       " 1002 ,CP, \r\n 1003 ,E",
       {"the point-feature file \"JOB.pf\" ends inside its last line (line 2): was it cut "
        "short? Complete that line, or " +
        advice}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ConvertJob(c.names + kShot, {}, c.pf).warnings, c.warnings);
  }
}

TEST(PointFeatureFileChecks, TheWarningChangesNoOutput) {
  // An empty file is the job's own: every description blank, as before.
  const Converted empty = ConvertJob(kNames + kShot, {}, std::string());
  // Without names there is nothing the empty file could be missing, so this run gives the same
  // blank descriptions and no warning.
  const Converted no_names = ConvertJob(kShot, {}, std::string());
  // Empty text counts as a file that exists, so no new one is built from the names.
  EXPECT_FALSE(empty.pf_built);
  EXPECT_EQ(empty.obs, no_names.obs);
  EXPECT_EQ(empty.warnings.size(), 1u);
  EXPECT_TRUE(no_names.warnings.empty());
}

}  // namespace
}  // namespace polnex
