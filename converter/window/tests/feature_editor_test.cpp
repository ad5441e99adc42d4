#include "window/feature_editor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/progress.h"
#include "testing/file_text.h"
#include "testing/job_files.h"
#include "testing/recording_progress.h"
#include "testing/scratch_dir.h"

namespace polnex {
namespace {

namespace fs = std::filesystem;
using testing::MakeJob;
using testing::ReadText;
using testing::WriteText;

// A job folder; each visit of the page loads the grid from its files.
class FeatureEditorFiles : public ::testing::Test {
 protected:
  void SetUp() override { stem_ = scratch_.Dir() + "SR12-A"; }

  std::string PfPath() const { return stem_ + ".pf"; }
  std::string CtxPath() const { return stem_ + ".CTX"; }
  void WritePf(const std::string& text) const { WriteText(PfPath(), text); }
  std::string ReadPf() const { return ReadText(PfPath()); }

  void Visit() {
    std::vector<std::string> warnings;
    editor_.Load(PfPath(), CtxPath(), ",", progress_, warnings);
  }
  void Done() { editor_.Command1_Click(stem_); }

  std::vector<FeatureRow> DataRows() const {
    std::vector<FeatureRow> rows;
    for (int r = FeatureEditor::kFirstDataRow; r < editor_.Rows(); ++r) {
      rows.push_back(
          {editor_.TextMatrix(r, 0), editor_.TextMatrix(r, 1), editor_.TextMatrix(r, 2)});
    }
    return rows;
  }

