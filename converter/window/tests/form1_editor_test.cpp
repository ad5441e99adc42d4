// The "Edit Features" page, the page switching and the Download button through the
// window's behaviour with a view in memory: the grid rebuilt from the point-feature
// file on each visit, edits saved with "Done" and found in the next conversion's OBS
// file, and the communications program started on the project's settings copy.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <functional>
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

// The tests compare messages as whole strings, so this text must match the window's wording to the
// last character.
constexpr const char* kNoFeatures = "Cannot view the data without converting it first. ^_^";

using polnex::testing::ReadText;
using polnex::testing::WriteText;

// A fixed time keeps titles and converted files the same from run to run. The forms take this
// object by address, so it has to outlive each of them, which its place at namespace scope
// ensures.
const FixedClock kClock(LocalTime{2026, 3, 14, 9, 30, 0});

// A window started on its own installation folder, and the example job in a folder
// whose name has a blank in it.
class Form1Editor : public ::testing::Test {
 protected:
  // The member form_ is already constructed when this runs, but it takes its settings in
  // Form_Load. The folders, the job files and polnex.ini therefore have to be in place before that
  // call.
  void SetUp() override {
    fs::create_directories(root_ / "install");
    fs::create_directories(root_ / "comm");
    fs::create_directories(root_ / "road jobs");
    job_dir_ = (root_ / "road jobs").string() + "/";
    comm_dir_ = (root_ / "comm").string() + "/";
    // No .pf file is copied, so a test that opens the feature page starts without one and sees it
    // built from the .CTX file. A test that needs known rows writes its own .pf first.
    for (const char* ext : {".HVD", ".CTX", ".RTX"}) {
      fs::copy_file(std::string(POLNEX_SOURCE_DIR) + "/examples/SR12-A" + ext,
                    job_dir_ + "SR12-A" + ext);
    }
    WriteText(root_ / "install" / "polnex.ini",
              "/jobs/last/\r\n" + comm_dir_ + "\r\nfield.pvx\r\n");
    // Whatever start-up reports is dropped afterwards, so the message counts in the tests begin at
    // zero.
    form_.Form_Load();
    view_.messages.clear();
  }
  // The answer has to be queued before the click, because the click opens the dialog and takes it.
  // The extension is given as .hvd while the copied file ends in .HVD, so on a case-sensitive file
  // system each conversion also relies on the file being found regardless of case.
  void ChooseJob() {
    view_.dialog_answers = {job_dir_ + "SR12-A.hvd"};
    form_.GetFile_Click();
  }
  std::string PfPath() const { return job_dir_ + "SR12-A.pf"; }
  std::string ObsPath() const { return job_dir_ + "SR12-A.obs"; }

  // The grid row that shows `point` (as the file spells it, e.g. "1005 ").
  int RowOf(const std::string& point) const {
    // Searches the rows as the view shows them, so the result is valid only until the next sort or
    // reload. The comparison is exact: a file built from the point names holds "1005 " with a
    // blank, one written by a test may hold "1005" without it. On a miss the failure is recorded
    // and the spare row returned, which lets the caller go on with a row that exists.
    const FeatureEditor& grid = form_.Editor();
    for (int row = FeatureEditor::kFirstDataRow; row < grid.Rows(); ++row) {
      if (grid.TextMatrix(row, 0) == point) return row;
    }
    ADD_FAILURE() << "no row for point " << point;
    return FeatureEditor::kSpareRow;
  }
  // Reads the boxes from the view and not from the editor, so a change the window forgot to pass
  // on shows up as a stale text.
  std::vector<std::string> Boxes() const {
    return {view_.texts.at(ControlId::GridLabel1), view_.texts.at(ControlId::GridText1),
            view_.texts.at(ControlId::ComText1)};
  }

  // The order of these members matters. root_ is bound to scratch_'s path and form_ takes view_,
  // so each must follow what it uses. Destruction runs the other way round: the form goes first,
  // then the view, and the scratch folder last.
  const polnex::testing::ScratchDir scratch_{"polnex-editor"};
  const fs::path& root_ = scratch_.Path();
  std::string job_dir_, comm_dir_;
  FakeView view_;
  Form1 form_{view_,
              [this](const std::string& name) {
                // Only the installation variable gets a value, and any other name reads as empty.
                // The path ends in a slash here, while the windows that later tests build get it
                // without one, so both spellings have to work.
                return name == kInstallDirVariable ? (root_ / "install").string() + "/"
                                                   : std::string();
              },
              &kClock};
};

