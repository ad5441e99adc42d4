// The "Edit Features" page, the page switching and the Download button through the
// window's behaviour with a view in memory: the grid rebuilt from the point-feature
// file on each visit, edits saved with "Done" and found in the next conversion's OBS
// file, and the communications program started on the project's settings copy.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "fake_view.h"
#include "testing/file_text.h"
#include "testing/scratch_dir.h"
#include "window/form1.h"

namespace polnex::shell {
namespace {

namespace fs = std::filesystem;
using testing::FakeView;

constexpr const char* kNoFeatures = "Cannot view the data without converting it first. ^_^";

using polnex::testing::ReadText;
using polnex::testing::WriteText;

const FixedClock kClock(LocalTime{2026, 3, 14, 9, 30, 0});

// A window started on its own installation folder, and the example job in a folder
// whose name has a blank in it.
class Form1Editor : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_ / "install");
    fs::create_directories(root_ / "comm");
    fs::create_directories(root_ / "road jobs");
    job_dir_ = (root_ / "road jobs").string() + "/";
    comm_dir_ = (root_ / "comm").string() + "/";
    for (const char* ext : {".HVD", ".CTX", ".RTX"}) {
      fs::copy_file(std::string(POLNEX_SOURCE_DIR) + "/examples/SR12-A" + ext,
                    job_dir_ + "SR12-A" + ext);
    }
    WriteText(root_ / "install" / "polnex.ini",
              "/jobs/last/\r\n" + comm_dir_ + "\r\nfield.pvx\r\n");
    form_.Form_Load();
    view_.messages.clear();
  }
  void ChooseJob() {
    view_.dialog_answers = {job_dir_ + "SR12-A.hvd"};
    form_.GetFile_Click();
  }
  std::string PfPath() const { return job_dir_ + "SR12-A.pf"; }
  std::string ObsPath() const { return job_dir_ + "SR12-A.obs"; }

  // The grid row that shows `point` (as the file spells it, e.g. "1005 ").
  int RowOf(const std::string& point) const {
    const FeatureEditor& grid = form_.Editor();
    for (int row = FeatureEditor::kFirstDataRow; row < grid.Rows(); ++row) {
      if (grid.TextMatrix(row, 0) == point) return row;
    }
    ADD_FAILURE() << "no row for point " << point;
    return FeatureEditor::kSpareRow;
  }
  std::vector<std::string> Boxes() const {
    return {view_.texts.at(ControlId::GridLabel1), view_.texts.at(ControlId::GridText1),
            view_.texts.at(ControlId::ComText1)};
  }

  const polnex::testing::ScratchDir scratch_{"polnex-editor"};
  const fs::path& root_ = scratch_.Path();
  std::string job_dir_, comm_dir_;
  FakeView view_;
  Form1 form_{view_,
              [this](const std::string& name) {
                return name == kInstallDirVariable ? (root_ / "install").string() + "/"
                                                   : std::string();
              },
              &kClock};
};

TEST_F(Form1Editor, BeforeAnySelectionTheFeaturePageIsRefused) {
  view_.PressTab(form_, 3);
  view_.PressTab(form_, 2);
  EXPECT_EQ(view_.messages, std::vector<std::string>{kNoFeatures});
  EXPECT_EQ(view_.page, 3);        // the page that was showing stays
  EXPECT_EQ(view_.marked_tab, 3);  // and its tab is marked again
  EXPECT_EQ(form_.Editor().Rows(), 2);
}

