/*
 * Keeps labels from overlapping by marking the cells of a coarse grid as taken. Place tries
 * candidate boxes in order, asks Free about each and marks the first that fits with Take. The
 * flags lie row by row in taken_, and nothing here clears one, so labels placed earlier keep their
 * room.
 */
#include "sketch/label_space.h"

#include <algorithm>
#include <cmath>

namespace polnex {

namespace {

// Both ends are included, so a box within one cell has equal first and last values.
struct CellRange {
  int first_column, last_column, first_row, last_row;
};

// The cells a box touches; a cell shared by two boxes that only touch belongs to both,
// which leaves a hair of room between neighbouring labels.
CellRange CellsOf(const LabelBox& box) {
  // Rounding down matters left of or above the area: a plain cast would turn -0.5 into cell 0,
  // while floor gives -1, which Free refuses.
  return {static_cast<int>(std::floor(box.left / LabelSpace::kCell)),
          static_cast<int>(std::floor(box.right / LabelSpace::kCell)),
          static_cast<int>(std::floor(box.top / LabelSpace::kCell)),
          static_cast<int>(std::floor(box.bottom / LabelSpace::kCell))};
}

}  // namespace

// Sizes round up so that a partial cell at the edge counts, and an empty area still gets one cell.
LabelSpace::LabelSpace(double width, double height)
    : columns_(std::max(1, static_cast<int>(std::ceil(width / kCell)))),
      rows_(std::max(1, static_cast<int>(std::ceil(height / kCell)))),
      taken_(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), false) {}

// A box that reaches outside the grid is not free. With 10 columns, a right edge exactly at 10
// cells falls in column 10 and is refused.
bool LabelSpace::Free(const LabelBox& box) const {
  const CellRange cells = CellsOf(box);
  if (cells.first_column < 0 || cells.first_row < 0 || cells.last_column >= columns_ ||
      cells.last_row >= rows_)
    return false;
  for (int row = cells.first_row; row <= cells.last_row; ++row) {
    const std::size_t start = static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_);
    for (int column = cells.first_column; column <= cells.last_column; ++column) {
      if (taken_[start + static_cast<std::size_t>(column)]) return false;
    }
  }
  return true;
}

// Unlike Free, this clips the box to the grid and does not look at flags already set, so a box
// partly outside can be marked; one wholly outside marks nothing.
void LabelSpace::Take(const LabelBox& box) {
  const CellRange cells = CellsOf(box);
  const int first_column = std::max(0, cells.first_column);
  const int last_column = std::min(columns_ - 1, cells.last_column);
  const int first_row = std::max(0, cells.first_row);
  const int last_row = std::min(rows_ - 1, cells.last_row);
  for (int row = first_row; row <= last_row; ++row) {
    const std::size_t start = static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_);
    for (int column = first_column; column <= last_column; ++column)
      taken_[start + static_cast<std::size_t>(column)] = true;
  }
}

// The order of the candidates is their preference. If none fits, or the list is empty, the grid
// stays as it was.
std::optional<std::size_t> LabelSpace::Place(const std::vector<LabelBox>& candidates) {
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (Free(candidates[i])) {
      Take(candidates[i]);
      return i;
    }
  }
  return std::nullopt;
}

}  // namespace polnex
