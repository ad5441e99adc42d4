#pragma once
// What a renderer of the sketch does: draw lines, chains, point symbols and texts in
// view pixels (y down). PaintSketch (paint_sketch.h) decides what shows where; the SVG
// writer and the two windows only put it on their page. Every renderer takes its
// colours from InkColour, so the three pictures look alike.

#include <cstdint>
#include <string_view>
#include <vector>

#include "sketch/sketch.h"
#include "sketch/viewport.h"

namespace polnex {

// What is drawn, which decides its colour (and for the SVG file its class).
enum class Ink {
  kSetup,
  kSideshot,
  kTaped,
  kLeg,
  kRay,
  kTape,
  kChain,
  kFinding,    // a mistake's mark and number: red
  kHighlight,  // the points of the finding or the point the user selected
  kFrame,      // a separate frame's outline and label
  kLabel,
  kDecoration,  // title, north arrow, scale bar
};

struct Rgb {
  std::uint8_t red = 0, green = 0, blue = 0;
};
Rgb InkColour(Ink ink);
// The SVG class of what an ink draws ("setup", "chain", ...).
std::string_view InkName(Ink ink);

struct Stroke {
  Ink ink = Ink::kLeg;
  double width = 1;
  bool dashed = false;
};

enum class Symbol {
  kTriangle,        // a setup
  kHollowTriangle,  // a synthetic setup
  kDot,             // a sideshot
  kSquare,          // a taped point
  kRing,            // around a point: a finding's mark, a highlight
};

enum class TextRole {
  kLabel,         // a point's number and description
  kFindingLabel,  // a mistake's number beside its point, red
  kFrameLabel,
  kTitle,
  kDecoration,  // the scale bar's length, the north arrow's N
};

// Where a text is anchored: at its left end, its middle or its right end, on the
// baseline.
enum class TextAnchor { kStart, kMiddle, kEnd };

// The corners of a setup's triangle `size` pixels across, point up, centred on `at`.
std::vector<ScreenPoint> TriangleCorners(ScreenPoint at, double size);

class SketchPainter {
 public:
  virtual ~SketchPainter() = default;
  virtual void Line(ScreenPoint from, ScreenPoint to, const Stroke& stroke) = 0;
  // A chain, or an outline; `chain` names the chain it draws (null for an outline).
  virtual void Polyline(const std::vector<ScreenPoint>& points, bool closed, const Stroke& stroke,
                        const SketchChain* chain) = 0;
  // A point's symbol, `size` pixels across; `mark` is the point it stands for (null for
  // a decoration).
  virtual void Symbol(polnex::Symbol symbol, ScreenPoint at, double size, Ink ink,
                      const SketchMark* mark) = 0;
  // A Windows-1252 text, its baseline at `at`.
  virtual void Text(std::string_view text, ScreenPoint at, TextRole role, TextAnchor anchor,
                    Ink ink) = 0;
};

}  // namespace polnex
