// The "Job Check" page without a toolkit: the drawing area's mouse, wheel and keys on
// the view transform, picking a point, choosing a finding.

#include "window/job_check_page.h"

#include <gtest/gtest.h>

#include <memory>

#include "survey/job_survey.h"

namespace polnex::shell {
namespace {

// Three setups 100 feet apart, a sideshot, and a duplicate point found at 1012.
std::shared_ptr<const JobSurvey> SmallJob() {
  auto survey = std::make_shared<JobSurvey>();
  // North comes before east, and each point gets elevation 100, which is why the point text
  // further down ends in 100.000.
  auto point = [&](std::int64_t n, double north, double east, std::string description) {
    SurveyPoint p;
    p.number = n;
    p.at = {north, east, 100};
    p.description = std::move(description);
    survey->points.push_back(p);
  };
  point(1, 5000, 5000, "CP");
  point(2, 5100, 5000, "CP");
  point(3, 5100, 5100, "CP");
  point(1012, 5050, 5050, "BLDG");
  point(1013, 5010, 5090, "TREE");
  // This reaches point 1013 only because that point was added last; a point inserted above this
  // line would take the OAK comment instead.
  survey->points.back().comment = "OAK";
  SurveySetup setup;
  setup.station = 1;
  survey->setups.push_back(setup);
  survey->frames.push_back({0, 1, 1});
  // One finding names a single point and the other names points 1 and 3, which lie 100 feet apart
  // both north and east. Selecting them exercises centring on one mark and fitting two.
  const std::int64_t twice[] = {1012}, apart[] = {1, 3};
  const std::size_t records[] = {41, 57};
  Finding finding = Finding::Of(FindingKind::kDuplicatePoint, false, twice, records);
  finding.number = 1;
  finding.figures = {2, 3.21, 0.10};
  survey->findings.push_back(finding);
  Finding far = Finding::Of(FindingKind::kReciprocalDistance, false, apart, records);
  far.number = 2;
  survey->findings.push_back(far);
  return survey;
}

// Each test gets a fresh page of 400 by 300 pixels with SmallJob built into it, so the middle of
// the view is (200, 150).
class JobCheckPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    page_.Resize(400, 300);
    page_.Build(SmallJob(), {"SR12-A", "FEET", "03-14-2026"}, "/jobs/SR12-A");
  }
  // Goes through the current view on each call, so a position saved before a zoom or pan can be
  // compared with a new one. The number must belong to the job, because the lookup is dereferenced
  // unchecked.
  ScreenPoint On(std::int64_t number) const {
    const SketchMark& mark = page_.Model().marks[*page_.Model().MarkOf(number)];
    return page_.View().ToScreen(mark.x, mark.y);
  }
  bool Shows(std::int64_t number) const {
    const ScreenPoint at = On(number);
    return at.x >= 0 && at.x <= page_.View().Width() && at.y >= 0 && at.y <= page_.View().Height();
  }
  JobCheckPage page_;
};

TEST_F(JobCheckPageTest, IsFittedWhenFirstBuilt) {
  for (std::int64_t n : {1, 2, 3, 1012, 1013}) EXPECT_TRUE(Shows(n)) << n;
  EXPECT_EQ(page_.FindingLines().size(), 2u);
  EXPECT_EQ(page_.Job(), "/jobs/SR12-A");
}

TEST_F(JobCheckPageTest, WheelZoomsAboutThePointerAndDragPans) {
  const ScreenPoint at = On(1012);
  const double scale = page_.View().Scale();
  page_.Wheel(at, 2);
  // Two wheel steps multiply the scale by the zoom factor twice; they do not add.
  EXPECT_DOUBLE_EQ(page_.View().Scale(),
                   scale * JobCheckPage::kWheelZoom * JobCheckPage::kWheelZoom);
  EXPECT_NEAR(On(1012).x, at.x, 1e-9);
  EXPECT_NEAR(On(1012).y, at.y, 1e-9);

  // The move accounts for (30, -10) of the drag and the release, at a further position, for the
  // remaining (20, -10). The total of (50, -20) shows that the release pans too.
  page_.MouseDown({100, 100});
  EXPECT_TRUE(page_.MouseMove({130, 90}));
  page_.MouseUp({150, 80});
  EXPECT_NEAR(On(1012).x, at.x + 50, 1e-9);
  EXPECT_NEAR(On(1012).y, at.y - 20, 1e-9);
  EXPECT_FALSE(page_.Highlight().chosen) << "a drag picks nothing";
}