TEST_F(Form1Editor, BeforeAnySelectionTheFeaturePageIsRefused) {
  // Page 3 is opened first so that a refusal can be told from a jump to page 1: the window must
  // come back to 3, the page it was on.
  view_.PressTab(form_, 3);
  view_.PressTab(form_, 2);
  EXPECT_EQ(view_.messages, std::vector<std::string>{kNoFeatures});
  EXPECT_EQ(view_.page, 3);        // the page that was showing stays
  EXPECT_EQ(view_.marked_tab, 3);  // and its tab is marked again
  // Two rows are the heading and the spare row, so nothing was loaded.
  EXPECT_EQ(form_.Editor().Rows(), 2);
}

TEST_F(Form1Editor, EveryVisitRebuildsTheGridFromTheFile) {
  ChooseJob();
  form_.TabStrip1_Click(2);
  EXPECT_EQ(view_.page, 2);
  ASSERT_TRUE(fs::exists(PfPath()));  // built from the point-name file on the first visit
  const int rows = form_.Editor().Rows();
  // Data rows run from kFirstDataRow up to Rows() - 1, so a count above kFirstDataRow means at
  // least one entry was loaded.
  EXPECT_GT(rows, FeatureEditor::kFirstDataRow);
  EXPECT_EQ(view_.texts.at(ControlId::Plabel), "");

  form_.PointGrid1_Click(RowOf("1005 "));
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"1005 ", "TREE", "OAK"}));
  form_.GridText1_Change("TREES");
  EXPECT_EQ(form_.Editor().TextMatrix(RowOf("1005 "), 1), "TREES");

  // Unsaved edits the user does not save go with the next visit; the rows are there
  // once each.
  view_.save_answers = {SaveChoice::DontSave};
  // Clicking the tab of the page already showing counts as a new visit: the question comes first,
  // and with DontSave the grid is read from the file again. That is why the row count stays the
  // same and TREES turns back into TREE.
  form_.TabStrip1_Click(2);
  EXPECT_EQ(view_.questions, std::vector<std::string>{"Save the changes to SR12-A.pf?"});
  EXPECT_EQ(form_.Editor().Rows(), rows);
  EXPECT_EQ(form_.Editor().TextMatrix(RowOf("1005 "), 1), "TREE");
  EXPECT_TRUE(view_.messages.empty());
}

TEST_F(Form1Editor, DoneShowsTheFirstPageAndTheEditsReachTheNextConversion) {
  ChooseJob();
  view_.messages.clear();
  // This conversion before any edit is the baseline. Without it, the later check that TREE is gone
  // would also pass if the example had never held it.
  form_.Convert_Click();
  EXPECT_NE(ReadText(ObsPath()).find("O 00 S1005                     P +1 TREE\r\nO 99 OAK\r\n"),
            std::string::npos);

  form_.TabStrip1_Click(2);
  form_.PointGrid1_Click(RowOf("1005 "));
  form_.GridText1_Change("MAPLE");
  // The comma is deliberate: it is also the separator in the .pf file, so the comment has to
  // survive the save and the reading by the conversion in one piece.
  form_.ComText1_Change("LEANING, TWO TRUNKS");
  form_.Command1_Click();
  EXPECT_EQ(view_.page, 1);
  EXPECT_EQ(view_.marked_tab, 1);

  form_.Convert_Click();
  const std::string obs = ReadText(ObsPath());
  EXPECT_NE(obs.find("O 00 S1005                     P +1 MAPLE\r\nO 99 LEANING, TWO TRUNKS\r\n"),
            std::string::npos)
      << obs;
  // Searches the whole file, so a leftover line from the first conversion would fail here as well
  // as an unedited point.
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
  // Shift puts one blank in each of the three cells and does not remove the row. The saved line is
  // therefore " , , ", and the entries after it keep their places. The leading line break in the
  // search below means that the blank entry is not the first line of the file.
  form_.PointGrid1_MouseDown(row, true, false, false);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{" ", " ", " "}));
  form_.Command1_Click();
  EXPECT_NE(ReadText(PfPath()).find("\r\n , , \r\n"), std::string::npos);
  EXPECT_EQ(ReadText(PfPath()).find("SIGN"), std::string::npos);
}