  const testing::ScratchDir scratch_{"feature_editor"};
  std::string stem_;
  NoProgress progress_;
  FeatureEditor editor_;
};

TEST(FeatureEditorGridTest, HeadingsComeFromTheGridFormat) {
  const auto headings = FeatureEditor::Headings();
  EXPECT_EQ(headings[0], "    Point         ");
  EXPECT_EQ(headings[1], "Description");
  EXPECT_EQ(headings[2], "           Comment" + std::string(20, ' '));
  FeatureEditor editor;
  EXPECT_EQ(editor.Rows(), 2);  // the heading row and the spare row
  EXPECT_EQ(editor.TextMatrix(0, 2), headings[2]);
  EXPECT_EQ(editor.Row(), FeatureEditor::kSpareRow);
  EXPECT_EQ(editor.GridLabel1(), "POINT");
  EXPECT_EQ(editor.GridText1(), "Description");
  EXPECT_EQ(editor.ComText1(), "Comment");
}

TEST_F(FeatureEditorFiles, TwoVisitsShowTheSameRowsOnceAndDoneWritesOneLineEach) {
  MakeJob(stem_, "point 1001 \"EP\"\npoint 1002 \"TREE,OAK\"\npoint 1003 \"EP~TREE\"\n");
  Visit();
  Visit();
  // An entry without comment shows the single blank that the built file holds.
  const std::vector<FeatureRow> expected = {{"1001 ", "EP", " "},
                                            {"1002 ", "TREE", "OAK"},
                                            {"1003 ", "EP", " "},
                                            {"101003 ", "TREE", " "}};
  EXPECT_EQ(DataRows(), expected);

  Done();
  EXPECT_EQ(ReadPf(), "1001 ,EP, \r\n1002 ,TREE,OAK\r\n1003 ,EP, \r\n101003 ,TREE, \r\n");
  Visit();
  EXPECT_EQ(DataRows(), expected);
}

TEST_F(FeatureEditorFiles, KeystrokesGoIntoTheChosenRowAndTheSpareRowIsNeverSaved) {
  WritePf(" 1001 ,EP, \r\n 1002 ,TREE,OAK\r\n");
  Visit();
  // Before any row is chosen, typing fills the spare row only.
  editor_.GridText1_Change("X");
  editor_.ComText1_Change("Y");
  EXPECT_EQ(editor_.TextMatrix(FeatureEditor::kSpareRow, 1), "X");
  EXPECT_EQ(editor_.TextMatrix(FeatureEditor::kSpareRow, 2), "Y");

  editor_.PointGrid1_Click(3);
  EXPECT_EQ(editor_.GridLabel1(), "1002 ");
  EXPECT_EQ(editor_.GridText1(), "TREE");
  EXPECT_EQ(editor_.ComText1(), "OAK");
  for (const char* text : {"TREE", "TREES", "TREES2"}) editor_.GridText1_Change(text);
  editor_.ComText1_Change("OAK OLD");
  // A click on the heading row leaves the current row as it was.
  editor_.PointGrid1_Click(FeatureEditor::kHeadingRow);
  EXPECT_EQ(editor_.Row(), 3);

  Done();
  EXPECT_EQ(ReadPf(), "1001 ,EP, \r\n1002 ,TREES2,OAK OLD\r\n");

  // A new visit keeps the chosen entry current, and the boxes show it: typing goes
  // into the row they show.
  Visit();
  EXPECT_EQ(editor_.Row(), 3);
  EXPECT_EQ(editor_.GridLabel1(), "1002 ");
  EXPECT_EQ(editor_.GridText1(), "TREES2");
  editor_.GridText1_Change("TREES2X");
  Done();
  EXPECT_EQ(ReadPf(), "1001 ,EP, \r\n1002 ,TREES2X,OAK OLD\r\n");
}

TEST_F(FeatureEditorFiles, TheBoxesAlwaysShowTheRowThatTypingChanges) {
  struct Case {
    const char* name;
    const char* first_file;
    int chosen;  // 0: no row chosen on the first visit
    const char* second_file;
    int row;  // current after the second visit
    FeatureRow boxes;
  };
  const Case cases[] = {
      // Before any choice the boxes show the blank spare row, not their start texts.
      {"no row chosen", "1001,EP,A\r\n", 0, "1001,EP,A\r\n", 1, {"POINT", "", ""}},
      {"same entry again",
       "1001,EP,A\r\n1006,EP*,B\r\n",
       3,
       "1001,EP,A\r\n1006,EP*,B\r\n",
       3,
       {"1006", "EP*", "B"}},
      // Found by its place in file order, whatever the file now holds there.
      {"file rewritten",
       "1001,EP,A\r\n1006,EP*,B\r\n",
       3,
       "1001,EP,A\r\n1007,CURB,C\r\n",
       3,
       {"1007", "CURB", "C"}},
      {"file shorter", "1001,EP,A\r\n1006,EP*,B\r\n", 3, "1001,EP,A\r\n", 1, {"POINT", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    editor_ = FeatureEditor{};
    WritePf(c.first_file);
    Visit();
    if (c.chosen) editor_.PointGrid1_Click(c.chosen);
    WritePf(c.second_file);
    Visit();
    EXPECT_EQ(editor_.Row(), c.row);
    EXPECT_EQ((FeatureRow{editor_.GridLabel1(), editor_.GridText1(), editor_.ComText1()}), c.boxes);
    editor_.GridText1_Change(editor_.GridText1() + "X");
    EXPECT_EQ(editor_.TextMatrix(c.row, 1), c.boxes[1] + "X");
  }
}

TEST_F(FeatureEditorFiles, ShiftAloneBlanksTheCurrentRowWhichIsSavedAsABlankEntry) {
  WritePf("1001,EP,OAK\r\n1002,TREE,ELM\r\n");
  Visit();
  editor_.PointGrid1_Click(2);
  struct Press {
    bool shift, ctrl, alt;
  };
  for (const Press p : {Press{false, false, false}, Press{true, true, false},
                        Press{true, false, true}, Press{false, true, false}}) {
    EXPECT_FALSE(editor_.PointGrid1_MouseDown(p.shift, p.ctrl, p.alt));
  }
  EXPECT_EQ(editor_.TextMatrix(2, 1), "EP");
  EXPECT_TRUE(editor_.PointGrid1_MouseDown(true, false, false));
  EXPECT_EQ(DataRows()[0], (FeatureRow{" ", " ", " "}));

  Done();
  EXPECT_EQ(ReadPf(), " , , \r\n1002,TREE,ELM\r\n");
  Visit();
  EXPECT_EQ(editor_.Rows(), 4);  // the blank entry keeps its place
}

TEST_F(FeatureEditorFiles, ADescriptionWithACommaComesBackWhole) {
  WritePf("1001,EP,OAK\r\n");
  Visit();
  editor_.PointGrid1_Click(2);
  editor_.GridText1_Change("EP,LT");
  Done();
  Visit();
  EXPECT_EQ(DataRows(), (std::vector<FeatureRow>{{"1001", "EP,LT", "OAK"}}));
}

TEST_F(FeatureEditorFiles, DoneWithNoRowsWritesAnEmptyFileThatIsKept) {
  MakeJob(stem_, "ctx-bytes\n");  // a point-name file without points
  Visit();
  EXPECT_EQ(editor_.Rows(), 2);
  Done();
  ASSERT_TRUE(fs::exists(PfPath()));
  EXPECT_EQ(fs::file_size(PfPath()), 0u);

  // Points arriving in the point-name file later do not replace the kept file.
  MakeJob(stem_, "point 1001 \"EP\"\n");
  Visit();
  EXPECT_EQ(editor_.Rows(), 2);
  EXPECT_EQ(fs::file_size(PfPath()), 0u);
}

// Entries whose file order matters: a setup, its backsight and a taped point, then a
// chain start with its members.
std::vector<FeatureRow> SurveyRows() {
  return {{"12", "CP Iron", " "},
          {"13", "cp iron", "found"},
          {"1401", "TAPE ep", " "},
          {"7", "+EOP chain", "EP here"},
          {"998", "ep", "near CP 12"}};
}

TEST(FeatureEditorSearchTest, FindNextWalksDescriptionsThenCommentsAndWrapsAround) {
  FeatureEditor editor;
  editor.Fill(SurveyRows());
  editor.GridText1_Change("EP in the spare row");  // never searched

  struct Step {
    int row, column;
    std::size_t offset;
  };
  // Case-insensitive "ep": rows 4 to 6, description before comment, then around.
  const std::vector<Step> steps = {{4, 1, 5}, {5, 2, 0}, {6, 1, 0}, {4, 1, 5}};
  for (const Step& step : steps) {
    const auto match = editor.FindNext("ep", false);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->row, step.row);
    EXPECT_EQ(match->column, step.column);
    EXPECT_EQ(match->offset, step.offset);
    EXPECT_EQ(editor.Row(), step.row);
    EXPECT_EQ(editor.GridLabel1(), editor.TextMatrix(step.row, 0));
  }
  // Case-sensitive "CP": the description of row 2, then the comment of row 6.
  editor.PointGrid1_Click(2);
  EXPECT_EQ(editor.FindNext("CP", true)->row, 2);
  EXPECT_EQ(editor.FindNext("CP", true)->row, 6);
  EXPECT_FALSE(editor.FindNext("1401", false));  // points are not searched
  EXPECT_FALSE(editor.FindNext("", false));
}

TEST(FeatureEditorSearchTest, ReplaceTakesTheFoundTextAndReplaceAllTakesEveryOne) {
  FeatureEditor editor;
  editor.Fill(SurveyRows());
  // The first Replace only finds; the next replaces that match and finds the next.
  auto match = editor.Replace("cp iron", "CP IRON", true);
  ASSERT_TRUE(match);
  EXPECT_EQ(match->row, 3);
  EXPECT_EQ(editor.TextMatrix(3, 1), "cp iron");
  match = editor.Replace("cp iron", "CP IRON", true);
  EXPECT_EQ(editor.TextMatrix(3, 1), "CP IRON");
  EXPECT_EQ(editor.GridText1(), "CP IRON");  // the boxes show the row's new text
  EXPECT_FALSE(match);                       // no other case-sensitive match is left

  // Replacing a text with a longer one containing it does not loop.
  EXPECT_EQ(editor.ReplaceAll("ep", "EP/EP", false), 3u);
  const std::vector<std::string> descriptions = {"CP Iron", "CP IRON", "TAPE EP/EP", "+EOP chain",
                                                 "EP/EP"};
  for (std::size_t i = 0; i < descriptions.size(); ++i) {
    EXPECT_EQ(editor.Entries()[i][1], descriptions[i]);
  }
  EXPECT_EQ(editor.Entries()[3][2], "EP/EP here");
  EXPECT_EQ(editor.ReplaceAll("zzz", "y", false), 0u);
  // An empty search text replaces nothing, not even after a replacement by nothing.
  editor.FindNext("chain", true);
  editor.Replace("chain", "", true);
  EXPECT_EQ(editor.Entries()[3][1], "+EOP ");
  EXPECT_FALSE(editor.Replace("", "x", true));
  EXPECT_EQ(editor.ReplaceAll("", "x", true), 0u);
  EXPECT_EQ(editor.Entries()[3][1], "+EOP ");
}

TEST(FeatureEditorSortTest, SortsTheViewAndKeepsTheFileOrder) {
  FeatureEditor editor;
  editor.Fill(SurveyRows());
  const std::vector<std::string> file_points = {"12", "13", "1401", "7", "998"};

  struct Case {
    int column;
    bool descending;
    std::vector<std::string> points;  // of the rows from row 2 on
  };
  const std::vector<Case> cases = {
      {0, false, {"7", "12", "13", "998", "1401"}},  // by number, not by text
      {0, true, {"1401", "998", "13", "12", "7"}},
      // "CP Iron" and "cp iron" are equal regardless of case and keep their file order.
      {1, false, {"7", "12", "13", "998", "1401"}},
      {1, true, {"1401", "998", "12", "13", "7"}},
      {2, false, {"12", "1401", "7", "13", "998"}},
  };
  for (const Case& c : cases) {
    editor.SortBy(c.column, c.descending);
    std::vector<std::string> points;
    for (int r = FeatureEditor::kFirstDataRow; r < editor.Rows(); ++r) {
      points.push_back(editor.TextMatrix(r, 0));
    }
    EXPECT_EQ(points, c.points) << "column " << c.column << (c.descending ? " down" : " up");
  }

  // The chosen row moves with its entry, and edits land on that entry.
  editor.SortBy(0, false);
  editor.PointGrid1_Click(2);  // point 7
  editor.SortBy(0, true);
  EXPECT_EQ(editor.Row(), 6);
  editor.GridText1_Change("+EOP");
  EXPECT_EQ(editor.Entries()[3][1], "+EOP");
  std::vector<std::string> points;
  for (const FeatureRow& entry : editor.Entries()) points.push_back(entry[0]);
  EXPECT_EQ(points, file_points);

  editor.ShowFileOrder();
  EXPECT_EQ(editor.TextMatrix(2, 0), "12");
  EXPECT_FALSE(editor.SortColumn());
}

TEST_F(FeatureEditorFiles, DoneWritesTheFileOrderWhateverTheViewShows) {
  WritePf("12,CP,SET\r\n13,CP,BS\r\n1401,TAPE EP, \r\n7,+EOP, \r\n998,EP,END\r\n");
  Visit();
  editor_.SortBy(FeatureEditor::kPointColumn, false);
  EXPECT_EQ(editor_.ReplaceAll("EP", "EOP", true), 2u);
  editor_.PointGrid1_Click(2);  // point 7 at the top of the sorted view
  editor_.ComText1_Change("chain start");
  Done();
  EXPECT_EQ(ReadPf(),
            "12,CP,SET\r\n13,CP,BS\r\n1401,TAPE EOP, \r\n7,+EOP,chain start\r\n998,EOP,END\r\n");

  // The sorted view survives the next visit; the file order stays underneath.
  Visit();
  EXPECT_EQ(editor_.TextMatrix(2, 0), "7");
  EXPECT_EQ(editor_.Entries()[0][0], "12");
}

}  // namespace
}  // namespace polnex
