// The "Job Check" page through the window's behaviour with a view in memory: built for
// the chosen job when first shown, its findings listed, zoom and Fit, a finding's
// points centred, a double-click onto the point's row of "Edit Features" and its Done
// back to the sketch, the tolerance boxes, and the check report.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fake_view.h"
#include "files/run.h"
#include "testing/file_text.h"
#include "testing/scratch_dir.h"
#include "window/form1.h"

namespace polnex::shell {
namespace {

namespace fs = std::filesystem;
using polnex::testing::ReadText;
using polnex::testing::WriteText;
using testing::FakeView;

const FixedClock kClock(LocalTime{2026, 3, 14, 9, 30, 0});

class Form1JobCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_ / "install");
    job_dir_ = root_.string() + "/";
    for (const char* ext : {".HVD", ".CTX", ".RTX"}) {
      fs::copy_file(std::string(POLNEX_SOURCE_DIR) + "/examples/SR12-A" + ext,
                    job_dir_ + "SR12-A" + ext);
    }
    WriteText(root_ / "install" / "polnex.ini", "/jobs/\r\n/comm/\r\nfield.pvx\r\n");
    form_.Form_Load();
    view_.messages.clear();
  }
  void ChooseJob() {
    view_.dialog_answers = {job_dir_ + "SR12-A.hvd"};
    form_.GetFile_Click();
  }
  const JobCheckPage& Page() const { return form_.CheckPage(); }
  ScreenPoint On(std::int64_t number) const {
    const SketchMark& mark = Page().Model().marks[*Page().Model().MarkOf(number)];
    return Page().View().ToScreen(mark.x, mark.y);
  }
  bool EveryPointShows() const {
    for (const SketchMark& mark : Page().Model().marks) {
      const ScreenPoint at = Page().View().ToScreen(mark.x, mark.y);
      if (at.x < 0 || at.y < 0 || at.x > Page().View().Width() || at.y > Page().View().Height())
        return false;
    }
    return true;
  }
  const SketchChain& Chain(const std::string& starting) const {
    for (const SketchChain& chain : Page().Model().chains)
      if (chain.name.rfind(starting, 0) == 0) return chain;
    throw std::runtime_error("no chain " + starting);
  }

  const polnex::testing::ScratchDir scratch_{"polnex-check-page"};
  const fs::path& root_ = scratch_.Path();
  std::string job_dir_;
  FakeView view_;
  Form1 form_{view_,
              [this](const std::string& name) {
                return name == kInstallDirVariable ? (root_ / "install").string() + "/"
                                                   : std::string();
              },
              &kClock};
};

TEST_F(Form1JobCheck, WithoutAJobThePageStaysShut) {
  view_.PressTab(form_, 4);
  EXPECT_EQ(view_.page, 1);
  EXPECT_EQ(view_.messages,
            std::vector<std::string>{"Choose a job with Filename before you check it."});
  EXPECT_FALSE(Page().Built());
}

TEST_F(Form1JobCheck, OpensForTheExampleJobWithItsFindings) {
  ChooseJob();
  form_.Sketch1_Resize(500, 400);
  view_.PressTab(form_, 4);
  EXPECT_EQ(view_.page, 4);
  ASSERT_TRUE(Page().Built());
  EXPECT_TRUE(view_.messages.empty()) << view_.messages.front();
  EXPECT_EQ(view_.job_check_shown, 1);
  // Nothing was converted to show it.
  EXPECT_FALSE(fs::exists(job_dir_ + "SR12-A.obs"));
  EXPECT_EQ(Page().Model().title.job, "SR12-A");
  EXPECT_EQ(Page().Model().title.date, "03-14-2026");
  EXPECT_TRUE(Page().Model().MarkOf(1013)) << "the taped corner";
  EXPECT_TRUE(EveryPointShows());
  EXPECT_EQ(view_.lists[ControlId::Findings1], Page().FindingLines());
  EXPECT_EQ(Page().FindingLines().size(), Page().Survey()->findings.size());
  EXPECT_EQ(view_.texts[ControlId::PointInfo1],
            "Click a point to see it; double-click to edit it.");

  // Shown again: the same sketch, not surveyed again.
  view_.PressTab(form_, 3);
  view_.PressTab(form_, 4);
  EXPECT_EQ(view_.job_check_shown, 1);
}

TEST_F(Form1JobCheck, ZoomPanAndFitChangeTheViewTransform) {
  ChooseJob();
  form_.Sketch1_Resize(500, 400);
  view_.PressTab(form_, 4);
  const double scale = Page().View().Scale();
  form_.Sketch1_MouseWheel({250, 200}, 1);
  EXPECT_GT(Page().View().Scale(), scale);
  form_.Sketch1_MouseDown({10, 10});
  form_.Sketch1_MouseMove({400, 300});
  form_.Sketch1_MouseUp({400, 300});
  EXPECT_FALSE(EveryPointShows());
  EXPECT_TRUE(form_.Sketch1_KeyDown(SketchKey::kZoomOut));
  const int repaints = view_.sketch_repaints;
  form_.FitSketch_Click();
  EXPECT_EQ(view_.sketch_repaints, repaints + 1);
  EXPECT_DOUBLE_EQ(Page().View().Scale(), scale);
  EXPECT_TRUE(EveryPointShows());
}

