/*
 * Keeps point-feature rows in file order and lays a sortable view over them. `order_` maps view
 * rows to entry indexes, while the current row and the last match are held as entry indexes, so
 * sorting never moves them to other data. Filling replaces the rows and a saved copy together;
 * typing, blanking and replacing change only the rows, and the two are compared to detect unsaved
 * work. Searches walk the view's order, while writing and replacing everything go through the
 * entries in file order. Steps that change the current row or its texts by search, click or refill
 * copy its cells into the label and boxes afterwards.
 */
#include "window/feature_editor.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <numeric>
#include <stdexcept>

#include "files/feature_file_io.h"
#include "files/file_io.h"
#include "formats/text_edit.h"

namespace polnex {

namespace {

// Only A to Z change, one byte for one byte, so a lowered text keeps its length and bytes outside
// ASCII stay as they are.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return LowerAscii(c); });
  return lower;
}

// Where `text` occurs in `cell` from `from` on; npos when it does not.
std::size_t FindIn(const std::string& cell, std::string_view text, std::size_t from,
                   bool case_sensitive) {
  if (from > cell.size()) return std::string::npos;
  if (case_sensitive) return cell.find(text, from);
  // Lowering keeps every byte's position, so an offset found in the lowered copy is valid in
  // `cell` itself.
  return LowerAscii(cell).find(LowerAscii(text), from);
}

bool SameText(std::string_view a, std::string_view b, bool case_sensitive) {
  if (case_sensitive) return a == b;
  return a.size() == b.size() && LowerAscii(a) == LowerAscii(b);
}

// The searched cells of a row, in their order.
constexpr std::array<int, 2> kSearchedColumns = {FeatureEditor::kDescriptionColumn,
                                                 FeatureEditor::kCommentColumn};

}  // namespace

std::array<std::string, 3> FeatureEditor::Headings() {
  std::array<std::string, 3> headings;
  std::size_t start = 0;
  for (std::size_t i = 0; i < headings.size(); ++i) {
    const std::size_t bar = kGridFormat.find('|', start);
    // The last heading has no bar after it: `npos` as the count takes the rest of the text.
    headings[i] =
        std::string(kGridFormat.substr(start, bar == std::string_view::npos ? bar : bar - start));
    start = bar == std::string_view::npos ? kGridFormat.size() : bar + 1;
  }
  return headings;
}

const std::string& FeatureEditor::TextMatrix(int row, int column) const {
  if (column < 0 || column >= kColumns || row < 0 || row >= Rows()) {
    throw std::out_of_range("feature grid cell outside the grid");
  }
  if (row == kHeadingRow) {
    // Static because the function returns a reference, which must outlive the call.
    static const std::array<std::string, 3> headings = Headings();
    return headings[static_cast<std::size_t>(column)];
  }
  if (row == kSpareRow) return spare_[static_cast<std::size_t>(column)];
  return entries_[EntryAt(row)][static_cast<std::size_t>(column)];
}

// The view position is searched for on each call, since only the entry index is stored; with
// `order_` 2, 0, 1 and entry 0 current, the result is row 3.
int FeatureEditor::Row() const {
  if (!current_) return kSpareRow;
  const auto it = std::find(order_.begin(), order_.end(), *current_);
  return kFirstDataRow + static_cast<int>(it - order_.begin());
}

// Does no range check: `row` must already be known to be a data row.
std::size_t FeatureEditor::EntryAt(int row) const {
  return order_[static_cast<std::size_t>(row - kFirstDataRow)];
}

FeatureRow& FeatureEditor::CurrentCells() { return current_ ? entries_[*current_] : spare_; }

void FeatureEditor::Load(const std::string& pf_path, const std::string& ctx_path,
                         const std::string& comment_delim, ProgressSink& progress,
                         std::vector<std::string>& warnings) {
  // The first `Fill` empties the grid, and no index fits an empty grid, so it resets `current_`;
  // the index is kept here for the second `Fill` to check against the new entries.
  const std::optional<std::size_t> current = current_;
  Fill({});
  shows_file_ = false;  // until the file is read whole
  ReadPts(pf_path, ctx_path, comment_delim, progress, warnings);
  current_ = current;
  // Asked only after `ReadPts`, which may have just built the file.
  const bool exists = FileExists(pf_path);
  Fill(ReadFeatureRows(pf_path));
  // Must follow `Fill`, which sets the flag to true even for rows that came from no file.
  shows_file_ = exists;
}

