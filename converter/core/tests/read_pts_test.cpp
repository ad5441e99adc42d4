// Building the point-feature file from the point-name file's bytes: the lines it
// writes for each kind of entry, the entries the feature table then holds, and what
// the user is warned of.

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/phases.h"
#include "core/read_pts.h"
#include "jobtool/job_description.h"
#include "phase_fixture.h"

namespace polnex {
namespace {

// The point-feature file built from the point-name file of `description` (none when
// the description makes no .CTX), with the run's warnings.
struct Built {
  bool built = false;
  std::string pf;
  std::vector<std::string> warnings;
  FeatureTable features;
};

// Runs the in-run builder on a fresh context, so neither warnings nor features carry over between
// calls. Everything a test looks at is copied out, because the context ends with the call.
Built Build(const std::string& description, const std::string& delimiter = ",") {
  const jobtool::JobFiles files = jobtool::BuildJob(description);
  testing::PhaseRun run;
  run.options.CommentDelim = delimiter;
  StringSink pf;
  std::optional<std::span<const std::uint8_t>> ctx;
  // An unset optional stands for a missing file, while a set but empty span stands for a file of
  // zero bytes; the two give different warnings. The span points into files.ctx, so files has to
  // outlive the build.
  if (files.has_ctx) ctx = std::span<const std::uint8_t>(files.ctx);
  Built out;
  out.built = BuildPointFeatures(run.ctx, ctx, "JOB.CTX", &pf);
  out.pf = pf.Text();
  out.warnings = run.ctx.warnings;
  out.features = run.ctx.features;
  return out;
}

struct BuildCase {
  // Goes into SCOPED_TRACE, so that a failure tells which case it came from.
  const char* name;
  std::string ctx;  // job description of the point-name file
  std::string delimiter;
  // Compared byte for byte. A line is the point number between blanks, the description and the
  // comment, with a single blank where there is no comment: " 12 ,EP, " against " 12 ,TREE,OAK".
  std::string pf;  // the point-feature file built
};

// The cases fix the order of the splits. Outer blanks go first, then the first tilde parts the two
// features, then each half is split at its first delimiter: "TREE,OAK~BUSH,HIGH" gives TREE with
// OAK and BUSH with HIGH. The second feature gets the point number plus 100000, so point 65535
// also yields 165535.
TEST(ReadPtsTest, WritesOneLinePerFeature) {
  // Point numbers are stored low byte first: E9 03 is 0x03E9, or 1001, and a file ending after E9
  // gives 233. A one-line entry takes 30 bytes, 5 before its text and 25 of text. Cutting at 218
  // therefore leaves a 180-byte header, the 30 bytes of point 12 and 8 bytes of point 1001, which
  // are its 5 leading bytes and the letters EPA.
  const BuildCase cases[] = {
      {"one-line entry", "ctx-bytes 01 0000 E9 03 4550" + std::string(46, '0'), ",",
       " 1001 ,EP, \r\n"},
      {"second feature", "point 12 \"EP~TREE\"", ",", " 12 ,EP, \r\n 100012 ,TREE, \r\n"},
      {"further tildes stay", "point 12 \"EP~TREE~BUSH\"", ",",
       " 12 ,EP, \r\n 100012 ,TREE~BUSH, \r\n"},
      {"blanks around the tilde stay", "point 12 \"  EP ~ TREE  \"", ",",
       " 12 ,EP , \r\n 100012 , TREE, \r\n"},
      {"nothing before the tilde", "point 12 \"~TREE\"", ",", " 12 ,, \r\n 100012 ,TREE, \r\n"},
      {"comment", "point 12 \"TREE,OAK\"", ",", " 12 ,TREE,OAK\r\n"},
      {"other delimiter", "point 12 \"TREE,OAK\"", ";", " 12 ,TREE,OAK, \r\n"},
      {"tilde first, then comment", "point 12 \"TREE,OAK~BUSH,HIGH\"", ",",
       " 12 ,TREE,OAK\r\n 100012 ,BUSH,HIGH\r\n"},
      {"comment after the whole delimiter", "point 12 \"TREE//OAK//BIG\"", "//",
       " 12 ,TREE,OAK//BIG\r\n"},
      {"empty delimiter never splits", "point 12 \"TREE,OAK\"", "", " 12 ,TREE,OAK, \r\n"},
      {"blanks and NULs only", "point 12 \"  \\0 \\0  \"", ",", " 12 ,, \r\n"},
      {"NULs inside dropped", "point 12 \"E\\0P\"", ",", " 12 ,EP, \r\n"},
      {"bytes unchanged", "point 12 \"\\xC9P\\xB0\"", ",", " 12 ,\xC9P\xB0, \r\n"},
      {"point number unsigned", "point 65535 \"EP~CL\"\npoint 32768 \"CL\"", ",",
       " 65535 ,EP, \r\n 165535 ,CL, \r\n 32768 ,CL, \r\n"},
      {"three lines of text, then the next entry",
       "point 13 \"" + std::string(25, 'A') + std::string(30, 'B') + std::string(30, 'C') +
           "\" lines 3\npoint 14 \"EP\"",
       ",",
       " 13 ," + std::string(25, 'A') + std::string(30, 'B') + std::string(30, 'C') +
           ", \r\n 14 ,EP, \r\n"},
      {"short text in three lines", "point 13 \"CL\" lines 3\npoint 14 \"EP\"", ",",
       " 13 ,CL, \r\n 14 ,EP, \r\n"},
      {"line count 0: one line, no text", "point 13 \"SKIPPED\" lines 0\npoint 14 \"EP\"", ",",
       " 13 ,, \r\n 14 ,EP, \r\n"},
      {"header only", "ctx-bytes", ",", ""},
      {"shorter than the header", "ctx-bytes\ntruncate ctx 100", ",", ""},
      {"last entry cut short", "point 12 \"EP\"\npoint 1001 \"EPAVE\"\ntruncate ctx 218", ",",
       " 12 ,EP, \r\n 1001 ,EPA, \r\n"},
      {"cut inside the point number", "point 12 \"EP\"\nctx-bytes 01 0000 E9", ",",
       " 12 ,EP, \r\n 233 ,, \r\n"},
  };
  for (const BuildCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Built b = Build(c.ctx, c.delimiter);
    // Holds for the header-only and too-short files as well: they count as built, with an empty
    // result.
    EXPECT_TRUE(b.built);
    EXPECT_EQ(b.pf, c.pf);
    // The table holds what the file read back gives.
    testing::PhaseRun reread;
    // The loaded table views the text it is given, so b.pf must stay unchanged until the
    // comparisons are done.
    LoadFeatures(reread.ctx, b.pf);
    // The feature load leaves one empty slot after the last entry and the builder does not, hence
    // the one more. The assertion also keeps the loop below inside both tables.
    ASSERT_EQ(b.features.slots.size() + 1, reread.ctx.features.slots.size());
    // Slot 0 holds no entry, so the comparison starts at 1; for an empty result the loop does not
    // run at all.
    for (std::size_t i = 1; i < b.features.slots.size(); ++i) {
      EXPECT_EQ(b.features.slots[i].FeaturePt, reread.ctx.features.slots[i].FeaturePt);
      EXPECT_EQ(b.features.slots[i].FeatureDesc(), reread.ctx.features.slots[i].FeatureDesc());
      EXPECT_EQ(b.features.slots[i].FeatureComment(),
                reread.ctx.features.slots[i].FeatureComment());
    }
  }
}

// Two features per name double the count: 3500 names must give 7000 lines. Looking for the last
// pair, 3500 and 103500, shows that the end of the list arrived whole and in order.
TEST(ReadPtsTest, HasNoEntryLimit) {
  std::string description;
  for (int point = 1; point <= 3500; ++point)
    description += "point " + std::to_string(point) + " \"EP~CL\"\n";
  const Built b = Build(description);
  ASSERT_TRUE(b.built);
  const std::string& pf = b.pf;
  std::size_t lines = 0;
  // The comparison adds 1 for a line feed and 0 for another byte, so this counts line ends.
  for (char c : pf) lines += c == '\n';
  EXPECT_EQ(lines, 7000u);
  EXPECT_NE(pf.find(" 3500 ,EP, \r\n 103500 ,CL, \r\n"), std::string::npos);
}

// Each CR or LF turns into its own blank, so CR LF leaves two, but a name gets one warning however
// many breaks it has. The blank made from a CR at the end is not trimmed: "EP\r" becomes "EP ". A
// break in the second feature is reported under that feature's number, 100005 rather than 5.
TEST(ReadPtsTest, ALineBreakInANameBecomesABlankWithAWarning) {
  const struct {
    const char* name;
    std::string ctx;
    std::string pf;
    // Features, not names: "EP~C\rL" counts as 2.
    std::size_t entries;
    std::vector<std::string> warnings;
  } cases[] = {
      {"CR LF inside",
       "point 12 \"EP\\r\\nCL\"",
       " 12 ,EP  CL, \r\n",
       1,
       {"point 12: a line break in its name became a blank in the point-feature file"}},
      {"LF in the comment",
       "point 7 \"TREE,OAK\\nBIG\"",
       " 7 ,TREE,OAK BIG\r\n",
       1,
       {"point 7: a line break in its name became a blank in the point-feature file"}},
      {"CR at the end",
       "point 3 \"EP\\r\"",
       " 3 ,EP , \r\n",
       1,
       {"point 3: a line break in its name became a blank in the point-feature file"}},
      {"second feature",
       "point 5 \"EP~C\\rL\"",
       " 5 ,EP, \r\n 100005 ,C L, \r\n",
       2,
       {"point 100005: a line break in its name became a blank in the point-feature file"}},
      {"none", "point 9 \"EP\"", " 9 ,EP, \r\n", 1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Built b = Build(c.ctx);
    EXPECT_EQ(b.pf, c.pf);
    EXPECT_EQ(b.warnings, c.warnings);
    // One entry per name: no phantom entry shifts the ones after it.
    EXPECT_EQ(b.features.slots.size(), 1 + c.entries);
  }
}

// Only the missing file reports not built. An empty file has a warning of its own, while a file
// cut inside the header and one that ends right after it share the same text.
TEST(ReadPtsTest, AMissingEmptyOrShortPointNameFileIsWarnedAbout) {
  const struct {
    const char* name;
    std::string ctx;  // job description; an .HVD alone makes no point-name file
    bool built;
    std::string warning;
  } cases[] = {
      {"missing", "setup 1 ht 1", false,
       "no point-name file \"JOB.CTX\": points have no descriptions"},
      {"empty", "ctx-bytes\ntruncate ctx 0", true,
       "point-name file \"JOB.CTX\" is empty: points have no descriptions"},
      {"shorter than the header", "ctx-bytes\ntruncate ctx 100", true,
       "point-name file \"JOB.CTX\" holds no point names: points have no descriptions"},
      {"header only", "ctx-bytes", true,
       "point-name file \"JOB.CTX\" holds no point names: points have no descriptions"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Built b = Build(c.ctx);
    EXPECT_EQ(b.built, c.built);
    EXPECT_EQ(b.pf, "");
    // Comparing the whole list also proves that no second warning comes along.
    EXPECT_EQ(b.warnings, std::vector<std::string>{c.warning});
  }
}

// BuildPointFeatureFile takes the delimiter and the progress display as arguments and returns its
// warnings, where BuildPointFeatures works through a run context. Both must agree, for a missing
// file too.
TEST(ReadPtsTest, BuiltOutsideARunTheFileAndWarningsAreTheSame) {
  const std::string descriptions[] = {
      "point 12 \"EP~TREE\"\npoint 13 \"TREE,OAK\"",
      "point 12 \"LINE\\r\\nBREAK;X\"",
      "setup 1 ht 1",  // no point-name file
      "ctx-bytes\ntruncate ctx 100",
  };
  for (const std::string& description : descriptions) {
    SCOPED_TRACE(description);
    // With ";" as delimiter, "TREE,OAK" stays whole while "BREAK;X" is split, so a delimiter lost
    // on either path would show.
    const Built in_run = Build(description, ";");
    const jobtool::JobFiles files = jobtool::BuildJob(description);
    std::optional<std::span<const std::uint8_t>> ctx;
    if (files.has_ctx) ctx = std::span<const std::uint8_t>(files.ctx);
    StringSink pf;
    testing::RecordingProgress progress;
    const BuiltPointFeatures alone = BuildPointFeatureFile(ctx, "JOB.CTX", ";", progress, &pf);
    EXPECT_EQ(alone.built, in_run.built);
    EXPECT_EQ(pf.Text(), in_run.pf);
    EXPECT_EQ(alone.warnings, in_run.warnings);
  }
}

}  // namespace
}  // namespace polnex
