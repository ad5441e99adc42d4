/*
 * Paints the sketch's lines, symbols and texts into a device context, selecting the pen, brush or
 * font that each call needs. The constructor notes the objects selected in the context, the
 * drawing methods take pens and brushes from two caches, and the destructor puts the noted objects
 * back and deletes the cached ones. The context must therefore outlive the painter, while the two
 * fonts stay the caller's to delete.
 */
#include "window/win32/gdi_sketch_painter.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace polnex::shell {

namespace {

COLORREF ColourOf(Ink ink) {
  const Rgb rgb = InkColour(ink);
  return RGB(rgb.red, rgb.green, rgb.blue);
}

// Rounds to the nearest pixel, halves away from zero: 10.5 becomes 11 and -10.5 becomes -11.
POINT At(ScreenPoint p) {
  return {static_cast<LONG>(std::lround(p.x)), static_cast<LONG>(std::lround(p.y))};
}

}  // namespace

GdiSketchPainter::GdiSketchPainter(HDC dc, HFONT font, HFONT bold)
    : dc_(dc),
      font_(font),
      bold_(bold),
      old_pen_(GetCurrentObject(dc, OBJ_PEN)),
      old_brush_(GetCurrentObject(dc, OBJ_BRUSH)),
      old_font_(GetCurrentObject(dc, OBJ_FONT)) {
  // Texts and the gaps of dashed lines leave what lies beneath them visible.
  SetBkMode(dc_, TRANSPARENT);
}

GdiSketchPainter::~GdiSketchPainter() {
  // The old objects go back first, because a pen or brush must not be deleted while it is selected
  // in a context.
  SelectObject(dc_, old_pen_);
  SelectObject(dc_, old_brush_);
  SelectObject(dc_, old_font_);
  for (auto& [key, pen] : pens_) DeleteObject(pen);
  for (auto& [key, brush] : brushes_) DeleteObject(brush);
}

SketchStyle GdiSketchPainter::StyleFor(HDC dc, HFONT font) {
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  SelectObject(dc, old);
  SketchStyle style;
  style.font_px = metrics.tmHeight;
  // Allows 15 percent over the average character: an average of 6 pixels gives 6.9.
  style.char_width = metrics.tmAveCharWidth * 1.15;
  return style;
}

HPEN GdiSketchPainter::Pen(Ink ink, int width, bool dashed) {
  const auto key = std::make_tuple(static_cast<int>(ink), width, dashed);
  auto found = pens_.find(key);
  if (found != pens_.end()) return found->second;
  LOGBRUSH brush{BS_SOLID, ColourOf(ink), 0};
  static const DWORD kDash[] = {6, 4};
  // The dashed style draws 6 units and skips 4. A thin stroke that rounds to width 0 is still
  // drawn 1 wide.
  HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT | (dashed ? PS_USERSTYLE : PS_SOLID),
                          static_cast<DWORD>(std::max(width, 1)), &brush, dashed ? 2 : 0,
                          dashed ? kDash : nullptr);
  pens_.emplace(key, pen);
  return pen;
}

HBRUSH GdiSketchPainter::Brush(Ink ink) {
  const int key = static_cast<int>(ink);
  auto found = brushes_.find(key);
  if (found != brushes_.end()) return found->second;
  HBRUSH brush = CreateSolidBrush(ColourOf(ink));
  brushes_.emplace(key, brush);
  return brush;
}

void GdiSketchPainter::Line(ScreenPoint from, ScreenPoint to, const Stroke& stroke) {
  SelectObject(dc_, Pen(stroke.ink, static_cast<int>(std::lround(stroke.width)), stroke.dashed));
  const POINT a = At(from), b = At(to);
  MoveToEx(dc_, a.x, a.y, nullptr);
  LineTo(dc_, b.x, b.y);
}

void GdiSketchPainter::Polyline(const std::vector<ScreenPoint>& points, bool closed,
                                const Stroke& stroke, const SketchChain*) {
  if (points.empty()) return;
  SelectObject(dc_, Pen(stroke.ink, static_cast<int>(std::lround(stroke.width)), stroke.dashed));
  // The buffer is a member so that its memory is reused from one chain to the next.
  points_.clear();
  for (const ScreenPoint& p : points) points_.push_back(At(p));
  // GDI's Polyline does not close a shape, so the first point is repeated: a closed chain of 3
  // points is drawn with 4.
  if (closed) points_.push_back(points_.front());
  ::Polyline(dc_, points_.data(), static_cast<int>(points_.size()));
}

void GdiSketchPainter::Symbol(polnex::Symbol symbol, ScreenPoint at, double size, Ink ink,
                              const SketchMark*) {
  // Half the size in whole pixels and at least 1, so that a tiny symbol stays visible: size 4
  // gives 2, and size 0.5 gives 1.
  const int half = std::max(1, static_cast<int>(std::lround(size / 2)));
  const POINT c = At(at);
  switch (symbol) {
    case Symbol::kTriangle:
    case Symbol::kHollowTriangle: {
      POINT corners[3];
      const std::vector<ScreenPoint> p = TriangleCorners(at, size);
      for (int i = 0; i < 3; ++i) corners[i] = At(p[static_cast<std::size_t>(i)]);
      SelectObject(dc_, Pen(ink, 1, false));
      // The hollow triangle is filled with white, so lines beneath it do not show through; the
      // ring further down has no filling and lets them show.
      SelectObject(dc_, symbol == Symbol::kTriangle ? static_cast<HGDIOBJ>(Brush(ink))
                                                    : GetStockObject(WHITE_BRUSH));
      Polygon(dc_, corners, 3);
      break;
    }
    case Symbol::kDot:
      SelectObject(dc_, Pen(ink, 1, false));
      SelectObject(dc_, Brush(ink));
      Ellipse(dc_, c.x - half, c.y - half, c.x + half + 1, c.y + half + 1);
      break;
    case Symbol::kSquare: {
      // The right and bottom edges are not painted, so the added 1 centres the square: with half 2
      // it covers 5 pixels, from c.x - 2 to c.x + 2.
      const RECT square{c.x - half, c.y - half, c.x + half + 1, c.y + half + 1};
      FillRect(dc_, &square, Brush(ink));
      break;
    }
    case Symbol::kRing:
      SelectObject(dc_, Pen(ink, 2, false));
      SelectObject(dc_, GetStockObject(NULL_BRUSH));
      Ellipse(dc_, c.x - half, c.y - half, c.x + half + 1, c.y + half + 1);
      break;
  }
}

void GdiSketchPainter::Text(std::string_view text, ScreenPoint at, TextRole role, TextAnchor anchor,
                            Ink ink) {
  const bool bold = role == TextRole::kTitle || role == TextRole::kFindingLabel;
  SelectObject(dc_, bold ? bold_ : font_);
  SetTextColor(dc_, ColourOf(ink));
  // The point lies on the text's baseline, at its left end, middle or right end depending on the
  // anchor.
  SetTextAlign(dc_, TA_BASELINE | (anchor == TextAnchor::kMiddle ? TA_CENTER
                                   : anchor == TextAnchor::kEnd  ? TA_RIGHT
                                                                 : TA_LEFT));
  const POINT p = At(at);
  const std::string copy(text);
  TextOutA(dc_, p.x, p.y, copy.c_str(), static_cast<int>(copy.size()));
}

}  // namespace polnex::shell