TEST_F(Form1Editor, BackOnTheFirstPageTheFileBoxShowsTheJobConvertConverts) {
  // Before any choice: line 1 as read at start-up.
  view_.PressTab(form_, 3);
  // The text is changed behind the form's back while another page shows. Returning to page 1 must
  // write the box anew and not leave "typed" standing.
  view_.texts[ControlId::file1] = "typed";
  view_.PressTab(form_, 1);
  EXPECT_EQ(view_.texts.at(ControlId::file1), "/jobs/last/");

  ChooseJob();
  EXPECT_EQ(view_.texts.at(ControlId::file1), job_dir_ + "SR12-A.hvd");
  // By the tab and by "Done" alike, and without reading the settings file again.
  fs::remove(root_ / "install" / "polnex.ini");
  view_.PressTab(form_, 1);
  EXPECT_EQ(view_.texts.at(ControlId::file1), job_dir_ + "SR12-A.hvd");
  view_.PressTab(form_, 2);
  form_.Command1_Click();
  EXPECT_EQ(view_.texts.at(ControlId::file1), job_dir_ + "SR12-A.hvd");
  // With polnex.ini removed, another attempt to read it would be expected to leave a message. None
  // came, so the path was taken from memory.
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
  // The chosen entry is remembered by its place across the save and the reload, and the boxes must
  // follow it. Otherwise the X typed next would land in a row the user does not see.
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
  // The edits are kept with the user's Cancel, and saved when asked again.
  form_.Form_DragDrop(other);
  // No answer is queued for the first drop, which the fake view treats as Cancel, so the job must
  // not change. The second drop is answered with Save and goes through, making two questions in
  // all.
  EXPECT_EQ(form_.State().job.PfPath, PfPath());
  view_.save_answers = {SaveChoice::Save};
  form_.Form_DragDrop(other);
  EXPECT_EQ(view_.questions.size(), 2u);
  EXPECT_EQ(form_.State().job.PfPath, job_dir_ + "SR13-B.pf");
  // The job is now SR13-B, but the grid still holds the rows read from SR12-A. Done has to write
  // to the file the rows came from. Using the current job's path would put one job's points into
  // the other's file.
  form_.GridText1_Change("MAPLE TREE");
  form_.Command1_Click();
  EXPECT_NE(ReadText(PfPath()).find("1005 ,MAPLE TREE,"), std::string::npos);
  EXPECT_FALSE(fs::exists(job_dir_ + "SR13-B.pf"));
}

TEST_F(Form1Editor, AJobChosenInAnotherCaseEditsTheUsersFeatureFile) {
  // The user's corrected SR12-A.pf; the job is then chosen as sr12-a.hvd.
  WriteText(PfPath(), "1005,MAPLE,LEANING\r\n");
  view_.dialog_answers = {job_dir_ + "sr12-a.hvd"};
  form_.GetFile_Click();
  form_.TabStrip1_Click(2);
  EXPECT_TRUE(view_.messages.empty());
  // No blank after the number this time: the row comes from the file written above, not from one
  // built out of the point names.
  form_.PointGrid1_Click(RowOf("1005"));
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"1005", "MAPLE", "LEANING"}));
  form_.ComText1_Change("UPRIGHT");
  form_.Command1_Click();

  EXPECT_EQ(ReadText(PfPath()), "1005,MAPLE,UPRIGHT\r\n");
  // A second file under the typed spelling would split the user's corrections over two files. The
  // check presumes a file system that tells the two spellings apart.
  EXPECT_FALSE(fs::exists(job_dir_ + "sr12-a.pf"));
}