void FeatureEditor::Fill(std::vector<FeatureRow> entries) {
  entries_ = std::move(entries);
  saved_ = entries_;
  shows_file_ = true;
  spare_ = FeatureRow{};
  // Has to come before the boxes are filled, which index `entries_` with it. With 5 entries, index
  // 4 stays and index 5 falls back to the spare row.
  if (current_ && *current_ >= entries_.size()) current_.reset();
  last_match_.reset();
  ApplySort();
  ShowCurrentRowInBoxes();
}

void FeatureEditor::SetRow(int row) {
  if (row == kSpareRow) {
    current_.reset();
  } else if (row >= kFirstDataRow && row < Rows()) {
    current_ = EntryAt(row);
  }
}

void FeatureEditor::PointGrid1_Click(int row) {
  SetRow(row);
  ShowCurrentRowInBoxes();
}

void FeatureEditor::ShowCurrentRowInBoxes() {
  const FeatureRow& cells = CurrentCells();
  // Only an empty point gives "POINT"; a row blanked with Shift holds a single space, and the
  // label then shows that space.
  label_ = cells[kPointColumn].empty() ? std::string(kNoPointLabel) : cells[kPointColumn];
  description_box_ = cells[kDescriptionColumn];
  comment_box_ = cells[kCommentColumn];
}

void FeatureEditor::GridText1_Change(std::string text) {
  description_box_ = std::move(text);
  CurrentCells()[kDescriptionColumn] = description_box_;
}

void FeatureEditor::ComText1_Change(std::string text) {
  comment_box_ = std::move(text);
  CurrentCells()[kCommentColumn] = comment_box_;
}

bool FeatureEditor::PointGrid1_MouseDown(bool shift, bool ctrl, bool alt) {
  if (!shift || ctrl || alt) return false;
  CurrentCells().fill(" ");
  return true;
}

void FeatureEditor::Command1_Click(const std::string& file_stem) {
  WriteFeatureFile(file_stem + ".pf", entries_);
  // Reached only when the write did not throw, so after a failed save the edits still count as
  // unsaved.
  saved_ = entries_;
}

namespace {

bool Blank(const FeatureRow& row) {
  return std::all_of(row.begin(), row.end(), [](const std::string& cell) {
    // An empty cell counts as blank too, but one holding a tab does not.
    return cell.find_first_not_of(' ') == std::string::npos;
  });
}

}  // namespace

bool FeatureEditor::ErasesEveryEntry() const {
  return std::all_of(entries_.begin(), entries_.end(), Blank) &&
         !std::all_of(saved_.begin(), saved_.end(), Blank);
}

void FeatureEditor::Discard() {
  // Both lists have the same number of rows, because only `Fill` changes that number, so `order_`
  // and `current_` still fit. The view is not sorted again.
  entries_ = saved_;
  last_match_.reset();
  ShowCurrentRowInBoxes();
}

void FeatureEditor::SortBy(int column, bool descending) {
  if (column < 0 || column >= kColumns) throw std::out_of_range("feature grid column");
  sort_column_ = column;
  sort_descending_ = descending;
  ApplySort();
}

void FeatureEditor::ShowFileOrder() {
  sort_column_.reset();
  sort_descending_ = false;
  ApplySort();
}

void FeatureEditor::ApplySort() {
  order_.resize(entries_.size());
  // Restarting from file order, not from the previous view, is what lets the stable sort leave
  // equal keys in file order.
  std::iota(order_.begin(), order_.end(), std::size_t{0});
  last_match_.reset();
  if (!sort_column_) return;
  const auto column = static_cast<std::size_t>(*sort_column_);

  struct Key {
    bool numbered = false;
    std::int64_t number = 0;
    std::string text;
  };
  std::vector<Key> keys(entries_.size());
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const std::string_view trimmed = Trimmed(entries_[i][column]);
    Key& key = keys[i];
    key.text = LowerAscii(trimmed);
    if (column == kPointColumn && !trimmed.empty()) {
      const auto [end, error] =
          std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), key.number);
      // The whole text must be a number that fits: "12" is numbered, while "12A", "+5" or a number
      // too large for 64 bits sorts as text.
      key.numbered = error == std::errc() && end == trimmed.data() + trimmed.size();
    }
  }
  // Numbered points come before anything else; equal keys keep their file order.
  const auto less = [&keys](std::size_t a, std::size_t b) {
    const Key& ka = keys[a];
    const Key& kb = keys[b];
    if (ka.numbered != kb.numbered) return ka.numbered;
    if (ka.numbered && ka.number != kb.number) return ka.number < kb.number;
    // Also settles equal numbers written differently: "007" comes before "7".
    return ka.text < kb.text;
  };
  // Swapping the arguments, rather than reversing the result, keeps equal keys in file order here
  // too. Numbered points then come last.
  if (sort_descending_) {
    std::stable_sort(order_.begin(), order_.end(),
                     [&less](std::size_t a, std::size_t b) { return less(b, a); });
  } else {
    std::stable_sort(order_.begin(), order_.end(), less);
  }
}

