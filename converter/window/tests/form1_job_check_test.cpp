// The "Job Check" page through the window's behaviour with a view in memory: built for
// the chosen job when first shown, its findings listed, zoom and Fit, a finding's
// points centred, a double-click onto the point's row of "Edit Features" and its Done
// back to the sketch, the tolerance boxes, the check report and the exports.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>

#include "fake_view.h"
#include "files/run.h"
#include "testing/file_text.h"
#include "testing/folder_names.h"
#include "testing/outside_programs.h"
#include "testing/scratch_dir.h"
#include "window/form1.h"

namespace polnex::shell {
namespace {

namespace fs = std::filesystem;
using polnex::testing::ReadText;
using polnex::testing::WriteText;
using testing::FakeView;

// The window and the converter runs of the export tests (through --now) get the same moment, so
// files that carry a date can be compared byte for byte.
const FixedClock kClock(LocalTime{2026, 3, 14, 9, 30, 0});

// A loaded form over an in-memory view. The scratch folder is the job folder and also holds the
// install folder, so a listing of it shows both what a test wrote and the name "install".
class Form1JobCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_ / "install");
    // The trailing slash lets file names be appended directly, and it is the spelling the Export
    // dialog is expected to propose as its folder.
    job_dir_ = root_.string() + "/";
    for (const char* ext : {".HVD", ".CTX", ".RTX"}) {
      fs::copy_file(std::string(POLNEX_SOURCE_DIR) + "/examples/SR12-A" + ext,
                    job_dir_ + "SR12-A" + ext);
    }
    WriteText(root_ / "install" / "polnex.ini", "/jobs/\r\n/comm/\r\nfield.pvx\r\n");
    form_.Form_Load();
    // Start-up messages are dropped so that a test can compare the whole message list with what
    // its own steps caused.
    view_.messages.clear();
  }
  // The name is chosen in lower case although the copied file ends in .HVD: the job's paths are
  // derived from the stem, not from the extension as typed.
  void ChooseJob() {
    view_.dialog_answers = {job_dir_ + "SR12-A.hvd"};
    form_.GetFile_Click();
  }
  const JobCheckPage& Page() const { return form_.CheckPage(); }
  // Gives a point's place under the transform of the moment, so call it after the last zoom, drag
  // or Fit. The page must be built and must have the point, because the lookup result is
  // dereferenced unchecked.
  ScreenPoint On(std::int64_t number) const {
    const SketchMark& mark = Page().Model().marks[*Page().Model().MarkOf(number)];
    return Page().View().ToScreen(mark.x, mark.y);
  }
  // The edges count as inside: on a 500 wide sketch a mark at x = 500 still shows. A model without
  // marks gives true.
  bool EveryPointShows() const {
    for (const SketchMark& mark : Page().Model().marks) {
      const ScreenPoint at = Page().View().ToScreen(mark.x, mark.y);
      if (at.x < 0 || at.y < 0 || at.x > Page().View().Width() || at.y > Page().View().Height())
        return false;
    }
    return true;
  }
  // Finds the first chain whose name begins with the text, because a chain's name may carry more
  // than its code, as in "EP-99". The reference points into the page's model, so fetch it again
  // after a rebuild. A missing chain throws, which fails the test with the name asked for.
  const SketchChain& Chain(const std::string& starting) const {
    for (const SketchChain& chain : Page().Model().chains)
      if (chain.name.rfind(starting, 0) == 0) return chain;
    throw std::runtime_error("no chain " + starting);
  }

  // The order of these members matters: root_ refers into scratch_, and form_ is built from view_.
  // Destruction runs backwards, so the form goes before its view and its folder.
  const polnex::testing::ScratchDir scratch_{"polnex-check-page"};
  const fs::path& root_ = scratch_.Path();
  std::string job_dir_;
  FakeView view_;
  // The environment lookup knows one variable and answers the others with an empty string. It
  // reads root_ when called, not when the form is built.
  Form1 form_{view_,
              [this](const std::string& name) {
                return name == kInstallDirVariable ? (root_ / "install").string() + "/"
                                                   : std::string();
              },
              &kClock};
};

TEST_F(Form1JobCheck, WithoutAJobThePageStaysShut) {
  // Tab 4 is refused before a job is chosen: the view stays on page 1, where start-up left it, and
  // the page builds nothing.
  view_.PressTab(form_, 4);
  EXPECT_EQ(view_.page, 1);
  EXPECT_EQ(view_.messages,
            std::vector<std::string>{"Choose a job with Filename before you check it."});
  EXPECT_FALSE(Page().Built());
}