TEST_F(Form1Editor, EveryVisitRebuildsTheGridFromTheFile) {
  ChooseJob();
  form_.TabStrip1_Click(2);
  EXPECT_EQ(view_.page, 2);
  ASSERT_TRUE(fs::exists(PfPath()));  // built from the point-name file on the first visit
  const int rows = form_.Editor().Rows();
  EXPECT_GT(rows, FeatureEditor::kFirstDataRow);
  EXPECT_EQ(view_.texts.at(ControlId::Plabel), "");

  form_.PointGrid1_Click(RowOf("1005 "));
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"1005 ", "TREE", "OAK"}));
  form_.GridText1_Change("TREES");
  EXPECT_EQ(form_.Editor().TextMatrix(RowOf("1005 "), 1), "TREES");

  // Unsaved edits go with the next visit; the rows are there once each.
  form_.TabStrip1_Click(2);
  EXPECT_EQ(form_.Editor().Rows(), rows);
  EXPECT_EQ(form_.Editor().TextMatrix(RowOf("1005 "), 1), "TREE");
  EXPECT_TRUE(view_.messages.empty());
}

TEST_F(Form1Editor, DoneShowsTheFirstPageAndTheEditsReachTheNextConversion) {
  ChooseJob();
  view_.messages.clear();
  form_.Convert_Click();
  EXPECT_NE(ReadText(ObsPath()).find("O 00 S1005                     P +1 TREE\r\nO 99 OAK\r\n"),
            std::string::npos);

  form_.TabStrip1_Click(2);
  form_.PointGrid1_Click(RowOf("1005 "));
  form_.GridText1_Change("MAPLE");
  form_.ComText1_Change("LEANING, TWO TRUNKS");
  form_.Command1_Click();
  EXPECT_EQ(view_.page, 1);
  EXPECT_EQ(view_.marked_tab, 1);

  form_.Convert_Click();
  const std::string obs = ReadText(ObsPath());
  EXPECT_NE(obs.find("O 00 S1005                     P +1 MAPLE\r\nO 99 LEANING, TWO TRUNKS\r\n"),
            std::string::npos)
      << obs;
  EXPECT_EQ(obs.find("TREE"), std::string::npos);
}

TEST_F(Form1Editor, AShiftPressBlanksTheRowUnderTheMouseAndTheBoxesFollow) {
  ChooseJob();
  form_.TabStrip1_Click(2);
  form_.PointGrid1_Click(RowOf("1005 "));
  // A plain press on another row makes it current and shows it at once.
  form_.PointGrid1_MouseDown(RowOf("1008 "), false, false, false);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"1008 ", "SIGN", " "}));

  const int row = RowOf("1008 ");
  form_.PointGrid1_MouseDown(row, true, false, false);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{" ", " ", " "}));
  form_.Command1_Click();
  EXPECT_NE(ReadText(PfPath()).find("\r\n , , \r\n"), std::string::npos);
  EXPECT_EQ(ReadText(PfPath()).find("SIGN"), std::string::npos);
}

TEST_F(Form1Editor, BackOnTheFirstPageTheFileBoxShowsTheFolderLine1WillHold) {
  // Before any choice: line 1 as read at start-up.
  view_.PressTab(form_, 3);
  view_.texts[ControlId::file1] = "typed";
  view_.PressTab(form_, 1);
  EXPECT_EQ(view_.texts.at(ControlId::file1), "/jobs/last/");

  ChooseJob();
  EXPECT_EQ(view_.texts.at(ControlId::file1), job_dir_ + "SR12-A.hvd");
  // By the tab and by "Done" alike, and without reading the settings file again.
  fs::remove(root_ / "install" / "polnex.ini");
  view_.PressTab(form_, 1);
  EXPECT_EQ(view_.texts.at(ControlId::file1), job_dir_);
  view_.PressTab(form_, 2);
  form_.Command1_Click();
  EXPECT_EQ(view_.texts.at(ControlId::file1), job_dir_);
  EXPECT_TRUE(view_.messages.empty());
}

TEST_F(Form1Editor, AfterALeaveAndAReturnTheBoxesStillShowTheRowTypingChanges) {
  ChooseJob();
  view_.PressTab(form_, 2);
  // Before any row is chosen the boxes show the blank spare row.
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"POINT", "", ""}));
  form_.PointGrid1_Click(RowOf("1006 "));
  const std::vector<std::string> chosen = Boxes();
  form_.Command1_Click();
  view_.PressTab(form_, 2);
  EXPECT_EQ(form_.Editor().Row(), RowOf("1006 "));
  EXPECT_EQ(Boxes(), chosen);
  form_.GridText1_Change(chosen[1] + "X");
  form_.Command1_Click();
  EXPECT_NE(ReadText(PfPath()).find("1006 ," + chosen[1] + "X,"), std::string::npos)
      << ReadText(PfPath());
}