TEST_F(Form1Editor, HeadingClicksSortTheViewWhileDoneKeepsTheFileOrder) {
  ChooseJob();
  form_.TabStrip1_Click(2);
  // Saving once without edits puts the file into the form Done writes, so the comparison at the
  // end is about the order of the lines and nothing else.
  form_.Command1_Click();
  const std::string file_order = ReadText(PfPath());

  form_.TabStrip1_Click(2);
  struct Step {
    int column;
    std::optional<int> sorted;
    bool descending;
  };
  // Clicks on one heading go round in three steps: ascending, descending, then file order again,
  // where SortColumn() is empty. A click on a different heading starts at ascending, as the move
  // from column 0 to column 2 shows.
  for (const Step& step : {Step{1, 1, false}, Step{1, 1, true}, Step{1, std::nullopt, false},
                           Step{0, 0, false}, Step{2, 2, false}}) {
    form_.PointGrid1_HeadClick(step.column);
    EXPECT_EQ(form_.Editor().SortColumn(), step.sorted);
    EXPECT_EQ(form_.Editor().SortDescending(), step.descending);
  }
  // Column 2 was sorted last, so this click sorts by column 1 and Done runs on a sorted view. In
  // file order the check below would prove nothing.
  form_.PointGrid1_HeadClick(1);
  form_.Command1_Click();
  EXPECT_EQ(ReadText(PfPath()), file_order);
}

TEST_F(Form1Editor, FindAndReplaceShowTheirRowInTheBoxes) {
  ChooseJob();
  form_.TabStrip1_Click(2);
  ASSERT_TRUE(form_.FindNext("oak", false));
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"1005 ", "TREE", "OAK"}));
  // Replace changes the text at once because FindNext has just left its match there. Without a
  // standing match the first Replace would only find.
  form_.Replace("oak", "White Oak", false);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"1005 ", "TREE", "White Oak"}));
  // The count is of replacements made. Nothing is on disk until Done, so the file is read after
  // that click.
  EXPECT_EQ(form_.ReplaceAll("IRON PIN", "IRON ROD", true), 2u);
  form_.Command1_Click();
  const std::string pf = ReadText(PfPath());
  EXPECT_NE(pf.find("1005 ,TREE,White Oak\r\n"), std::string::npos);
  EXPECT_NE(pf.find("1 ,CP,IRON ROD\r\n"), std::string::npos);
}

TEST_F(Form1Editor, AFileThatCannotBeReadIsReportedAndDoneWritesNothing) {
  ChooseJob();
  // A folder with the file's name makes the file exist but impossible to read, whatever rights the
  // test runs with.
  fs::create_directory(PfPath());  // in the way of the point-feature file
  form_.TabStrip1_Click(2);
  EXPECT_EQ(view_.page, 2);
  EXPECT_EQ(form_.Editor().Rows(), 2);
  ASSERT_EQ(view_.messages.size(), 1u);
  EXPECT_NE(view_.messages[0].find(PfPath()), std::string::npos);

  // After a failed load the grid is empty, and saving it would put an empty file in place of the
  // user's data. Done therefore goes back to page 1 without writing, and the message count stays
  // at one because no save was tried.
  form_.Command1_Click();
  EXPECT_EQ(view_.page, 1);
  EXPECT_EQ(view_.messages.size(), 1u);
  EXPECT_TRUE(fs::is_directory(PfPath()));
}

TEST_F(Form1Editor, AFileThatCannotBeWrittenIsReportedAndThePageStays) {
  ChooseJob();
  form_.TabStrip1_Click(2);
  form_.PointGrid1_Click(RowOf("1005 "));
  form_.GridText1_Change("MAPLE");
  // The job's folder gone from under the page: the save cannot be done.
  fs::remove_all(job_dir_);
  form_.Command1_Click();
  EXPECT_EQ(view_.page, 2);
  ASSERT_EQ(view_.messages.size(), 1u);
  EXPECT_NE(view_.messages[0].find(PfPath()), std::string::npos);
  // Nor can leaving with Save: the window stays open with the edits.
  view_.save_answers = {SaveChoice::Save};
  // Form_QueryUnload returns false when the window must stay open. The answer was Save but the
  // save fails, so closing would lose the edits. A second message reports it, and only DontSave
  // lets the window go.
  EXPECT_FALSE(form_.Form_QueryUnload());
  EXPECT_EQ(view_.messages.size(), 2u);
  view_.save_answers = {SaveChoice::DontSave};
  EXPECT_TRUE(form_.Form_QueryUnload());
}