TEST_F(Form1JobCheck, OpensForTheExampleJobWithItsFindings) {
  ChooseJob();
  // A size of 500 by 400 puts the middle of the sketch at 250, 200, the numbers the centring test
  // expects.
  form_.Sketch1_Resize(500, 400);
  view_.PressTab(form_, 4);
  EXPECT_EQ(view_.page, 4);
  ASSERT_TRUE(Page().Built());
  // The streamed front() is evaluated when the expectation fails, which is when the list has an
  // entry to show.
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
  // The drag moves the sketch 390 right and 290 down in a 500 by 400 area, enough to push at least
  // one mark over the edge.
  form_.Sketch1_MouseDown({10, 10});
  form_.Sketch1_MouseMove({400, 300});
  form_.Sketch1_MouseUp({400, 300});
  EXPECT_FALSE(EveryPointShows());
  EXPECT_TRUE(form_.Sketch1_KeyDown(SketchKey::kZoomOut));
  // Read just before Fit, so that the wheel, drag and key repaints do not count and Fit must cause
  // exactly one.
  const int repaints = view_.sketch_repaints;
  form_.FitSketch_Click();
  EXPECT_EQ(view_.sketch_repaints, repaints + 1);
  // The sketch size has not changed since the page was first shown, so Fit must come back to the
  // very scale of that first view.
  EXPECT_DOUBLE_EQ(Page().View().Scale(), scale);
  EXPECT_TRUE(EveryPointShows());
}

