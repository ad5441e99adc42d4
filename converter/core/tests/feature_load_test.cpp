// The feature load: the point-feature file into the run's feature table, with the
// empty slot after the last entry and the curve kind.

#include <gtest/gtest.h>

#include "core/phases.h"
#include "core/run_context.h"

namespace polnex {
namespace {

struct LoadRun {
  // The table views the text, kept here until the next load.
  FeatureTable& Load(std::string_view pf_text) {
    text = pf_text;
    LoadFeatures(ctx, text);
    return ctx.features;
  }
  std::string text;
  // `ctx` keeps references to `options` and `progress`, so both are declared before it and live as
  // long as it does. A test may therefore change an option after construction and the next Load
  // sees it.
  RunOptions options;
  NoProgress progress;
  RunContext ctx{options, progress};
};

TEST(FeatureLoadTest, FiveEntriesGiveFeatureCountSix) {
  LoadRun run;
  const FeatureTable& table = run.Load(
      " 1001 ,EP, \r\n"
      " 1002 ,TREE,OAK,BIG\r\n"
      "1003,PC*,\r\n"
      "\r\n"
      " 101003 ,CL,\"NEAR, LEFT\"\r\n"
      "1005\r\n");
  // Slot 0 is counted too: five entries give 6, which is also the index of the empty slot after
  // them. The blank line makes no entry, while "1005" without any comma does.
  EXPECT_EQ(table.FeatureCount, 6u);
  // Stops the test on a wrong size, which also keeps the index into the seven expected rows below
  // in range.
  ASSERT_EQ(table.slots.size(), 7u);
  EXPECT_EQ(table.TapeDist.size(), 7u);
  EXPECT_EQ(table.TapeAngle.size(), 7u);

  // Only the first comma after the description separates, so "OAK,BIG" stays whole, and a quoted
  // comment loses its quotes but keeps its comma.
  const struct {
    std::int64_t pt;
    const char* desc;
    const char* comment;
    const char* kind;
  } expected[] = {
      {0, "", "", "P"},  // slot 0, never used
      {1001, "EP", "", "P"},  {1002, "TREE", "OAK,BIG", "P"},
      {1003, "PC*", "", "C"}, {101003, "CL", "NEAR, LEFT", "P"},
      {1005, "", "", "P"},    {0, "", "", "P"},  // the empty slot after the last entry
  };
  for (std::size_t i = 0; i < table.slots.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(table.slots[i].FeaturePt, expected[i].pt);
    EXPECT_EQ(table.slots[i].FeatureDesc(), expected[i].desc);
    EXPECT_EQ(table.slots[i].FeatureComment(), expected[i].comment);
    EXPECT_EQ(table.slots[i].FeatureKind(), expected[i].kind);
  }
}

TEST(FeatureLoadTest, TheCurveCodeMarksCurvePoints) {
  // In each "C" case the description ends with the whole code, in the same case: "PC*" lacks the
  // second "*" of "**", and "pc" does not match "PC". An empty code marks no point, though every
  // text could be said to end with it.
  const struct {
    const char* description;
    const char* curve_code;
    const char* kind;
  } cases[] = {
      {"EP*", "*", "C"},   {"*", "*", "C"},    {"EP", "*", "P"},  {"EP*", "", "P"},
      {"PC**", "**", "C"}, {"PC*", "**", "P"}, {"pc", "PC", "P"}, {"+EPPC", "PC", "C"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.description) + " with " + c.curve_code);
    LoadRun run;
    // Set before Load, because the kind is settled while the file is read.
    run.options.CurveCode = c.curve_code;
    const FeatureTable& table = run.Load(std::string("1001,") + c.description + ",\r\n");
    ASSERT_EQ(table.FeatureCount, 2u);
    EXPECT_EQ(table.slots[1].FeatureKind(), c.kind);
  }
}

TEST(FeatureLoadTest, ANewLoadForgetsTheLastJob) {
  LoadRun run;
  run.Load("1001,EP,\r\n1002,CL,\r\n");
  // Slot 1 exists again after the second load, so a measurement left behind would be given to
  // point 2001.
  run.ctx.features.TapeDist[1] = 12.5;
  run.ctx.features.TapeAngle[1] = "270";

  const FeatureTable& table = run.Load("2001,TREE,OAK\r\n");
  EXPECT_EQ(table.FeatureCount, 2u);
  ASSERT_EQ(table.slots.size(), 3u);
  EXPECT_EQ(table.slots[1].FeaturePt, 2001);
  EXPECT_EQ(table.TapeDist, (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(table.TapeAngle, (std::vector<TapeDirection>{"", "", ""}));
}

TEST(FeatureLoadTest, AnEmptyFileGivesOnlyTheEmptySlot) {
  // Line ends alone, with or without a carriage return, count as an empty file. FeatureCount is
  // then 1, so a loop over slots 1 to FeatureCount - 1 does nothing, and the load adds no warning.
  for (const char* text : {"", "\r\n\n"}) {
    LoadRun run;
    const FeatureTable& table = run.Load(text);
    EXPECT_EQ(table.FeatureCount, 1u);
    ASSERT_EQ(table.slots.size(), 2u);
    EXPECT_EQ(table.slots[1].FeatureKind(), "P");
    EXPECT_EQ(table.TapeDist.size(), 2u);
    EXPECT_TRUE(run.ctx.warnings.empty());
  }
}

}  // namespace
}  // namespace polnex
