#pragma once
// The sketch's picture painted with GDI into a device context: on the "Job Check"
// page, and in the benchmark that sets it beside plain dots. Pens and brushes are
// made once per ink and kept for the whole picture.

#include <windows.h>

#include <map>
#include <tuple>

#include "sketch/paint_sketch.h"
#include "sketch/sketch_painter.h"

namespace polnex::shell {

class GdiSketchPainter final : public SketchPainter {
 public:
  // Paints into `dc`, its texts in `font` (bold in `bold`).
  GdiSketchPainter(HDC dc, HFONT font, HFONT bold);
  ~GdiSketchPainter() override;
  GdiSketchPainter(const GdiSketchPainter&) = delete;
  GdiSketchPainter& operator=(const GdiSketchPainter&) = delete;

  // The label sizes PaintSketch places by, measured in `font` on `dc`.
  static SketchStyle StyleFor(HDC dc, HFONT font);

  void Line(ScreenPoint from, ScreenPoint to, const Stroke& stroke) override;
  void Polyline(const std::vector<ScreenPoint>& points, bool closed, const Stroke& stroke,
                const SketchChain* chain) override;
  void Symbol(polnex::Symbol symbol, ScreenPoint at, double size, Ink ink,
              const SketchMark* mark) override;
  void Text(std::string_view text, ScreenPoint at, TextRole role, TextAnchor anchor,
            Ink ink) override;

 private:
  HPEN Pen(Ink ink, int width, bool dashed);
  HBRUSH Brush(Ink ink);

  HDC dc_;
  HFONT font_, bold_;
  HGDIOBJ old_pen_, old_brush_, old_font_;
  std::map<std::tuple<int, int, bool>, HPEN> pens_;
  std::map<int, HBRUSH> brushes_;
  std::vector<POINT> points_;
};

}  // namespace polnex::shell