std::optional<FeatureEditor::Match> FeatureEditor::FindNext(std::string_view text,
                                                            bool case_sensitive) {
  if (text.empty() || entries_.empty()) return std::nullopt;
  const std::size_t rows = order_.size();
  // Cells are numbered along the view, two to a row: with 3 rows there are 6, and cell 3 is the
  // comment of the second data row.
  const std::size_t cells = rows * kSearchedColumns.size();

  // The cell (in view order) and offset the search starts from.
  std::size_t start_cell = 0;
  std::size_t start_offset = 0;
  // The last match counts only while its entry is still current; once another row is chosen, the
  // search starts at that row's description.
  if (last_match_ && current_ == last_match_->entry) {
    const auto position = static_cast<std::size_t>(Row() - kFirstDataRow);
    const std::size_t column_index = last_match_->column == kDescriptionColumn ? 0 : 1;
    start_cell = position * kSearchedColumns.size() + column_index;
    // Matches never overlap: after "aa" at offset 0 of "aaa" the search goes on from offset 2.
    start_offset = last_match_->offset + last_match_->length;
  } else if (current_) {
    start_cell = static_cast<std::size_t>(Row() - kFirstDataRow) * kSearchedColumns.size();
  }

  // Every cell once, then the start cell again for what lies before the start offset.
  for (std::size_t step = 0; step <= cells; ++step) {
    const std::size_t cell = (start_cell + step) % cells;
    const std::size_t entry = order_[cell / kSearchedColumns.size()];
    const int column = kSearchedColumns[cell % kSearchedColumns.size()];
    const std::string& cell_text = entries_[entry][static_cast<std::size_t>(column)];
    const std::size_t from = step == 0 ? start_offset : 0;
    const std::size_t found = FindIn(cell_text, text, from, case_sensitive);
    if (found == std::string::npos) continue;
    // On the second visit to the start cell, anything from the start offset on was covered by the
    // first step. A lone match lies before that offset, so it is found again instead of reported
    // as missing.
    if (step == cells && found >= start_offset) break;

    current_ = entry;
    last_match_ = LastMatch{entry, column, found, text.size()};
    ShowCurrentRowInBoxes();
    return Match{Row(), column, found, text.size()};
  }
  last_match_.reset();
  return std::nullopt;
}

// `text` and `replacement` must not view a cell or a box of this grid, as both may be overwritten
// before the search that follows.
std::optional<FeatureEditor::Match> FeatureEditor::Replace(std::string_view text,
                                                           std::string_view replacement,
                                                           bool case_sensitive) {
  if (text.empty()) return std::nullopt;
  if (last_match_ && current_ == last_match_->entry && last_match_->length == text.size()) {
    std::string& cell = entries_[last_match_->entry][static_cast<std::size_t>(last_match_->column)];
    // Typing does not clear the last match, so the cell may have become shorter or different
    // since; the offset is checked first because `substr` throws beyond the end.
    if (last_match_->offset <= cell.size() &&
        SameText(std::string_view(cell).substr(last_match_->offset, text.size()), text,
                 case_sensitive)) {
      cell.replace(last_match_->offset, text.size(), replacement);
      ShowCurrentRowInBoxes();
      // Go on after the replacement, so it is never searched again on this pass.
      last_match_->length = replacement.size();
    }
  }
  return FindNext(text, case_sensitive);
}

std::size_t FeatureEditor::ReplaceAll(std::string_view text, std::string_view replacement,
                                      bool case_sensitive) {
  // Replacements shift the texts, so a remembered offset could point at the wrong place.
  last_match_.reset();
  if (text.empty()) return 0;
  std::size_t count = 0;
  bool current_changed = false;
  for (std::size_t entry = 0; entry < entries_.size(); ++entry) {
    for (const int column : kSearchedColumns) {
      std::string& cell = entries_[entry][static_cast<std::size_t>(column)];
      std::size_t found = FindIn(cell, text, 0, case_sensitive);
      while (found != std::string::npos) {
        cell.replace(found, text.size(), replacement);
        ++count;
        if (current_ == entry) current_changed = true;
        // Going on behind the inserted text lets "a" to "aa" come to an end. Text that forms
        // across the join is left: removing "ab" from "aabb" gives "ab" and counts 1.
        found = FindIn(cell, text, found + replacement.size(), case_sensitive);
      }
    }
  }
  // The boxes must show the new texts, or the next keystroke would write the old
  // text back over the replacement.
  if (current_changed) ShowCurrentRowInBoxes();
  return count;
}

}  // namespace polnex