TEST_F(Form1JobCheck, AChosenFindingCentresItsPointsAndAClickedPointIsDescribed) {
  ChooseJob();
  form_.Sketch1_Resize(500, 400);
  view_.PressTab(form_, 4);
  // Keeps the last finding that has marks, since a finding about a whole file may have none to
  // centre. The value -1 means that no finding qualified.
  int with_points = -1;
  for (std::size_t i = 0; i < Page().Model().findings.size(); ++i)
    if (!Page().Model().findings[i].marks.empty()) with_points = static_cast<int>(i);
  ASSERT_GE(with_points, 0) << "the example job raises a finding about its points";
  // Six notches about the corner take the view well away from the fitted one, so the points reach
  // the middle through the click on the finding.
  form_.Sketch1_MouseWheel({0, 0}, 6);
  form_.Findings1_Click(with_points);
  // The expected centre is the middle of the points' bounding box, not their average: for x values
  // 0, 0 and 10 it is 5, not 3.33.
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
  // A press and a release at the same place make a click; with movement between them they would
  // drag the sketch. Fit comes first so that the point's place is taken from the restored view.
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

  // The double-click must open page 2 on the row of point 1014, whose code "-EP" ends the chain
  // EP.
  form_.Sketch1_DblClick(On(1014));
  EXPECT_EQ(view_.page, 2);
  EXPECT_EQ(form_.Editor().GridLabel1(), "1014 ");  // as the file spells it
  EXPECT_EQ(form_.Editor().GridText1(), "-EP");
  // The end marker typed away: the chain runs on without an end.
  form_.GridText1_Change("EP");
  // Done applies the typed code and rebuilds the page, hence the count of 2 below. With "EP" in
  // place of "-EP" the chain has no end marker and is drawn dashed.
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
  // A bad box is noticed when a check or a conversion starts, and it stops the conversion before
  // an output file is made.
  view_.texts[ControlId::DupTol1] = "ten";
  form_.Convert_Click();
  EXPECT_EQ(view_.messages,
            std::vector<std::string>{
                "The duplicate point tolerance \"ten\" on the Job Check page is not a "
                "number."});
  EXPECT_FALSE(fs::exists(job_dir_ + "SR12-A.obs"));
  view_.messages.clear();
  // Blanks around a number are accepted: " 0.25 " raises no message, so the one message is about
  // the closure precision, where zero is a number but out of range.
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

  // Changed after the page was built, so the report must use the box as it stands at the click and
  // not the tolerance of the earlier check.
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

// What the user picks in the Export dialog's type list, and what polnex-convert is told
// for the same file.
struct ExportCase {
  const char* type;  // the type list's entry
  const char* name;  // typed into the dialog's name box
  // The name found on disk afterwards: "points" typed without an extension becomes "points.csv".
  const char* written;
  const char* message;
  const char* convert_options;
};

const ExportCase kExportCases[] = {
    {"LandXML 1.2, international feet", "SR12-A.xml", "SR12-A.xml", "The LandXML file",
     "--export landxml"},
    {"LandXML 1.2, US survey feet", "survey.xml", "survey.xml", "The LandXML file",
     "--export landxml --foot us-survey"},
    {"PNEZD points CSV", "points", "points.csv", "The PNEZD point file", "--export pnezd"},
    {"PNEZD points CSV, bare point numbers", "bare.csv", "bare.csv", "The PNEZD point file",
     "--export pnezd --export-names bare"},
    {"DXF R12", "SR12-A.dxf", "SR12-A.dxf", "The DXF drawing", "--export dxf"},
    {"DXF R12, bare point numbers", "bare.dxf", "bare.dxf", "The DXF drawing",
     "--export dxf --export-names bare"},
};

class Form1Export : public Form1JobCheck {
 protected:
  // Export... with the dialog answered by `name` in `folder` and the type `type`.
  void Export(const std::string& folder, const std::string& name, const std::string& type) {
    const std::vector<Form1::ExportChoice> choices = Form1::ExportChoices(false);
    int filter = 0;
    // The dialog counts its filters from 1, so entry i answers as i + 1 and 0 is left to mean that
    // no entry has this description.
    for (std::size_t i = 0; i < choices.size(); ++i)
      if (choices[i].description == type) filter = static_cast<int>(i) + 1;
    // A failed assertion here leaves this helper and not the calling test, which then goes on to
    // its own expectations.
    ASSERT_NE(filter, 0) << type;
    // Folder and name are joined as they are, so the folder must end in a slash.
    view_.save_dialog_answers = {SaveDialogAnswer{folder + name, filter}};
    view_.messages.clear();
    form_.Export_Click();
  }
};

TEST_F(Form1Export, NeedsAJobOnThePage) {
  form_.Export_Click();
  EXPECT_EQ(view_.messages,
            std::vector<std::string>{"Choose a job with Filename before you check it."});
  EXPECT_TRUE(view_.save_requests.empty());
}

TEST_F(Form1Export, ProposesTheJobsFolderAndNameAndATypeListByTheUnit) {
  ChooseJob();
  view_.PressTab(form_, 4);
  // No answer is prepared for the save dialog, which the view treats as a cancel; the request is
  // still recorded for the checks below.
  form_.Export_Click();
  ASSERT_EQ(view_.save_requests.size(), 1u);
  const SaveDialogRequest& request = view_.save_requests[0];
  EXPECT_EQ(request.title, "Export");
  EXPECT_EQ(request.initial_dir, job_dir_);
  EXPECT_EQ(request.initial_name, "SR12-A.xml");
  EXPECT_EQ(request.selected_filter, 1);
  std::vector<std::string> types;
  for (const FileFilter& filter : request.filters)
    types.push_back(std::string(filter.description) + " " + std::string(filter.pattern));
  EXPECT_EQ(types, (std::vector<std::string>{
                       "LandXML 1.2, international feet *.xml", "LandXML 1.2, US survey feet *.xml",
                       "PNEZD points CSV *.csv", "PNEZD points CSV, bare point numbers *.csv",
                       "DXF R12 *.dxf", "DXF R12, bare point numbers *.dxf"}));
  // A job in metres has no foot to choose.
  std::vector<std::string> metric;
  for (const Form1::ExportChoice& choice : Form1::ExportChoices(true))
    metric.emplace_back(choice.description);
  EXPECT_EQ(metric, (std::vector<std::string>{"LandXML 1.2", "PNEZD points CSV",
                                              "PNEZD points CSV, bare point numbers", "DXF R12",
                                              "DXF R12, bare point numbers"}));
  // Cancelled: nothing written, nothing said.
  EXPECT_TRUE(view_.messages.empty());
  EXPECT_EQ(polnex::testing::NamesIn(root_),
            (std::set<std::string>{"SR12-A.CTX", "SR12-A.HVD", "SR12-A.RTX", "install"}));
}

// Each type of the list writes the bytes polnex-convert writes for the job with the
// matching options and the same clock; a name without an extension takes the type's.
TEST_F(Form1Export, EachTypeWritesWhatTheConverterWrites) {
  ChooseJob();
  view_.PressTab(form_, 4);
  const fs::path reference = root_ / "reference";
  const fs::path exported = root_ / "exported";
  fs::create_directories(exported);
  for (const ExportCase& c : kExportCases) {
    SCOPED_TRACE(c.type);
    // The folder is made afresh for each type because the converter names its output after the
    // job: both LandXML cases write SR12-A.xml, and a leftover could hide a run that wrote
    // nothing.
    fs::remove_all(reference);
    fs::create_directories(reference);
    for (const char* ext : {".HVD", ".CTX", ".RTX"})
      fs::copy_file(job_dir_ + "SR12-A" + ext, reference / (std::string("SR12-A") + ext));
    const polnex::testing::ProgramRun run = polnex::testing::RunProgram(
        std::string(POLNEX_CONVERT) + " -q --now '2026-03-14 09:30:00' " + c.convert_options + " " +
        polnex::testing::Quoted((reference / "SR12-A.HVD").string()));
    ASSERT_EQ(run.status, 0) << run.output;
    // The expected file has the job's name with the type's extension, whatever was typed in the
    // dialog: "survey.xml" is compared with reference/SR12-A.xml.
    const std::string expected = ReadText(
        reference / (std::string("SR12-A") + std::string(fs::path(c.written).extension())));
    ASSERT_FALSE(expected.empty());

    Export(exported.string() + "/", c.name, c.type);
    const std::string path = (exported / c.written).string();
    EXPECT_EQ(view_.messages,
              std::vector<std::string>{std::string(c.message) + " is written:\n" + path});
    EXPECT_EQ(ReadText(path), expected);
  }
  EXPECT_EQ(polnex::testing::NamesIn(root_),
            (std::set<std::string>{"SR12-A.CTX", "SR12-A.HVD", "SR12-A.RTX", "exported", "install",
                                   "reference"}))
      << "an export converts nothing beside the job";
}

// A file that cannot be replaced is reported once, with the system's reason and number
// and the path, and the earlier export stays as it was.
TEST_F(Form1Export, AFailedWriteIsReportedAndKeepsTheEarlierFile) {
  ChooseJob();
  view_.PressTab(form_, 4);
  Export(job_dir_, "SR12-A.csv", "PNEZD points CSV");
  const std::string path = job_dir_ + "SR12-A.csv";
  const std::string earlier = ReadText(path);
  // The earlier export has prefixed numbers and the attempts below ask for bare ones, so a
  // replaced file would differ from it.
  ASSERT_NE(earlier.find("S1001,"), std::string::npos);

  const struct {
    const char* what;
    bool folder;
  } cases[] = {{"the file read-only", false}, {"the folder read-only", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.folder && geteuid() == 0) continue;  // permission bits stop no root
    // Mode 0444 takes write permission from the file itself; 0555 takes it from the folder, where
    // no new file can then be made.
    fs::permissions(c.folder ? fs::path(root_) : fs::path(path),
                    c.folder ? fs::perms(0555) : fs::perms(0444));
    Export(job_dir_, "SR12-A.csv", "PNEZD points CSV, bare point numbers");
    // Permissions come back before the first assertion, so a failing case still leaves a folder
    // that can be cleaned up and a file that can be read.
    fs::permissions(root_, fs::perms(0755));
    fs::permissions(path, fs::perms(0644));
    ASSERT_EQ(view_.messages.size(), 1u);
    const std::string& message = view_.messages[0];
    EXPECT_EQ(message.rfind("Cannot ", 0), 0u) << message;
    EXPECT_NE(message.find(c.folder ? job_dir_ : path), std::string::npos) << message;
    EXPECT_NE(message.find("(error "), std::string::npos) << message;
    EXPECT_EQ(ReadText(path), earlier);
  }
}

// A name that is one of the job's own files, however spelt, is refused: the field
// data and the corrections cannot be made again.
TEST_F(Form1Export, NeverWritesOverTheJobsOwnFiles) {
  ChooseJob();
  view_.PressTab(form_, 4);
  const std::string raw = ReadText(job_dir_ + "SR12-A.HVD");
  // The second name is a different string for the same file, so comparing the spelling of paths
  // would not be enough to catch it.
  for (const char* name : {"SR12-A.HVD", "./SR12-A.RTX"}) {
    SCOPED_TRACE(name);
    const std::string before = ReadText(job_dir_ + name);
    Export(job_dir_, name, "PNEZD points CSV");
    EXPECT_EQ(view_.messages,
              std::vector<std::string>{"Cannot replace \"" + job_dir_ + name +
                                       "\": it is one of the job's own files, which an export "
                                       "never replaces (error " +
                                       std::to_string(EEXIST) + ")."});
    EXPECT_EQ(ReadText(job_dir_ + name), before);
  }
  EXPECT_EQ(ReadText(job_dir_ + "SR12-A.HVD"), raw);
}

}  // namespace
}  // namespace polnex::shell