TEST_F(JobCheckPageTest, KeysZoomAndMoveTheDrawing) {
  const double scale = page_.View().Scale();
  const ScreenPoint before = On(1);
  EXPECT_TRUE(page_.KeyDown(SketchKey::kZoomIn));
  EXPECT_GT(page_.View().Scale(), scale);
  EXPECT_TRUE(page_.KeyDown(SketchKey::kZoomOut));
  EXPECT_DOUBLE_EQ(page_.View().Scale(), scale);
  EXPECT_NEAR(On(1).x, before.x, 1e-9);
  page_.KeyDown(SketchKey::kRight);  // looks further east: the drawing moves left
  EXPECT_NEAR(On(1).x, before.x - JobCheckPage::kKeyPan, 1e-9);
  // Looking further north moves the drawing down, and screen y grows downwards, hence the plus
  // sign here against the minus for east.
  page_.KeyDown(SketchKey::kUp);
  EXPECT_NEAR(On(1).y, before.y + JobCheckPage::kKeyPan, 1e-9);
  page_.Fit();
  EXPECT_NEAR(On(1).x, before.x, 1e-9);
}

TEST_F(JobCheckPageTest, AClickPicksTheNearestPointAndTellsOfIt) {
  EXPECT_EQ(page_.PointText(), "Click a point to see it; double-click to edit it.");
  const ScreenPoint at = On(1013);
  // The click lands about 3.6 pixels from the mark, near enough to pick it; the later one, 30
  // pixels to the side, is out of reach.
  page_.MouseDown({at.x + 3, at.y - 2});
  page_.MouseUp({at.x + 3, at.y - 2});
  ASSERT_TRUE(page_.Highlight().chosen);
  EXPECT_EQ(page_.PointText(), "Point 1013  TREE  (OAK)   N 5010.000  E 5090.000  Elev 100.000");
  page_.MouseDown({at.x + 30, at.y});
  page_.MouseUp({at.x + 30, at.y});
  EXPECT_FALSE(page_.Highlight().chosen) << "a click on nothing chooses nothing";
}

TEST_F(JobCheckPageTest, AChosenFindingCentresAndHighlightsItsPoints) {
  page_.Wheel(On(1), 8);  // far in on point 1: 1012 is out of sight
  // Guards the checks that follow: were 1012 still in sight, the test would not show that choosing
  // a finding brings it back.
  ASSERT_FALSE(Shows(1012));
  page_.SelectFinding(0);
  EXPECT_EQ(page_.SelectedFinding(), 0);
  EXPECT_NEAR(On(1012).x, 200, 1e-9);
  EXPECT_NEAR(On(1012).y, 150, 1e-9);
  // Highlighted marks are indices into the model's marks, not point numbers.
  EXPECT_EQ(page_.Highlight().marks, std::vector<std::size_t>{*page_.Model().MarkOf(1012)});

  // Points too far apart for this zoom: the view zooms out until both show.
  page_.SelectFinding(1);
  EXPECT_TRUE(Shows(1));
  EXPECT_TRUE(Shows(3));
  page_.SelectFinding(-1);
  EXPECT_TRUE(page_.Highlight().marks.empty());
}

TEST_F(JobCheckPageTest, ARebuildOfTheSameJobKeepsTheViewAndTheChosenPoint) {
  // Moves the view away from the fitted one, so that a kept scale and a refitted scale can be told
  // apart below.
  page_.Wheel({10, 10}, 3);
  const double scale = page_.View().Scale();
  page_.SelectPoint(page_.Model().MarkOf(1013));
  // SmallJob returns a new survey object each time, so what makes this the same job is the path,
  // not the pointer.
  page_.Build(SmallJob(), {}, "/jobs/SR12-A");
  EXPECT_DOUBLE_EQ(page_.View().Scale(), scale);
  ASSERT_TRUE(page_.Highlight().chosen);
  EXPECT_EQ(page_.Model().marks[*page_.Highlight().chosen].number, 1013);
  // The points are identical and only the path differs, yet the view is fitted again and the
  // choice dropped.
  page_.Build(SmallJob(), {}, "/jobs/OTHER");
  EXPECT_NE(page_.View().Scale(), scale) << "another job is fitted";
  EXPECT_FALSE(page_.Highlight().chosen);
}

}  // namespace
}  // namespace polnex::shell
