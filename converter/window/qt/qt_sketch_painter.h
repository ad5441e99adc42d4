#pragma once
// The sketch's picture painted with a QPainter: on the "Job Check" page, and in the
// benchmark that sets it beside plain dots.

#include <QFont>
#include <QPainter>

#include "sketch/paint_sketch.h"
#include "sketch/sketch_painter.h"

namespace polnex::shell {

class QtSketchPainter final : public SketchPainter {
 public:
  // Paints with `painter`, its texts in `font`.
  QtSketchPainter(QPainter& painter, const QFont& font);

  // The label sizes PaintSketch places by, measured in `font`.
  static SketchStyle StyleFor(const QFont& font);

  void Line(ScreenPoint from, ScreenPoint to, const Stroke& stroke) override;
  void Polyline(const std::vector<ScreenPoint>& points, bool closed, const Stroke& stroke,
                const SketchChain* chain) override;
  void Symbol(polnex::Symbol symbol, ScreenPoint at, double size, Ink ink,
              const SketchMark* mark) override;
  void Text(std::string_view text, ScreenPoint at, TextRole role, TextAnchor anchor,
            Ink ink) override;

 private:
  void UsePen(const Stroke& stroke);

  QPainter& painter_;
  QFont font_, bold_;
};

}  // namespace polnex::shell
