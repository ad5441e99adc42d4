#pragma once
// The feature grid of the "Edit Features" page, without any toolkit: the user reviews
// the job's point features (point, description, comment), corrects descriptions and
// comments, blanks whole rows, and saves the grid back to the point-feature file with
// "Done". The window shows this model and forwards its events to it.
//
// Grid rows: row 0 is the heading row, row 1 a spare row that is never filled from the
// file and never saved (typing before any row has been chosen lands there), and the
// file's entries follow from row 2. Cells hold their text exactly as read or typed,
// spaces included.
//
// The view may be sorted by a column, but the entries keep their file order, and
// "Done" writes them in that order: the taped pass takes the two entries before a
// taped point as its setup and backsight, and a chain collects the entries after its
// start.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/progress.h"
#include "formats/feature_file.h"

namespace polnex {

class FeatureEditor {
 public:
  static constexpr int kPointColumn = 0;
  static constexpr int kDescriptionColumn = 1;
  static constexpr int kCommentColumn = 2;
  static constexpr int kColumns = 3;
  static constexpr int kHeadingRow = 0;
  static constexpr int kSpareRow = 1;
  static constexpr int kFirstDataRow = 2;
  // The point label while the current row has no point (the spare row).
  static constexpr std::string_view kNoPointLabel = "POINT";

  // The grid's heading texts, separated by "|"; each column is as wide as its heading.
  static constexpr std::string_view kGridFormat =
      "    Point         |Description|           Comment                    ";
  // The three headings, spaces kept: "    Point         ", "Description", "           Comment" + 20
  // blanks.
  static std::array<std::string, 3> Headings();

  // --- the grid ---------------------------------------------------------------
  int Rows() const { return kFirstDataRow + static_cast<int>(entries_.size()); }
  // Row 0 gives the headings. Throws std::out_of_range outside the grid.
  const std::string& TextMatrix(int row, int column) const;
  // The current row: the row last chosen, the spare row until one is chosen.
  int Row() const;

  // --- the edit boxes and the point label -------------------------------------
  // They show the current row: its point ("POINT" while the row has none, as the
  // spare row), description and comment.
  const std::string& GridLabel1() const { return label_; }
  const std::string& GridText1() const { return description_box_; }
  const std::string& ComText1() const { return comment_box_; }

  // --- filling the grid -------------------------------------------------------
  // Each visit of the page rebuilds the grid: the data rows go, the spare row is
  // blanked, the point-feature file is built when it does not exist yet (ReadPts),
  // and every entry of the file becomes a row. The entry that was current stays
  // current, found again by its place in file order (the spare row when the file now
  // has fewer entries), and the label and boxes show it: a keystroke always changes
  // the row they show. Throws FileError; the grid is then empty.
  void Load(const std::string& pf_path, const std::string& ctx_path,
            const std::string& comment_delim, ProgressSink& progress,
            std::vector<std::string>& warnings);
  // The same with entries already read, in file order.
  void Fill(std::vector<FeatureRow> entries);

  // --- the page's events ------------------------------------------------------
  // Makes a spare or data row current, as a press on it does; the heading row and
  // rows outside the grid leave the current row as it is.
  void SetRow(int row);
  // A click on `row`: a spare or data row becomes current (the heading row does not),
  // then the current row's cells go into the label and the two boxes.
  void PointGrid1_Click(int row);
  // Every keystroke: the box's whole text into the current row's description or
  // comment cell. The point cannot be edited.
  void GridText1_Change(std::string text);
  void ComText1_Change(std::string text);
  // A mouse press with exactly Shift held blanks the current row: each of its three
  // cells becomes a single space. The row stays and is saved as a blank entry.
  // Returns true when it blanked the row.
  bool PointGrid1_MouseDown(bool shift, bool ctrl, bool alt);
  // "Done": writes every data row, in file order, to FileStem + ".pf", completely or
  // not at all. Throws FileError; the file then keeps its earlier content. Once
  // written, the rows are the saved state that Modified() compares with.
  void Command1_Click(const std::string& file_stem);

  // --- unsaved work -----------------------------------------------------------
  // The grid was filled from a point-feature file that exists. A grid without one (no
  // point-name file to build it from yet) has nothing to save: "Done" on it must not
  // write an empty file that the next conversion would take for the job's features.
  bool ShowsFile() const { return shows_file_; }
  // A row differs from the file as it was read or last saved.
  bool Modified() const { return entries_ != saved_; }
  // Every row is blank now, while the file as read held a point feature: saving would
  // leave a file with no entry, which the user must confirm.
  bool ErasesEveryEntry() const;
  // Drops the unsaved edits: the rows are the file's again.
  void Discard();

  // The data rows in file order, as "Done" writes them.
  const std::vector<FeatureRow>& Entries() const { return entries_; }

  // --- sorting the view -------------------------------------------------------
  // Orders the data rows by one column: points by their number, descriptions and
  // comments by their text without surrounding blanks and regardless of case; equal
  // keys keep their file order. The current row stays with its entry. Edits do not
  // re-sort (rows would move under the user's hands); the order is applied again
  // when the page is entered again.
  void SortBy(int column, bool descending);
  // Back to the file's order.
  void ShowFileOrder();
  // The column the view is sorted by, or nullopt for the file's order.
  std::optional<int> SortColumn() const { return sort_column_; }
  bool SortDescending() const { return sort_descending_; }

  // --- search and replace over descriptions and comments ----------------------
  struct Match {
    int row = 0;     // grid row (in the view's order)
    int column = 0;  // kDescriptionColumn or kCommentColumn
    std::size_t offset = 0;
    std::size_t length = 0;
  };
  // The next occurrence of `text` after the last match, or from the current row when
  // there is none: row by row in the view's order, description before comment,
  // wrapping around after the last row. Its row becomes current and fills the label
  // and the boxes. The spare row is not searched. An empty `text` finds nothing.
  std::optional<Match> FindNext(std::string_view text, bool case_sensitive);
  // Replaces the last match when it is still there and still current, then finds the
  // next occurrence; without such a match it only finds. Returns the next match.
  std::optional<Match> Replace(std::string_view text, std::string_view replacement,
                               bool case_sensitive);
  // Replaces every occurrence in every data row; returns how many. The boxes show the
  // current row's new texts.
  std::size_t ReplaceAll(std::string_view text, std::string_view replacement, bool case_sensitive);

 private:
  FeatureRow& CurrentCells();
  std::size_t EntryAt(int row) const;  // entry index of a data row
  void ApplySort();
  void ShowCurrentRowInBoxes();

  std::vector<FeatureRow> entries_;  // file order
  std::vector<FeatureRow> saved_;    // the rows as read or last saved
  bool shows_file_ = false;
  std::vector<std::size_t> order_;  // view position -> entry index
  FeatureRow spare_{};
  std::optional<std::size_t> current_;  // entry index; nullopt: the spare row
  std::optional<int> sort_column_;
  bool sort_descending_ = false;

  struct LastMatch {
    std::size_t entry = 0;
    int column = 0;
    std::size_t offset = 0;
    std::size_t length = 0;
  };
  std::optional<LastMatch> last_match_;

  std::string label_ = std::string(kNoPointLabel);
  std::string description_box_ = "Description";
  std::string comment_box_ = "Comment";
};

}  // namespace polnex
