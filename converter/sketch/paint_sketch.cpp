/*
 * Paints one view of a sketch in layers and decides which labels find room. PaintSketch builds a
 * Picture for the call and runs its steps in a fixed order: frames, lines, chains, marks and
 * labels, with the title, north arrow and scale bar painted last. The steps share one LabelSpace
 * in view pixels: decorations, frame labels, symbols and finding numbers claim their cells before
 * the point labels ask for what is left. Moving a step therefore changes both what covers what and
 * which labels are dropped.
 */
#include "sketch/paint_sketch.h"

#include <algorithm>
#include <cmath>

#include "sketch/label_space.h"

namespace polnex {

namespace {

// A sideshot breaks out to the last return, which also gives a value outside the enum a symbol.
Symbol SymbolOf(MarkKind kind) {
  switch (kind) {
    case MarkKind::kSetup: return Symbol::kTriangle;
    case MarkKind::kSyntheticSetup: return Symbol::kHollowTriangle;
    case MarkKind::kTapedPoint: return Symbol::kSquare;
    case MarkKind::kSideshot: break;
  }
  return Symbol::kDot;
}

Ink InkOf(MarkKind kind) {
  switch (kind) {
    case MarkKind::kSetup:
    case MarkKind::kSyntheticSetup: return Ink::kSetup;
    case MarkKind::kTapedPoint: return Ink::kTaped;
    case MarkKind::kSideshot: break;
  }
  return Ink::kSideshot;
}

double SymbolSize(MarkKind kind, const SketchStyle& style) {
  switch (kind) {
    case MarkKind::kSetup:
    case MarkKind::kSyntheticSetup: return style.setup_size;
    case MarkKind::kTapedPoint: return style.square_size;
    case MarkKind::kSideshot: break;
  }
  return style.dot_size;
}

// The size is the full side of the square: 11 around x = 100 gives 94.5 to 105.5.
LabelBox BoxAround(ScreenPoint at, double size) {
  const double half = size / 2;
  return {at.x - half, at.y - half, at.x + half, at.y + half};
}

// The places a label of this width may take beside its point, the best first: to the
// right, to the left, above and below on either side.
std::vector<LabelBox> LabelPlaces(ScreenPoint at, double symbol, double width, double height) {
  // A cell's width from the symbol, so that the label never shares a cell with it.
  const double gap = symbol / 2 + LabelSpace::kCell + 0.5;
  // For a dot of 4 at (100, 100) the gap is 2 + 3 + 0.5 = 5.5, so a label 11 high on the right
  // starts at x = 105.5 and spans y 94.5 to 105.5. The four places above and below start only half
  // a gap sideways, because there the full gap in y already keeps them off the symbol.
  const double mid = at.y - height / 2;
  return {
      {at.x + gap, mid, at.x + gap + width, mid + height},
      {at.x - gap - width, mid, at.x - gap, mid + height},
      {at.x + gap / 2, at.y - gap - height, at.x + gap / 2 + width, at.y - gap},
      {at.x + gap / 2, at.y + gap, at.x + gap / 2 + width, at.y + gap + height},
      {at.x - gap / 2 - width, at.y - gap - height, at.x - gap / 2, at.y - gap},
      {at.x - gap / 2 - width, at.y + gap, at.x - gap / 2, at.y + gap + height},
  };
}

// A text's baseline sits this far above its box's bottom (the descenders' room).
ScreenPoint Baseline(const LabelBox& box, const SketchStyle& style) {
  return {box.left, box.bottom - style.font_px * 0.22};
}

// An estimate from the average character width: 3 characters at 6.5 take 19.5 pixels. It counts
// bytes, which equals characters because the sketch's texts are single-byte.
double TextWidth(std::string_view text, const SketchStyle& style) {
  return static_cast<double>(text.size()) * style.char_width;
}

// The numbers 3 and 7 give "(3,7)". An empty list would give "()", so the callers pass only marks
// that have findings.
std::string FindingLabel(const std::vector<int>& numbers) {
  std::string label = "(";
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (i > 0) label += ',';
    label += std::to_string(numbers[i]);
  }
  return label + ")";
}

// Compares the segment's bounding box with the view. A slanted segment that passes just outside a
// corner may be let through, which costs one needless line; one that crosses the view is never
// refused.
bool SegmentMayShow(ScreenPoint a, ScreenPoint b, const Viewport& view) {
  return std::max(a.x, b.x) >= 0 && std::min(a.x, b.x) <= view.Width() && std::max(a.y, b.y) >= 0 &&
         std::min(a.y, b.y) <= view.Height();
}

// Lives for one PaintSketch call and keeps references to the caller's sketch, view, options and
// painter, so it must not outlive them. Its methods depend on the cells earlier ones took in
// space_.
class Picture {
 public:
  Picture(const Sketch& sketch, const Viewport& view, const PaintOptions& options,
          SketchPainter& painter)
      : sketch_(sketch),
        view_(view),
        style_(options.style),
        options_(options),
        painter_(painter),
        space_(view.Width(), view.Height()) {
    // The plane's part that shows, and a symbol's width around it.
    visible_ = view.Visible();
    // Pixels divided by pixels per unit give plane units: a ring of 15 at scale 2 needs 7.5 units.
    // Without this margin a symbol would vanish as soon as its centre left the view, though part
    // of it still showed.
    const double slack = style_.ring_size / view.Scale();
    // Adding the lower corner moves only the minimums, so the next line still reads the unwidened
    // maximums.
    visible_.Add(visible_.min_x - slack, visible_.min_y - slack);
    visible_.Add(visible_.max_x + slack, visible_.max_y + slack);
    // The indices stay in the order of the marks, which later decides which of two equal labels
    // gets its room first.
    for (std::size_t i = 0; i < sketch_.marks.size(); ++i) {
      if (visible_.Contains(sketch_.marks[i].x, sketch_.marks[i].y)) shown_.push_back(i);
    }
  }