TEST_F(Form1Editor, DoneSavesIntoTheJobTheGridWasReadFromEvenAfterAnotherIsDropped) {
  ChooseJob();
  view_.PressTab(form_, 2);
  form_.PointGrid1_Click(RowOf("1005 "));
  form_.GridText1_Change("MAPLE");
  const std::string other = job_dir_ + "SR13-B.hvd";
  form_.Form_DragDrop(other);
  EXPECT_EQ(form_.State().job.PfPath, job_dir_ + "SR13-B.pf");
  form_.Command1_Click();
  EXPECT_NE(ReadText(PfPath()).find("1005 ,MAPLE,"), std::string::npos);
  EXPECT_FALSE(fs::exists(job_dir_ + "SR13-B.pf"));
}

TEST_F(Form1Editor, AJobChosenInAnotherCaseEditsTheUsersFeatureFile) {
  // The user's corrected SR12-A.pf; the job is then chosen as sr12-a.hvd.
  WriteText(PfPath(), "1005,MAPLE,LEANING\r\n");
  view_.dialog_answers = {job_dir_ + "sr12-a.hvd"};
  form_.GetFile_Click();
  form_.TabStrip1_Click(2);
  EXPECT_TRUE(view_.messages.empty());
  form_.PointGrid1_Click(RowOf("1005"));
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"1005", "MAPLE", "LEANING"}));
  form_.ComText1_Change("UPRIGHT");
  form_.Command1_Click();

  EXPECT_EQ(ReadText(PfPath()), "1005,MAPLE,UPRIGHT\r\n");
  EXPECT_FALSE(fs::exists(job_dir_ + "sr12-a.pf"));
}

TEST_F(Form1Editor, HeadingClicksSortTheViewWhileDoneKeepsTheFileOrder) {
  ChooseJob();
  form_.TabStrip1_Click(2);
  form_.Command1_Click();
  const std::string file_order = ReadText(PfPath());

  form_.TabStrip1_Click(2);
  struct Step {
    int column;
    std::optional<int> sorted;
    bool descending;
  };
  for (const Step& step : {Step{1, 1, false}, Step{1, 1, true}, Step{1, std::nullopt, false},
                           Step{0, 0, false}, Step{2, 2, false}}) {
    form_.PointGrid1_HeadClick(step.column);
    EXPECT_EQ(form_.Editor().SortColumn(), step.sorted);
    EXPECT_EQ(form_.Editor().SortDescending(), step.descending);
  }
  form_.PointGrid1_HeadClick(1);
  form_.Command1_Click();
  EXPECT_EQ(ReadText(PfPath()), file_order);
}

TEST_F(Form1Editor, FindAndReplaceShowTheirRowInTheBoxes) {
  ChooseJob();
  form_.TabStrip1_Click(2);
  ASSERT_TRUE(form_.FindNext("oak", false));
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"1005 ", "TREE", "OAK"}));
  form_.Replace("oak", "White Oak", false);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"1005 ", "TREE", "White Oak"}));
  EXPECT_EQ(form_.ReplaceAll("IRON PIN", "IRON ROD", true), 2u);
  form_.Command1_Click();
  const std::string pf = ReadText(PfPath());
  EXPECT_NE(pf.find("1005 ,TREE,White Oak\r\n"), std::string::npos);
  EXPECT_NE(pf.find("1 ,CP,IRON ROD\r\n"), std::string::npos);
}