TEST_F(Form1JobCheck, AChosenFindingCentresItsPointsAndAClickedPointIsDescribed) {
  ChooseJob();
  form_.Sketch1_Resize(500, 400);
  view_.PressTab(form_, 4);
  int with_points = -1;
  for (std::size_t i = 0; i < Page().Model().findings.size(); ++i)
    if (!Page().Model().findings[i].marks.empty()) with_points = static_cast<int>(i);
  ASSERT_GE(with_points, 0) << "the example job raises a finding about its points";
  form_.Sketch1_MouseWheel({0, 0}, 6);
  form_.Findings1_Click(with_points);
  Bounds points;
  for (std::size_t mark : Page().Model().findings[static_cast<std::size_t>(with_points)].marks)
    points.Add(Page().Model().marks[mark].x, Page().Model().marks[mark].y);
  const ScreenPoint middle =
      Page().View().ToScreen((points.min_x + points.max_x) / 2, (points.min_y + points.max_y) / 2);
  EXPECT_NEAR(middle.x, 250, 1e-6);
  EXPECT_NEAR(middle.y, 200, 1e-6);
  EXPECT_FALSE(Page().Highlight().marks.empty());

  form_.FitSketch_Click();
  const ScreenPoint tree = On(1005);
  form_.Sketch1_MouseDown(tree);
  form_.Sketch1_MouseUp(tree);
  EXPECT_EQ(view_.texts[ControlId::PointInfo1].rfind("Point 1005  TREE  (OAK)   N ", 0), 0u)
      << view_.texts[ControlId::PointInfo1];
}

TEST_F(Form1JobCheck, DoneOnTheEditorOpenedFromTheSketchUpdatesItsChain) {
  ChooseJob();
  form_.Sketch1_Resize(500, 400);
  view_.PressTab(form_, 4);
  EXPECT_FALSE(Chain("EP").dashed);

  form_.Sketch1_DblClick(On(1014));
  EXPECT_EQ(view_.page, 2);
  EXPECT_EQ(form_.Editor().GridLabel1(), "1014 ");  // as the file spells it
  EXPECT_EQ(form_.Editor().GridText1(), "-EP");
  // The end marker typed away: the chain runs on without an end.
  form_.GridText1_Change("EP");
  form_.Command1_Click();
  EXPECT_EQ(view_.page, 4) << "Done goes back to the sketch it came from";
  EXPECT_TRUE(Chain("EP").dashed);
  EXPECT_EQ(view_.job_check_shown, 2);

  // Opened by its tab, Done goes back to the first page as always.
  view_.PressTab(form_, 2);
  form_.Command1_Click();
  EXPECT_EQ(view_.page, 1);
}

TEST_F(Form1JobCheck, ABoxWithoutANumberStopsTheCheckAndTheConversion) {
  ChooseJob();
  view_.texts[ControlId::DupTol1] = "ten";
  form_.Convert_Click();
  EXPECT_EQ(view_.messages,
            std::vector<std::string>{
                "The duplicate point tolerance \"ten\" on the Job Check page is not a "
                "number."});
  EXPECT_FALSE(fs::exists(job_dir_ + "SR12-A.obs"));
  view_.messages.clear();
  view_.texts[ControlId::DupTol1] = " 0.25 ";
  view_.texts[ControlId::Closure1] = "0";
  form_.CheckJob_Click();
  EXPECT_EQ(view_.messages,
            std::vector<std::string>{
                "The closure precision \"0\" on the Job Check page must be more than "
                "0."});
  EXPECT_FALSE(Page().Built());
}

TEST_F(Form1JobCheck, AConversionRebuildsThePageAndSaveReportWritesTheReport) {
  ChooseJob();
  view_.PressTab(form_, 4);
  view_.PressTab(form_, 1);
  form_.Convert_Click();
  EXPECT_EQ(view_.job_check_shown, 2) << "built again from the conversion's own check";

  view_.texts[ControlId::DupTol1] = "0.25";
  view_.messages.clear();
  form_.SaveReport_Click();
  const std::string path = job_dir_ + "SR12-A-check.txt";
  ASSERT_EQ(view_.messages, std::vector<std::string>{"The check report is written:\n" + path});
  const std::string report = ReadText(path);
  EXPECT_NE(report.find("SR12-A"), std::string::npos);
  EXPECT_NE(report.find("0.25"), std::string::npos) << "the page's tolerance";
  EXPECT_NE(report.find("\r\n"), std::string::npos);
}

}  // namespace
}  // namespace polnex::shell