  ScreenPoint At(std::size_t mark) const {
    return view_.ToScreen(sketch_.marks[mark].x, sketch_.marks[mark].y);
  }

  void Frames() {
    // A single frame has nothing to be told apart from, so it gets neither outline nor label.
    if (sketch_.frames.size() < 2) return;
    const double pad = style_.setup_size;
    for (const SketchFrame& frame : sketch_.frames) {
      // A frame without marks still has zero bounds, which would draw an outline around the
      // plane's origin.
      if (frame.bounds.empty) continue;
      // Screen y grows downward while north is up, so the top left corner pairs the smallest x
      // with the largest y.
      const ScreenPoint top_left = view_.ToScreen(frame.bounds.min_x, frame.bounds.max_y);
      const ScreenPoint bottom_right = view_.ToScreen(frame.bounds.max_x, frame.bounds.min_y);
      const LabelBox box{top_left.x - pad, top_left.y - pad, bottom_right.x + pad,
                         bottom_right.y + pad};
      if (box.right < 0 || box.left > view_.Width() || box.bottom < 0 || box.top > view_.Height())
        continue;
      painter_.Polyline({{box.left, box.top},
                         {box.right, box.top},
                         {box.right, box.bottom},
                         {box.left, box.bottom}},
                        true, {Ink::kFrame, 1, true}, nullptr);
      // Above the outline, else under it, else inside its top: where the title, the
      // north arrow or another frame's label leave it room.
      const double width = TextWidth(frame.label, style_), height = style_.font_px;
      const std::vector<LabelBox> places = {
          {box.left, box.top - height - 3, box.left + width, box.top - 3},
          {box.left, box.bottom + 3, box.left + width, box.bottom + height + 3},
          {box.left + 3, box.top + 3, box.left + width + 3, box.top + height + 3},
      };
      // With no free place the label goes to the first one anyway: a frame's label is never
      // dropped.
      const LabelBox& label = places[space_.Place(places).value_or(0)];
      // Place has already taken the cells of a free place; this call matters for the fallback,
      // whose cells would otherwise not be fully claimed.
      space_.Take(label);
      painter_.Text(frame.label, Baseline(label, style_), TextRole::kFrameLabel, TextAnchor::kStart,
                    Ink::kFrame);
    }
  }

