#pragma once
// The room left on a view for labels: a grid of small cells over the view, each taken
// by a point's symbol or a placed label. A label goes where all its cells are free,
// so labels never sit on one another nor on a point; one that finds no free place is
// left out. On a dense job that is what makes labels give way before the points: every
// point is drawn first and takes its cells, and only the room between them is left.

#include <optional>
#include <vector>

namespace polnex {

struct LabelBox {
  double left = 0, top = 0, right = 0, bottom = 0;
};

class LabelSpace {
 public:
  static constexpr double kCell = 3;  // pixels

  LabelSpace(double width, double height);

  // Every cell of the box is free and inside the view.
  bool Free(const LabelBox& box) const;
  // Marks the cells of the box taken (the part inside the view).
  void Take(const LabelBox& box);
  // The first of the candidates that is free, taken; nothing when none is.
  std::optional<std::size_t> Place(const std::vector<LabelBox>& candidates);

 private:
  int columns_ = 0, rows_ = 0;
  std::vector<bool> taken_;
};

inline bool Overlap(const LabelBox& a, const LabelBox& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace polnex
