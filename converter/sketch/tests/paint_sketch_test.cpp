// One picture of the sketch: the view transform, what shows, where labels go.

#include "sketch/paint_sketch.h"

#include <gtest/gtest.h>

#include "sketch/label_space.h"
#include "sketch/tests/recording_painter.h"
#include "sketch/tests/survey_fixture.h"

namespace polnex {
namespace {

using testing::RecordingPainter;
using testing::SurveyFixture;

// The three setups' job with a title, shared by the tests that need a plain sketch.
Sketch Traverse() {
  return BuildSketch(testing::SmallTraverse(), {"SR12-A", "FEET", "12-21-2026"});
}

// A view of 400 by 300 with margins of 20 leaves x from 20 to 380 and y from 20 to 280; the 1e-9
// allows for rounding.
TEST(ViewportTest, FitShowsEveryPointInsideTheMargins) {
  const Sketch sketch = Traverse();
  Viewport view(400, 300);
  view.Fit(sketch.bounds, 20);
  for (const SketchMark& mark : sketch.marks) {
    const ScreenPoint at = view.ToScreen(mark.x, mark.y);
    EXPECT_GE(at.x, 20 - 1e-9);
    EXPECT_LE(at.x, 380 + 1e-9);
    EXPECT_GE(at.y, 20 - 1e-9);
    EXPECT_LE(at.y, 280 + 1e-9);
  }
  // North is up: the northernmost point is nearest the top.
  EXPECT_LT(view.ToScreen(0, 5120).y, view.ToScreen(0, 5000).y);
}

// The plane point under the pointer is read before the zoom, then projected again afterwards; it
// must land on the same pixel.
TEST(ViewportTest, ZoomKeepsThePointUnderThePointerAndPanMovesByPixels) {
  Viewport view(400, 300);
  view.Set(2, 5000, 5000);
  const ScreenPoint pointer{300, 70};
  double x = 0, y = 0;
  view.ToPlane(pointer, x, y);
  view.ZoomAbout(pointer, 1.25);
  // Zooming multiplies the scale: 2 * 1.25.
  EXPECT_DOUBLE_EQ(view.Scale(), 2.5);
  const ScreenPoint again = view.ToScreen(x, y);
  EXPECT_NEAR(again.x, pointer.x, 1e-9);
  EXPECT_NEAR(again.y, pointer.y, 1e-9);

  // Panning is in screen pixels, so the point moves by the same 30 and -10 whatever the scale.
  view.Pan(30, -10);
  const ScreenPoint moved = view.ToScreen(x, y);
  EXPECT_NEAR(moved.x, pointer.x + 30, 1e-9);
  EXPECT_NEAR(moved.y, pointer.y - 10, 1e-9);

  // A huge factor stops exactly at the largest scale instead of growing without end.
  view.ZoomAbout(pointer, 1e12);
  EXPECT_DOUBLE_EQ(view.Scale(), Viewport::kMaxScale);
}

// At scale 10 the first box, 2 by 4, takes 20 by 40 pixels and fits, so only the centre changes.
// The third point widens it to 100, which needs 1000 pixels in a view of 400, so the scale must
// fall; the centre goes to (100 + 200) / 2 = 150.
TEST(ViewportTest, CentreOnZoomsOutOnlyWhenThePointsDoNotFit) {
  Viewport view(400, 300);
  view.Set(10, 0, 0);
  Bounds two;
  two.Add(100, 100);
  two.Add(102, 104);
  view.CentreOn(two, 20);
  EXPECT_DOUBLE_EQ(view.Scale(), 10);
  EXPECT_DOUBLE_EQ(view.CentreX(), 101);
  EXPECT_DOUBLE_EQ(view.CentreY(), 102);
  two.Add(200, 100);
  view.CentreOn(two, 20);
  EXPECT_LT(view.Scale(), 10);
  EXPECT_DOUBLE_EQ(view.CentreX(), 150);
}

// The counts PaintSketch returns are compared both with the sketch and with what the painter
// received, so a count that drifts from the drawing is noticed.
TEST(PaintSketchTest, PaintsEveryPointLegChainAndDecorationOfAFittedJob) {
  const Sketch sketch = Traverse();
  Viewport view(600, 400);
  view.Fit(sketch.bounds, 40);
  RecordingPainter painter;
  const PaintCount count = PaintSketch(sketch, view, {}, {}, painter);
  EXPECT_EQ(count.marks, sketch.marks.size());
  EXPECT_EQ(painter.Points().size(), sketch.marks.size());
  EXPECT_EQ(count.lines, sketch.lines.size());
  // Frame outlines also go through Polyline, but the recorder leaves them out, so this is the
  // chain EP1 with its three vertices.
  EXPECT_EQ(painter.chains.size(), 1u);
  EXPECT_EQ(painter.chains[0].size(), 3u);
  EXPECT_EQ(count.labels, sketch.marks.size()) << "a sparse job shows every label";
  EXPECT_TRUE(painter.Wrote("1002 EP"));
  EXPECT_TRUE(painter.Wrote("SR12-A  -  FEET  -  12-21-2026"));
  EXPECT_TRUE(painter.Wrote("N"));
}

TEST(PaintSketchTest, RaysAreLeftOutOnRequest) {
  const Sketch sketch = Traverse();
  Viewport view(600, 400);
  view.Fit(sketch.bounds, 40);
  RecordingPainter painter;
  PaintOptions options;
  options.rays = false;
  PaintSketch(sketch, view, {}, options, painter);
  EXPECT_EQ(std::count(painter.lines.begin(), painter.lines.end(), Ink::kRay), 0);
  // The two legs must remain, which shows that the option drops rays and not every line.
  EXPECT_EQ(std::count(painter.lines.begin(), painter.lines.end(), Ink::kLeg), 2);
}

TEST(PaintSketchTest, RaysAreLeftOutWhenThousandsOfPointsShow) {
  SurveyFixture job;
  job.Point(1, 5000, 5000).Point(2, 5000, 6000);
  std::vector<std::int64_t> shots;
  // With the two stations, exactly kMostRays points.
  for (std::int64_t n = 1001; n <= 998 + static_cast<std::int64_t>(kMostRays); ++n) {
    // The remainder and the quotient by 100 spread the numbers over a grid, so no two of these
    // points share a place.
    job.Point(n, 5000 + static_cast<double>(n % 100), 5000 + static_cast<double>(n / 100));
    shots.push_back(n);
  }
  // The setup is filled by hand because the fixture's Setup takes an initializer list, which
  // cannot be made from a vector of computed numbers.
  SurveySetup setup;
  setup.station = 1;
  for (std::int64_t n : shots) setup.shots.push_back({0, ShotPurpose::kSideshot, n});
  JobSurvey survey = job.Survey();
  survey.setups.push_back(setup);
  // Builds a fresh view and painter for each sketch, so the two counts below do not mix.
  auto rays = [](const Sketch& sketch) {
    Viewport view(800, 600);
    view.Fit(sketch.bounds, 20);
    RecordingPainter painter;
    PaintSketch(sketch, view, {}, {}, painter);
    return std::count(painter.lines.begin(), painter.lines.end(), Ink::kRay);
  };
  // Each shot gives one ray, and the two stations are points without one, hence the 2 taken off.
  EXPECT_EQ(rays(BuildSketch(survey, {})), static_cast<long>(kMostRays) - 2);
  // The copy gets a new number but no shot. It still counts as a point, and that alone makes all
  // the rays vanish rather than just the surplus.
  survey.points.push_back(survey.points.back());
  survey.points.back().number = 99999;  // one point more than the rays may show
  EXPECT_EQ(rays(BuildSketch(survey, {})), 0);
}

TEST(PaintSketchTest, OnlyTheVisiblePartIsPainted) {
  const Sketch sketch = Traverse();
  Viewport view(600, 400);
  view.Set(20, 5000, 5000);  // 30 by 20 feet around setup 1
  RecordingPainter painter;
  const PaintCount count = PaintSketch(sketch, view, {}, {}, painter);
  // The nearest other point, 1001, lies 50 feet north, while the view reaches only 10 feet from
  // its centre.
  EXPECT_EQ(count.marks, 1u);
  ASSERT_EQ(painter.Points().size(), 1u);
  EXPECT_EQ(painter.Points()[0].mark->number, 1);
  // The chain's southernmost vertex is at northing 5050, so all of it is outside the view.
  EXPECT_EQ(count.chains, 0u);
}

TEST(PaintSketchTest, OnADenseJobLabelsGiveWayAndNeverOverlapButEveryPointShows) {
  SurveyFixture job;
  job.Point(1, 5000, 5000).Point(2, 5000, 5100).Setup(1, 2);
  std::int64_t number = 1000;
  // Makes 900 points 2 feet apart. The job is 100 feet wide in about 460 pixels, so neighbours are
  // some 9 pixels apart, far less than a label needs.
  for (int row = 0; row < 30; ++row)
    for (int column = 0; column < 30; ++column)
      job.Point(++number, 5000 + row * 2.0, 5000 + column * 2.0, "EDGE OF PAVEMENT");
  const Sketch sketch = BuildSketch(job, {});
  Viewport view(500, 400);
  view.Fit(sketch.bounds, 20);
  RecordingPainter painter;
  const PaintCount count = PaintSketch(sketch, view, {}, {}, painter);
  // Crowding may cost labels but not points: each mark is still painted.
  EXPECT_EQ(count.marks, sketch.marks.size());
  EXPECT_GT(count.labels_dropped, 0u);
  EXPECT_GT(count.labels, 0u);
  // Starting b after a compares each pair once and no box with itself.
  for (std::size_t a = 0; a < count.label_boxes.size(); ++a)
    for (std::size_t b = a + 1; b < count.label_boxes.size(); ++b)
      EXPECT_FALSE(Overlap(count.label_boxes[a], count.label_boxes[b])) << a << " and " << b;
  // No label covers a point's symbol.
  for (const RecordingPainter::Drawn& drawn : painter.Points()) {
    // A box of 2 by 2 pixels stands for the symbol's middle, so the check does not depend on the
    // symbol's full size.
    const LabelBox dot{drawn.at.x - 1, drawn.at.y - 1, drawn.at.x + 1, drawn.at.y + 1};
    for (const LabelBox& box : count.label_boxes) EXPECT_FALSE(Overlap(box, dot));
  }
}

TEST(PaintSketchTest, MistakesAreRingedInRedWithTheirNumbersAndTheChosenPointsHighlighted) {
  SurveyFixture job = testing::SmallTraverse();
  // The fixture numbers findings in order of the calls, so 1002 gets finding 1 and the information
  // on 1003 gets finding 2.
  job.Mistake({1002}).Mistake({1003}, true);
  const Sketch sketch = BuildSketch(job, {});
  Viewport view(600, 400);
  view.Fit(sketch.bounds, 40);
  RecordingPainter painter;
  SketchHighlight highlight;
  // A highlight holds indices into the sketch's marks, not point numbers, so the number goes
  // through MarkOf first.
  highlight.marks = {*sketch.MarkOf(1003)};
  PaintSketch(sketch, view, highlight, {}, painter);
  const auto red = painter.Rings(Ink::kFinding);
  ASSERT_EQ(red.size(), 1u);
  EXPECT_EQ(red[0].mark->number, 1002);
  EXPECT_TRUE(painter.Wrote("(1)"));
  EXPECT_FALSE(painter.Wrote("(2)")) << "information is not a mistake";
  // 1003 is ringed because it was chosen; its information alone gave no red ring above.
  const auto chosen = painter.Rings(Ink::kHighlight);
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0].mark->number, 1003);
}

// Each expected length is the largest 1, 2 or 5 times a power of ten that fits the pixels. At
// scale 2, 150 pixels span 75 units, so the bar is 50; at 0.01 they span 15000, so it is 10000.
TEST(PaintSketchTest, ScaleBarIsARoundLengthInTheJobsUnit) {
  struct Case {
    double scale, pixels, length;
  };
  for (const Case& c : {Case{1, 150, 100}, Case{2, 150, 50}, Case{0.5, 150, 200},
                        Case{0.01, 150, 10000}, Case{100, 150, 1}, Case{1000, 150, 0.1}}) {
    EXPECT_DOUBLE_EQ(ScaleBarLength(c.scale, c.pixels), c.length) << c.scale;
  }
  EXPECT_EQ(UnitAbbreviation("FEET"), "ft");
  EXPECT_EQ(UnitAbbreviation("METERS"), "m");
}

}  // namespace
}  // namespace polnex