  void Lines(PaintCount& count) {
    // The rays first, under everything; then the tapes and the legs.
    for (LineKind kind : {LineKind::kRay, LineKind::kTape, LineKind::kTraverseLeg}) {
      // The limit counts the points in view, not the rays: 5000 points still get their rays, 5001
      // do not. Tapes and legs are drawn either way.
      if (kind == LineKind::kRay && (!options_.rays || shown_.size() > kMostRays)) continue;
      const Stroke stroke = kind == LineKind::kRay    ? Stroke{Ink::kRay, 0.6, false}
                            : kind == LineKind::kTape ? Stroke{Ink::kTape, 1, true}
                                                      : Stroke{Ink::kLeg, 1.6, false};
      for (const SketchLine& line : sketch_.lines) {
        if (line.kind != kind) continue;
        const ScreenPoint from = At(line.from), to = At(line.to);
        if (!SegmentMayShow(from, to, view_)) continue;
        painter_.Line(from, to, stroke);
        ++count.lines;
      }
    }
  }

  void Chains(PaintCount& count) {
    std::vector<ScreenPoint> points;
    for (const SketchChain& chain : sketch_.chains) {
      // Both bounds are in plane units. A chain of fewer than two observed points has no line to
      // draw.
      if (chain.marks.size() < 2 || !chain.bounds.Intersects(visible_)) continue;
      points.clear();
      // Points outside the view are passed on too; leaving them out would join the visible ones by
      // segments the chain does not have.
      for (std::size_t mark : chain.marks) points.push_back(At(mark));
      painter_.Polyline(points, chain.closed, {Ink::kChain, 1.4, chain.dashed}, &chain);
      ++count.chains;
    }
  }

  // Every point that shows, and the room its symbol takes.
  void Marks(const SketchHighlight& highlight, PaintCount& count) {
    for (std::size_t i : shown_) {
      const SketchMark& mark = sketch_.marks[i];
      const ScreenPoint at = At(i);
      const double size = SymbolSize(mark.kind, style_);
      painter_.Symbol(SymbolOf(mark.kind), at, size, InkOf(mark.kind), &mark);
      // Taken without asking whether the cells are free: points may overlap each other, but labels
      // must keep off them.
      space_.Take(BoxAround(at, size));
      ++count.marks;
    }
    // A second pass, so that a ring lies over the symbols of neighbouring points and not under
    // those drawn later.
    for (std::size_t i : shown_) {
      if (sketch_.marks[i].findings.empty()) continue;
      painter_.Symbol(Symbol::kRing, At(i), style_.ring_size, Ink::kFinding, &sketch_.marks[i]);
      space_.Take(BoxAround(At(i), style_.ring_size));
    }
    // Highlight rings are painted last and take no cells, so choosing a point does not take label
    // room away through its ring. The chosen point's ring comes after those of the finding.
    for (std::size_t i : highlight.marks) Highlight(i);
    if (highlight.chosen) Highlight(*highlight.chosen);
  }