TEST_F(Form1Editor, AFileThatCannotBeReadOrWrittenIsReportedAndThePageStays) {
  ChooseJob();
  fs::create_directory(PfPath());  // in the way of the point-feature file
  form_.TabStrip1_Click(2);
  EXPECT_EQ(view_.page, 2);
  EXPECT_EQ(form_.Editor().Rows(), 2);
  ASSERT_EQ(view_.messages.size(), 1u);
  EXPECT_NE(view_.messages[0].find(PfPath()), std::string::npos);

  form_.Command1_Click();
  EXPECT_EQ(view_.page, 2);
  ASSERT_EQ(view_.messages.size(), 2u);
  EXPECT_NE(view_.messages[1].find(PfPath()), std::string::npos);
}

TEST_F(Form1Editor, DownloadBeforeAnyChoiceCopiesAndStartsNothing) {
  WriteText(comm_dir_ + "field.pvx", "mode=server\r\n");
  const fs::path here = fs::current_path();
  fs::current_path(root_);
  form_.DownLoad_Click();
  fs::current_path(here);
  EXPECT_EQ(view_.messages,
            std::vector<std::string>{"Must Select a file before you can download!"});
  EXPECT_FALSE(fs::exists(root_ / "server.pvx"));
}

TEST_F(Form1Editor, DownloadWithoutTheProgramsFolderNamesTheSettingsFile) {
  const std::string settings = (root_ / "install" / "polnex.ini").string();
  struct Case {
    std::string content;
    std::string message;
  };
  const Case cases[] = {
      {"/jobs/\r\n\r\nserver.pvx\r\n",
       "Cannot start the download: line 2 of the settings file \"" + settings +
           "\" is empty. It must name the folder of the communications program."},
      {"/jobs/\r\n" + comm_dir_ + "\r\n\r\n",
       "Cannot start the download: line 3 of the settings file \"" + settings +
           "\" is empty. It must name the communications program's settings file (normally "
           "server.pvx)."},
      {"", "Cannot start the download: the settings file \"" + settings +
               "\" could not be read at start-up. Its line 2 names the folder of the "
               "communications program, line 3 that program's settings file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    if (c.content.empty()) {
      fs::remove(settings);
    } else {
      WriteText(settings, c.content);
    }
    FakeView view;
    Form1 form(
        view, [this](const std::string&) { return (root_ / "install").string(); }, &kClock);
    form.Form_Load();
    view.messages.clear();  // the start-up's own report of a missing or short file
    view.dialog_answers = {job_dir_ + "SR12-A.hvd"};
    form.GetFile_Click();
    form.DownLoad_Click();
    EXPECT_EQ(view.messages, std::vector<std::string>{c.message});
    EXPECT_FALSE(fs::exists(job_dir_ + "server.pvx"));
  }
}

TEST_F(Form1Editor, DownloadStartsTheProgramOnTheProjectsSettingsCopy) {
  // Before a stand-in program is there, the click reports the program's path.
  WriteText(comm_dir_ + "field.pvx", "mode=server\r\n");
  ChooseJob();
  form_.DownLoad_Click();
  ASSERT_EQ(view_.messages.size(), 1u);
  EXPECT_NE(view_.messages[0].find(comm_dir_ + "pavlux.exe"), std::string::npos);

  WriteText(comm_dir_ + "pavlux.exe",
            "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"$(dirname \"$0\")/argv.tmp\"\n"
            "mv \"$(dirname \"$0\")/argv.tmp\" \"$(dirname \"$0\")/argv.txt\"\n");
  fs::permissions(comm_dir_ + "pavlux.exe", fs::perms::owner_all, fs::perm_options::add);
  form_.DownLoad_Click();
  EXPECT_EQ(view_.messages.size(), 1u);
  const fs::path argv = comm_dir_ + "argv.txt";
  for (int i = 0; i < 1000 && !fs::exists(argv); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(ReadText(argv), "1|" + job_dir_ + "server.pvx|");
  EXPECT_EQ(ReadText(job_dir_ + "server.pvx"), "mode=server\r\n");
  EXPECT_EQ(view_.texts.at(ControlId::Plabel),
            "Communications program started: " + comm_dir_ + "pavlux.exe");
}

}  // namespace
}  // namespace polnex::shell