TEST_F(Form1Editor, DownloadBeforeAnyChoiceCopiesAndStartsNothing) {
  WriteText(comm_dir_ + "field.pvx", "mode=server\r\n");
  const fs::path here = fs::current_path();
  // With no job there is no folder to copy into, and a copy made from an empty folder name would
  // land in the current folder. Moving that to the scratch folder makes such a copy visible to the
  // check below. The setting holds for the whole process, so it is put back before the checks.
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
    // Empty content stands for a missing file, not for an empty one: the file is removed, and the
    // expected message speaks of a file that could not be read.
    if (c.content.empty()) {
      fs::remove(settings);
    } else {
      WriteText(settings, c.content);
    }
    // The settings are read at start-up, so each case needs a window of its own, loaded after the
    // file was changed.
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

  // The script writes the number of its arguments and then the arguments, each followed by a bar.
  // It writes to argv.tmp first and renames it when finished, so that the waiting loop below
  // cannot pick up a half-written argv.txt.
  WriteText(comm_dir_ + "pavlux.exe",
            "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"$(dirname \"$0\")/argv.tmp\"\n"
            "mv \"$(dirname \"$0\")/argv.tmp\" \"$(dirname \"$0\")/argv.txt\"\n");
  // Without the right to execute, the start would fail as it did for the missing program.
  fs::permissions(comm_dir_ + "pavlux.exe", fs::perms::owner_all, fs::perm_options::add);
  form_.DownLoad_Click();
  EXPECT_EQ(view_.messages.size(), 1u);
  const fs::path argv = comm_dir_ + "argv.txt";
  // The program runs beside the window, so its output may come after the click has returned. The
  // loop waits at most 1000 times 10 ms, about 10 seconds, and ends as soon as the file is there.
  for (int i = 0; i < 1000 && !fs::exists(argv); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The count 1 is the point of the blank in "road jobs": a path split at the blank would arrive
  // as two arguments and give 2.
  EXPECT_EQ(ReadText(argv), "1|" + job_dir_ + "server.pvx|");
  EXPECT_EQ(ReadText(job_dir_ + "server.pvx"), "mode=server\r\n");
  EXPECT_EQ(view_.texts.at(ControlId::Plabel),
            "Communications program started: " + comm_dir_ + "pavlux.exe");
}

}  // namespace
}  // namespace polnex::shell