  void Labels(const SketchHighlight& highlight, PaintCount& count) {
    // The chosen points first, then the mistakes' numbers, the setups and the rest.
    std::vector<std::size_t> order;
    order.reserve(shown_.size());
    // The same mark may enter the order several times, here and again from shown_; the done flags
    // below let only its first entry count.
    if (highlight.chosen) order.push_back(*highlight.chosen);
    for (std::size_t i : highlight.marks) order.push_back(i);
    // The finding numbers are painted while the order is still being built, so they claim their
    // room before even the chosen point's label.
    for (std::size_t i : shown_)
      if (!sketch_.marks[i].findings.empty()) FindingNumber(i);
    for (std::size_t i : shown_)
      if (sketch_.marks[i].kind == MarkKind::kSetup) order.push_back(i);
    for (std::size_t i : shown_)
      if (sketch_.marks[i].kind != MarkKind::kSetup) order.push_back(i);

    std::vector<bool> done(sketch_.marks.size(), false);
    for (std::size_t i : order) {
      // The highlight's indices come from the caller and may lie past the end, so the range is
      // tested before done is read.
      if (i >= sketch_.marks.size() || done[i]) continue;
      done[i] = true;
      const SketchMark& mark = sketch_.marks[i];
      // A highlighted point outside the view is skipped here and does not count as a dropped
      // label.
      if (!visible_.Contains(mark.x, mark.y)) continue;
      const std::string text = MarkLabel(mark);
      // A point with findings wears the larger ring, and its label must clear that instead of the
      // symbol.
      const double symbol =
          mark.findings.empty() ? SymbolSize(mark.kind, style_) : style_.ring_size;
      const std::vector<LabelBox> places =
          LabelPlaces(At(i), symbol, TextWidth(text, style_), style_.font_px);
      // Place also takes the cells it returns, so no separate Take follows.
      const auto place = space_.Place(places);
      if (!place) {
        ++count.labels_dropped;
        continue;
      }
      painter_.Text(text, Baseline(places[*place], style_), TextRole::kLabel, TextAnchor::kStart,
                    Ink::kLabel);
      count.label_boxes.push_back(places[*place]);
      ++count.labels;
    }
  }

  // The room of the title, north arrow and scale bar is taken before any label is
  // placed (`paint` false); they are painted last, over the drawing.
  void Decorations(bool paint) {
    // Both calls compute the same boxes, so the room claimed by the first matches what the second
    // paints. Claiming again in the second changes nothing, as the labels are placed by then.
    const double font = style_.font_px;
    // The title, top left.
    const std::string title = TitleText(sketch_.title);
    if (paint) {
      painter_.Text(title, {8, 8 + font}, TextRole::kTitle, TextAnchor::kStart, Ink::kDecoration);
    }
    // A title of 20 characters at 6.5 reserves 16 + 130 * 1.2 = 172 pixels across, and at font
    // size 11 the box is 14 + 14.3 = 28.3 high.
    space_.Take({0, 0, 16 + TextWidth(title, style_) * 1.2, 14 + font * 1.3});

    // The north arrow, bottom right, out of the way of the frames' labels above the
    // drawing: the plane's north is always up the view.
    const double x = view_.Width() - 24, bottom = view_.Height() - 10, top = bottom - 36;
    if (paint) {
      painter_.Line({x, bottom}, {x, top}, {Ink::kDecoration, 1.5, false});
      painter_.Polyline({{x - 5, top + 10}, {x, top}, {x + 5, top + 10}}, false,
                        {Ink::kDecoration, 1.5, false}, nullptr);
      painter_.Text("N", {x, top - 3}, TextRole::kDecoration, TextAnchor::kMiddle,
                    Ink::kDecoration);
    }
    space_.Take({x - 12, top - font - 6, view_.Width(), view_.Height()});

    // The scale bar, bottom left, in the job's unit.
    const double length = ScaleBarLength(view_.Scale(), 150);
    const double pixels = length * view_.Scale();
    const double left = 12, y = view_.Height() - 12;
    const std::string text = NumberText(length) + " " + UnitAbbreviation(sketch_.title.unit);
    if (paint) {
      painter_.Polyline({{left, y - 5}, {left, y}, {left + pixels, y}, {left + pixels, y - 5}},
                        false, {Ink::kDecoration, 1.5, false}, nullptr);
      painter_.Text(text, {left + pixels / 2, y - 5}, TextRole::kDecoration, TextAnchor::kMiddle,
                    Ink::kDecoration);
    }
    // The text may be wider than a short bar, so the larger of the two sets the room.
    space_.Take(
        {0, y - 8 - font, left + std::max(pixels, TextWidth(text, style_)) + 8, view_.Height()});
  }

  // Rounding from 1 up hides a tiny error of the power of ten. Below 1 the six decimals are
  // trimmed: 0.5 becomes "0.500000", then "0.5".
  static std::string NumberText(double length) {
    if (length >= 1) return std::to_string(static_cast<long long>(std::llround(length)));
    std::string text = std::to_string(length);
    while (!text.empty() && text.back() == '0') text.pop_back();
    return text;
  }

