// The drawing model against the reduced job: what is drawn of each kind, the chains'
// vertices, the mistakes' marks and the separate frames.

#include "sketch/sketch.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "sketch/tests/survey_fixture.h"

namespace polnex {
namespace {

using testing::SurveyFixture;

// The order of the fields matters: the table of jobs fills them by position.
struct Counts {
  std::size_t setups = 0, synthetic = 0, sideshots = 0, taped = 0;
  std::size_t legs = 0, rays = 0, tapes = 0, chains = 0, frames = 0;
  bool operator==(const Counts&) const = default;
};

// GoogleTest finds this by its name and argument type and uses it to print both sides when a
// comparison fails.
void PrintTo(const Counts& c, std::ostream* out) {
  *out << "setups " << c.setups << ", synthetic " << c.synthetic << ", sideshots " << c.sideshots
       << ", taped " << c.taped << ", legs " << c.legs << ", rays " << c.rays << ", tapes "
       << c.tapes << ", chains " << c.chains << ", frames " << c.frames;
}

// Tallies marks and lines by kind, while chains and frames are taken as plain sizes.
Counts CountsOf(const Sketch& sketch) {
  Counts counts;
  for (const SketchMark& mark : sketch.marks) {
    switch (mark.kind) {
      case MarkKind::kSetup: ++counts.setups; break;
      case MarkKind::kSyntheticSetup: ++counts.synthetic; break;
      case MarkKind::kSideshot: ++counts.sideshots; break;
      case MarkKind::kTapedPoint: ++counts.taped; break;
    }
  }
  for (const SketchLine& line : sketch.lines) {
    switch (line.kind) {
      case LineKind::kTraverseLeg: ++counts.legs; break;
      case LineKind::kRay: ++counts.rays; break;
      case LineKind::kTape: ++counts.tapes; break;
    }
  }
  counts.chains = sketch.chains.size();
  counts.frames = sketch.frames.size();
  return counts;
}

struct JobCase {
  const char* name;
  SurveyFixture job;
  Counts expected;
};

// The tape starts at 1011 with 1010 as its backsight, so 1011 is both a sideshot of setup 1 and
// the station of a synthetic setup.
SurveyFixture TapedCorner() {
  SurveyFixture job;
  job.Point(1, 5000, 5000)
      .Point(2, 5100, 5000)
      .Point(1010, 5050, 5020, "BLDG")
      .Point(1011, 5060, 5020, "BLDG")
      .Point(2001, 5060, 5030, "TAPE BLDG", 0, true)
      .Setup(1, 2, {1010, 1011})
      .Taped(1011, 1010, 2001);
  return job;
}

// Point 33 opens frame 1 at the same coordinates as point 1, so the two frames would coincide if
// nothing moved them.
SurveyFixture TwoFrames() {
  SurveyFixture job;
  job.Point(1, 5000, 5000).Point(2, 5100, 5000).Point(1001, 5050, 5030);
  job.Point(33, 5000, 5000, "", 1).Point(1002, 5040, 5040, "", 1);
  job.Setup(1, 2, {1001}).Setup(33, 1, {1002});
  return job;
}

// In the taped corner, 1011 counts as the synthetic setup and not as a sideshot, which leaves 2
// and 1010 as the two sideshots. In the traverse, the backsights and forward shots between the
// same stations make one leg per pair, 1 to 2 and 2 to 3, so two legs in all.
const JobCase kJobs[] = {
    {"an empty job", SurveyFixture(), {}},
    {"a traverse of three setups", testing::SmallTraverse(), {3, 0, 3, 0, 2, 3, 0, 1, 1}},
    {"a taped corner on two sideshots", TapedCorner(), {1, 1, 2, 1, 1, 2, 1, 0, 1}},
    {"a setup nothing observed starts a second frame", TwoFrames(), {2, 0, 3, 0, 2, 2, 0, 0, 2}},
};

TEST(SketchTest, DrawsEachKindOfTheTableOfJobs) {
  for (const JobCase& job : kJobs) {
    // Adds the job's name to a failure, since every row runs through the same check.
    SCOPED_TRACE(job.name);
    EXPECT_EQ(CountsOf(BuildSketch(job.job, {})), job.expected);
  }
}

// The fixture takes northing first, but a mark's x is the easting: 1002 was given as 5100, 5040
// and sits at x 5040, y 5100.
TEST(SketchTest, PointsSitAtTheirEastingAndNorthing) {
  const Sketch sketch = BuildSketch(testing::SmallTraverse(), {"SR12", "FEET", "12-21-2026"});
  const SketchMark& mark = sketch.marks[*sketch.MarkOf(1002)];
  EXPECT_DOUBLE_EQ(mark.x, 5040);
  EXPECT_DOUBLE_EQ(mark.y, 5100);
  EXPECT_EQ(mark.description, "EP");
  EXPECT_EQ(MarkLabel(mark), "1002 EP");
  EXPECT_EQ(MarkLabel(sketch.marks[*sketch.MarkOf(2)]), "2");  // a setup: its number only
  // An unknown number gives an empty result, so MarkOf may be dereferenced only for points known
  // to be in the job.
  EXPECT_FALSE(sketch.MarkOf(77));
  EXPECT_DOUBLE_EQ(sketch.bounds.min_x, 5000);
  EXPECT_DOUBLE_EQ(sketch.bounds.max_x, 5100);
  EXPECT_DOUBLE_EQ(sketch.bounds.max_y, 5120);
}

// A chain stores indices into the marks; turning them into point numbers makes the expected lists
// readable.
std::vector<std::int64_t> Vertices(const Sketch& sketch, const SketchChain& chain) {
  std::vector<std::int64_t> numbers;
  for (std::size_t mark : chain.marks) numbers.push_back(sketch.marks[mark].number);
  return numbers;
}

TEST(SketchTest, ChainsKeepTheOrderOfTheirPointLists) {
  SurveyFixture job = testing::SmallTraverse();
  // The two flags are closed, then ended: CURB has no end marker, PAD is closed and ended, and GAP
  // takes the defaults, open and ended.
  job.Chain("CURB", {1003, 1001, 1002}, false, false)
      .Chain("PAD", {1001, 1002, 1003, 1001}, true, true)
      .Chain("GAP", {1001, 4444, 1003});  // 4444: a chain point nothing observed
  const Sketch sketch = BuildSketch(job, {});
  // The traverse brings its own chain EP1, which stays at index 0 before the three added here.
  ASSERT_EQ(sketch.chains.size(), 4u);

  EXPECT_EQ(Vertices(sketch, sketch.chains[0]), (std::vector<std::int64_t>{1001, 1002, 1003}));
  EXPECT_FALSE(sketch.chains[0].dashed);

  // The vertices follow the list as given, not the order of the numbers.
  EXPECT_EQ(Vertices(sketch, sketch.chains[1]), (std::vector<std::int64_t>{1003, 1001, 1002}));
  EXPECT_TRUE(sketch.chains[1].dashed) << "a chain without end marker is drawn dashed";

  // A closed chain comes back to its first vertex.
  EXPECT_EQ(Vertices(sketch, sketch.chains[2]),
            (std::vector<std::int64_t>{1001, 1002, 1003, 1001}));
  EXPECT_TRUE(sketch.chains[2].closed);
  EXPECT_FALSE(sketch.chains[2].dashed);

  // The unobserved 4444 is left out and its neighbours are joined directly.
  EXPECT_EQ(Vertices(sketch, sketch.chains[3]), (std::vector<std::int64_t>{1001, 1003}));
}

// Information takes a number too: the second call uses up 2, so the third finding is 3 and point
// 1002 carries 1 and 3.
TEST(SketchTest, MistakesMarkTheirPointsAndInformationDoesNot) {
  SurveyFixture job = testing::SmallTraverse();
  job.Mistake({1002}).Mistake({1003}, true).Mistake({1002, 3});
  const Sketch sketch = BuildSketch(job, {});
  EXPECT_EQ(sketch.marks[*sketch.MarkOf(1002)].findings, (std::vector<int>{1, 3}));
  EXPECT_TRUE(sketch.marks[*sketch.MarkOf(1003)].findings.empty());
  EXPECT_EQ(sketch.marks[*sketch.MarkOf(3)].findings, (std::vector<int>{3}));
  ASSERT_EQ(sketch.findings.size(), 3u);
  EXPECT_EQ(sketch.findings[2].marks,
            (std::vector<std::size_t>{*sketch.MarkOf(1002), *sketch.MarkOf(3)}));
  // The information stays in the list of findings; it only leaves no number on its point.
  EXPECT_TRUE(sketch.findings[1].information);
}

TEST(SketchTest, ASeparateFrameIsDrawnApartFromTheFirstAndLabelled) {
  const Sketch sketch = BuildSketch(TwoFrames(), {});
  ASSERT_EQ(sketch.frames.size(), 2u);
  const Bounds& first = sketch.frames[0].bounds;
  const Bounds& second = sketch.frames[1].bounds;
  // Both frames put their first station at 5000, 5000: drawn as they are, 33 would lie
  // on 1.
  EXPECT_GT(second.min_x, first.max_x);
  // The gap is measured between the frames' drawn bounds, from the right edge of the first to the
  // left edge of the second.
  EXPECT_GE(second.min_x - first.max_x, kMinFrameGap);
  EXPECT_DOUBLE_EQ(second.max_y, first.max_y) << "the frames' tops are level";
  // Point 33 is the fourth point added to the job, which is the record number the label shows; the
  // label counts frames from 1.
  EXPECT_EQ(sketch.frames[1].label, "Frame 2: setup on 33 (record 4)");
  // The point keeps its own local coordinates for the user to read.
  const SketchMark& on_33 = sketch.marks[*sketch.MarkOf(33)];
  EXPECT_DOUBLE_EQ(on_33.at.easting, 5000);
  // The frame index counts from 0, so Frame 2 of the label is 1 here.
  EXPECT_EQ(on_33.frame, 1);
}

}  // namespace
}  // namespace polnex
