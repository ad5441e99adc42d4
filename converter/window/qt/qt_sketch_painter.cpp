/*
 * Draws a sketch through a QPainter: lines, polylines, marker symbols and labels, with colours
 * taken from the ink table. The painter belongs to the caller and must outlive this object. Pen,
 * brush and font stay set on it between calls, so a drawing method sets those it relies on first
 * and the calls may come in any order.
 */
#include "window/qt/qt_sketch_painter.h"

#include <QFontMetricsF>
#include <QPolygonF>

#include "window/qt/qt_text.h"

namespace polnex::shell {

namespace {

QColor ColourOf(Ink ink) {
  const Rgb rgb = InkColour(ink);
  return QColor(rgb.red, rgb.green, rgb.blue);
}

QPointF At(ScreenPoint p) { return {p.x, p.y}; }

}  // namespace

QtSketchPainter::QtSketchPainter(QPainter& painter, const QFont& font)
    : painter_(painter), font_(font), bold_(font) {
  bold_.setBold(true);
  painter_.setRenderHint(QPainter::Antialiasing, true);
}

SketchStyle QtSketchPainter::StyleFor(const QFont& font) {
  const QFontMetricsF metrics(font);
  SketchStyle style;
  style.font_px = metrics.height();
  // Widens the average by a tenth: 7 px counts as 7.7.
  style.char_width = metrics.averageCharWidth() * 1.1;
  return style;
}

void QtSketchPainter::UsePen(const Stroke& stroke) {
  QPen pen(ColourOf(stroke.ink), stroke.width);
  // Qt counts dashes in pen widths, so the division keeps them at 6 px on and 4 px off: width 2
  // gives {3, 2}. The width must not be zero here.
  if (stroke.dashed) pen.setDashPattern({6 / stroke.width, 4 / stroke.width});
  painter_.setPen(pen);
  // Clears the fill a symbol may have left, or drawPolygon would fill a closed outline.
  painter_.setBrush(Qt::NoBrush);
}

void QtSketchPainter::Line(ScreenPoint from, ScreenPoint to, const Stroke& stroke) {
  UsePen(stroke);
  painter_.drawLine(At(from), At(to));
}

void QtSketchPainter::Polyline(const std::vector<ScreenPoint>& points, bool closed,
                               const Stroke& stroke, const SketchChain*) {
  UsePen(stroke);
  QPolygonF polygon;
  polygon.reserve(static_cast<qsizetype>(points.size()));
  for (const ScreenPoint& p : points) polygon << At(p);
  if (closed) {
    painter_.drawPolygon(polygon);
  } else {
    painter_.drawPolyline(polygon);
  }
}

void QtSketchPainter::Symbol(polnex::Symbol symbol, ScreenPoint at, double size, Ink ink,
                             const SketchMark*) {
  const QColor colour = ColourOf(ink);
  const double half = size / 2;
  switch (symbol) {
    case Symbol::kTriangle:
    case Symbol::kHollowTriangle: {
      QPolygonF corners;
      for (const ScreenPoint& p : TriangleCorners(at, size)) corners << At(p);
      painter_.setPen(QPen(colour, 1.2));
      // The white fill covers lines already drawn beneath the hollow triangle.
      painter_.setBrush(symbol == Symbol::kTriangle ? QBrush(colour) : QBrush(Qt::white));
      painter_.drawPolygon(corners);
      break;
    }
    case Symbol::kDot:
      // Without an outline the dot's diameter is exactly size.
      painter_.setPen(Qt::NoPen);
      painter_.setBrush(colour);
      painter_.drawEllipse(At(at), half, half);
      break;
    case Symbol::kSquare:
      painter_.fillRect(QRectF(at.x - half, at.y - half, size, size), colour);
      break;
    case Symbol::kRing:
      // The pen straddles the radius: size 8 reaches 5 px from the centre.
      painter_.setPen(QPen(colour, 2));
      painter_.setBrush(Qt::NoBrush);
      painter_.drawEllipse(At(at), half, half);
      break;
  }
}

void QtSketchPainter::Text(std::string_view text, ScreenPoint at, TextRole role, TextAnchor anchor,
                           Ink ink) {
  const bool bold = role == TextRole::kTitle || role == TextRole::kFindingLabel;
  painter_.setFont(bold ? bold_ : font_);
  painter_.setPen(ColourOf(ink));
  const QString shown = FromWindows1252(text);
  double x = at.x;
  if (anchor != TextAnchor::kStart) {
    // Measures in the font just set, so bold text aligns by its bold width. At x 100 and width 40,
    // middle starts at 80 and end at 60.
    const double width = QFontMetricsF(painter_.font()).horizontalAdvance(shown);
    x -= anchor == TextAnchor::kMiddle ? width / 2 : width;
  }
  // The point's y is the text's baseline, not its top.
  painter_.drawText(QPointF(x, at.y), shown);
}

}  // namespace polnex::shell