 private:
  // Ignores an index past the end. The ring is 6 wider than a finding's, so on a point with both,
  // each stays visible.
  void Highlight(std::size_t i) {
    if (i >= sketch_.marks.size()) return;
    const SketchMark& mark = sketch_.marks[i];
    if (!visible_.Contains(mark.x, mark.y)) return;
    painter_.Symbol(Symbol::kRing, At(i), style_.ring_size + 6, Ink::kHighlight, &mark);
  }

  void FindingNumber(std::size_t i) {
    const SketchMark& mark = sketch_.marks[i];
    const std::string text = FindingLabel(mark.findings);
    const ScreenPoint at = At(i);
    const double width = TextWidth(text, style_);
    // Half a ring of 15 plus a cell is 10.5, so for a point at (100, 100) the first place starts
    // at x = 110.5 and ends at y = 89.5.
    const double ring = style_.ring_size / 2 + LabelSpace::kCell;
    const std::vector<LabelBox> places = {
        {at.x + ring, at.y - ring - style_.font_px, at.x + ring + width, at.y - ring},
        {at.x - ring - width, at.y - ring - style_.font_px, at.x - ring, at.y - ring},
        {at.x + ring, at.y + ring, at.x + ring + width, at.y + ring + style_.font_px},
        {at.x - ring - width, at.y + ring, at.x - ring, at.y + ring + style_.font_px},
    };
    // A mistake's number always shows: where there is no free place, at the first.
    const std::size_t place = space_.Place(places).value_or(0);
    space_.Take(places[place]);
    painter_.Text(text, Baseline(places[place], style_), TextRole::kFindingLabel,
                  TextAnchor::kStart, Ink::kFinding);
  }

  const Sketch& sketch_;
  const Viewport& view_;
  const SketchStyle& style_;
  const PaintOptions& options_;
  SketchPainter& painter_;
  LabelSpace space_;
  // In plane units and widened by the margin, unlike space_, which works in view pixels.
  Bounds visible_;
  std::vector<std::size_t> shown_;
};

}  // namespace

// With 150 pixels at scale 2 at most 75 units fit; the power is 10, 5 * 10 = 50 fits, and 50 is
// returned. The steps run from large to small, so the first that fits is the longest.
double ScaleBarLength(double scale, double pixels) {
  const double most = pixels / std::max(scale, Viewport::kMinScale);
  double power = std::pow(10.0, std::floor(std::log10(most)));
  for (double step : {5.0, 2.0, 1.0}) {
    if (step * power <= most) return step * power;
  }
  // Reached when rounding in log10 and pow leaves the power slightly above the limit.
  return power;
}

// A unit other than these two is returned unchanged.
std::string UnitAbbreviation(const std::string& unit) {
  if (unit == "FEET") return "ft";
  if (unit == "METERS") return "m";
  return unit;
}

// Empty parts are skipped together with their separator, so a title without a job name starts with
// the unit.
std::string TitleText(const SketchTitle& title) {
  std::string text = title.job;
  for (const std::string* part : {&title.unit, &title.date}) {
    if (part->empty()) continue;
    if (!text.empty()) text += "  -  ";
    text += *part;
  }
  return text;
}

PaintCount PaintSketch(const Sketch& sketch, const Viewport& view, const SketchHighlight& highlight,
                       const PaintOptions& options, SketchPainter& painter) {
  PaintCount count;
  Picture picture(sketch, view, options, painter);
  // The title, arrow and scale bar claim their room before any label.
  if (options.decorations) picture.Decorations(false);
  picture.Frames();
  picture.Lines(count);
  picture.Chains(count);
  // Must come before Labels: the symbols' cells are what keeps labels off the points.
  picture.Marks(highlight, count);
  picture.Labels(highlight, count);
  if (options.decorations) picture.Decorations(true);
  return count;
}

}  // namespace polnex