namespace polnex::shell {
namespace {

// ---------------------------------------------------------------------------------
// Unsaved edits, empty point-feature files, the options, the recent jobs, the keys.

TEST_F(Form1Editor, DoneOnAPageWithoutAPointFeatureFileWritesNothing) {
  // A new job, not downloaded yet: no point-name file, so no point features.
  view_.dialog_answers = {job_dir_ + "NEW-7.hvd"};
  form_.GetFile_Click();
  view_.PressTab(form_, 2);
  ASSERT_EQ(view_.messages.size(), 1u);
  EXPECT_EQ(view_.messages[0].rfind("No point-name file", 0), 0u) << view_.messages[0];
  // Typing into the spare row is no edit of the file. Done must neither ask about it nor create a
  // .pf from it, since an empty .pf once written is kept and would hide points that are downloaded
  // later.
  form_.GridText1_Change("TYPED");  // into the spare row
  form_.Command1_Click();
  EXPECT_EQ(view_.page, 1);
  EXPECT_FALSE(fs::exists(job_dir_ + "NEW-7.pf"));
  EXPECT_TRUE(view_.questions.empty());
}

TEST_F(Form1Editor, BlankingEveryRowIsSavedOnlyWhenTheUserConfirms) {
  ChooseJob();
  view_.PressTab(form_, 2);
  const std::string before = ReadText(PfPath());
  for (int row = FeatureEditor::kFirstDataRow; row < form_.Editor().Rows(); ++row)
    form_.PointGrid1_MouseDown(row, true, false, false);
  // With no answer queued the question counts as cancelled: the page stays and the file keeps its
  // old content.
  form_.Command1_Click();  // the user cancels
  ASSERT_EQ(view_.questions.size(), 1u);
  EXPECT_EQ(view_.questions[0].rfind("Every row of SR12-A.pf is blank now.", 0), 0u);
  EXPECT_EQ(view_.page, 2);
  EXPECT_EQ(ReadText(PfPath()), before);

  view_.save_answers = {SaveChoice::Save};
  form_.Command1_Click();
  EXPECT_EQ(view_.page, 1);
  // Blanks, commas and line ends are all that may be left. The entries stay as blank lines and are
  // not cut from the file.
  EXPECT_EQ(ReadText(PfPath()).find_first_not_of(" ,\r\n"), std::string::npos);
}

TEST_F(Form1Editor, LeavingTheEditsByAnyWayAsksToSaveThem) {
  struct Way {
    const char* name;
    // Only closing has a real result to return. The other ways return false, so for them the check
    // on closes after Cancel says nothing.
    std::function<bool(Form1&, FakeView&)> leave;  // true when the window may close
  };
  const std::string other = job_dir_ + "SR13-B.hvd";
  const Way ways[] = {
      {"first tab",
       [](Form1& f, FakeView& v) {
         v.PressTab(f, 1);
         return false;
       }},
      {"help tab",
       [](Form1& f, FakeView& v) {
         v.PressTab(f, 3);
         return false;
       }},
      {"its own tab again",
       [](Form1& f, FakeView& v) {
         v.PressTab(f, 2);
         return false;
       }},
      {"Ctrl+Tab",
       [](Form1& f, FakeView&) {
         f.NextPage(1);
         return false;
       }},
      {"F1",
       [](Form1& f, FakeView&) {
         f.ShowHelp();
         return false;
       }},
      {"another job",
       [other](Form1& f, FakeView&) {
         f.OpenJob(other);
         return false;
       }},
      {"closing", [](Form1& f, FakeView&) { return f.Form_QueryUnload(); }},
  };
  for (const Way& way : ways) {
    for (const SaveChoice answer : {SaveChoice::Cancel, SaveChoice::DontSave, SaveChoice::Save}) {
      SCOPED_TRACE(std::string(way.name) + " " + std::to_string(static_cast<int>(answer)));
      // Seven ways with three answers make 21 runs. The file is written again for each, because a
      // run that ends in Save leaves MAPLE in it, and then typing MAPLE would be no change and
      // raise no question.
      WriteText(PfPath(), "1005 ,TREE,OAK\r\n");
      FakeView view;
      Form1 form(
          view, [this](const std::string&) { return (root_ / "install").string(); }, &kClock);
      form.Form_Load();
      form.OpenJob(job_dir_ + "SR12-A.hvd");
      view.PressTab(form, 2);
      form.PointGrid1_Click(FeatureEditor::kFirstDataRow);
      form.GridText1_Change("MAPLE");
      view.save_answers = {answer};
      const bool closes = way.leave(form, view);
      // Exactly one question: asking twice on one way out would show here as a second entry.
      ASSERT_EQ(view.questions, std::vector<std::string>{"Save the changes to SR12-A.pf?"});
      const bool saved = ReadText(PfPath()) == "1005 ,MAPLE,OAK\r\n";
      // Covers all three answers at once: the file holds MAPLE after Save, and after Cancel and
      // DontSave it does not.
      EXPECT_EQ(saved, answer == SaveChoice::Save);
      // Cancel has to undo the whole step: the page and its marked tab stay, the typed text is
      // still in the grid, and the job has not been changed.
      if (answer == SaveChoice::Cancel) {
        EXPECT_EQ(view.page, 2);
        EXPECT_EQ(view.marked_tab, 2);
        EXPECT_EQ(form.Editor().TextMatrix(FeatureEditor::kFirstDataRow, 1), "MAPLE");
        EXPECT_FALSE(closes);
        EXPECT_EQ(form.State().job.PfPath, PfPath());
      } else if (std::string(way.name) == "closing") {
        EXPECT_TRUE(closes);
      }
    }
  }
}

TEST_F(Form1Editor, NoQuestionWithoutEditsOrAfterTheyAreTypedBack) {
  ChooseJob();
  view_.PressTab(form_, 2);
  form_.PointGrid1_Click(RowOf("1005 "));
  form_.GridText1_Change("TREES");
  // The text is back to what the file holds, so there is nothing to save. Edits are judged by
  // comparing contents, not by whether a key was pressed.
  form_.GridText1_Change("TREE");
  form_.PointGrid1_HeadClick(1);  // a sorted view is no edit
  view_.PressTab(form_, 1);
  view_.PressTab(form_, 2);
  form_.Command1_Click();
  EXPECT_TRUE(view_.questions.empty());
}

TEST_F(Form1Editor, TheFirstPagesOptionsAndRecentJobsAreRememberedBesideTheSettings) {
  // A start without the options file: the table's defaults, and no message.
  EXPECT_TRUE(view_.messages.empty());
  EXPECT_TRUE(view_.set.at(ControlId::EM1));
  view_.SelectUnit(ControlId::EM2);
  view_.texts[ControlId::Prefix1] = "ST";
  view_.texts[ControlId::Curvecode1] = "#";
  view_.texts[ControlId::CommentCode1] = ";";
  view_.set[ControlId::OptionOBS] = false;
  // The list keeps the four latest jobs, newest first and each once. After E-5 it is E, D, C, B
  // with A-1 pushed out; choosing B-2 again moves it to the front and gives B, E, D, C.
  for (const char* job : {"A-1", "B-2", "C-3", "D-4", "E-5", "B-2"}) {
    view_.dialog_answers = {job_dir_ + job + ".hvd"};
    form_.GetFile_Click();
  }
  const std::vector<std::string> recent = {job_dir_ + "B-2.hvd", job_dir_ + "E-5.hvd",
                                           job_dir_ + "D-4.hvd", job_dir_ + "C-3.hvd"};
  EXPECT_EQ(view_.recent, recent);
  EXPECT_EQ(view_.texts.at(ControlId::Form1).rfind("B-2.hvd - ZUR Conversion - ", 0), 0u);
  ASSERT_TRUE(form_.Form_QueryUnload());
  // polnex.ini keeps its three lines.
  EXPECT_EQ(ReadText(root_ / "install" / "polnex.ini"),
            job_dir_ + "\r\n" + comm_dir_ + "\r\nfield.pvx\r\n");

  // A second window on the same installation folder stands for the next start of the program. It
  // shares nothing with the first but the files.
  FakeView view;
  Form1 form(
      view, [this](const std::string&) { return (root_ / "install").string(); }, &kClock);
  form.Form_Load();
  EXPECT_TRUE(view.messages.empty());
  EXPECT_TRUE(view.set.at(ControlId::EM2));
  // The units exclude each other: restoring EM2 has to clear EM1, which is the default.
  EXPECT_FALSE(view.set.at(ControlId::EM1));
  EXPECT_EQ(view.texts.at(ControlId::Prefix1), "ST");
  EXPECT_EQ(view.texts.at(ControlId::Curvecode1), "#");
  EXPECT_EQ(view.texts.at(ControlId::CommentCode1), ";");
  EXPECT_FALSE(view.set.at(ControlId::OptionOBS));
  EXPECT_EQ(view.recent, recent);
  // A recent job is chosen as a dropped file is.
  form.OpenJob(view.recent[2]);
  // Index 2 of B, E, D, C is D-4. Opening it makes it the job and moves it to the front of the
  // list.
  EXPECT_EQ(form.State().job.PfPath, job_dir_ + "D-4.pf");
  EXPECT_EQ(view.recent[0], job_dir_ + "D-4.hvd");
}

TEST_F(Form1Editor, APathTypedIntoTheFileBoxIsTheJob) {
  // Convert takes it, with the run suffix and the title it gives.
  view_.texts[ControlId::file1] = job_dir_ + "SR12-A.hvd";
  // No dialog was used, so the job has to come from the text in the box.
  form_.Convert_Click();
  ASSERT_EQ(view_.messages.size(), 1u);
  EXPECT_EQ(view_.messages[0].rfind("The File Conversion is Complete", 0), 0u);
  EXPECT_TRUE(fs::exists(ObsPath()));
  EXPECT_EQ(view_.texts.at(ControlId::Suffix1), "-A");
  EXPECT_EQ(form_.State().ChosenPath, job_dir_ + "SR12-A.hvd");

  struct Case {
    std::string typed;
    std::string message;  // empty: taken
    std::string chosen;   // the job afterwards
  };
  // The cases build on each other: the job stays SR12-A through the three entries that give no new
  // one, and the last changes it. SR13-B.hvd does not exist and is still accepted, since only its
  // folder has to be there.
  const Case cases[] = {
      {job_dir_ + "*.hvd",
       "\"*.hvd\" is a pattern, not a file name. Type the name of the job's "
       "raw file.",
       job_dir_ + "SR12-A.hvd"},
      {root_.string() + "/missing/X.hvd",
       "The folder \"" + root_.string() +
           "/missing/\" does not exist. Choose an existing "
           "folder for the job.",
       job_dir_ + "SR12-A.hvd"},
      {job_dir_, "", job_dir_ + "SR12-A.hvd"},  // a folder: the chosen job stays
      {job_dir_ + "SR13-B.hvd", "", job_dir_ + "SR13-B.hvd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    view_.messages.clear();
    view_.texts[ControlId::file1] = c.typed;
    form_.file1_KeyReturn();
    if (c.typed == job_dir_) {
      // Enter on a folder opens the dialog there (the user cancels).
      ASSERT_FALSE(view_.requests.empty());
      EXPECT_EQ(view_.requests.back().initial_dir, job_dir_);
      view_.texts[ControlId::file1] = c.typed;
      // The download needs a job, so it looks at the box first. The message cleared after it is
      // the download's own and not about the typed text.
      form_.DownLoad_Click();  // takes the folder as no job and shows the job again
      view_.messages.clear();
    }
    EXPECT_EQ(view_.messages,
              c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
    EXPECT_EQ(form_.State().ChosenPath, c.chosen);
  }
  EXPECT_EQ(view_.texts.at(ControlId::file1), job_dir_ + "SR13-B.hvd");
  // The dialog opens at the typed path, with its name.
  view_.texts[ControlId::file1] = job_dir_ + "SR14-C.hvd";
  form_.GetFile_Click();
  EXPECT_EQ(view_.requests.back().initial_dir, job_dir_ + "SR14-C.hvd");
  EXPECT_EQ(view_.requests.back().initial_name, "SR14-C.hvd");
}

TEST_F(Form1Editor, EnterPressesThePagesDefaultButtonAndTheKeysChangePages) {
  // The default button depends on the page: Convert on 1, Command1 on 2, CheckJob on 4. Page 3 has
  // no such button, and the window itself, Form1, is returned.
  EXPECT_EQ(form_.DefaultButton(), ControlId::Convert);
  form_.DefaultButton_Press();
  EXPECT_EQ(view_.messages, std::vector<std::string>{"Must Select a file before you can convert!"});
  ChooseJob();
  form_.NextPage(1);
  EXPECT_EQ(view_.page, 2);
  EXPECT_EQ(form_.DefaultButton(), ControlId::Command1);
  form_.DefaultButton_Press();  // Done
  EXPECT_EQ(view_.page, 1);
  // The step wraps in both directions: back from page 1 leads to 4, and on from page 4 leads to 1.
  form_.NextPage(-1);  // round the tabs
  EXPECT_EQ(view_.page, 4);
  EXPECT_EQ(form_.DefaultButton(), ControlId::CheckJob);
  form_.NextPage(-1);
  EXPECT_EQ(view_.page, 3);
  EXPECT_EQ(form_.DefaultButton(), ControlId::Form1);
  form_.NextPage(1);
  form_.NextPage(1);
  EXPECT_EQ(view_.page, 1);
  form_.ShowHelp();
  EXPECT_EQ(view_.page, 3);
}

TEST_F(Form1Editor, AFailedDownloadSaysSoAndLeavesNoCopy) {
  WriteText(comm_dir_ + "field.pvx", "mode=server\r\n");
  ChooseJob();
  form_.DownLoad_Click();
  ASSERT_EQ(view_.messages.size(), 1u);
  EXPECT_EQ(view_.path_texts.at(ControlId::Plabel),
            (std::pair<std::string, std::string>{"Communications program not started: ",
                                                 comm_dir_ + "pavlux.exe"}));
  // The settings copy is of use only to a program that runs, so a failed start must not leave it
  // in the job folder.
  EXPECT_FALSE(fs::exists(job_dir_ + "server.pvx"));
}

}  // namespace
}  // namespace polnex::shell
