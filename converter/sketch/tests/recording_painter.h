/*
 * Records painter calls in call order instead of drawing, so a test can paint a sketch and then
 * query the result by symbol, ink or text. Records pile up across calls, so a test that compares
 * pictures needs a new painter for each.
 */
#pragma once
// A painter that keeps what it was asked to draw, for the tests of the picture.

#include <string>
#include <vector>

#include "sketch/sketch_painter.h"

namespace polnex::testing {

class RecordingPainter final : public SketchPainter {
 public:
  struct Drawn {
    polnex::Symbol symbol;
    ScreenPoint at;
    Ink ink;
    // Points into the painted sketch, which must stay alive while the records are read.
    const SketchMark* mark;
  };
  struct Written {
    std::string text;
    ScreenPoint at;
    TextRole role;
  };

  // Keeps the ink alone, enough to count lines by kind.
  void Line(ScreenPoint, ScreenPoint, const Stroke& stroke) override {
    lines.push_back(stroke.ink);
  }
  void Polyline(const std::vector<ScreenPoint>& points, bool, const Stroke&,
                const SketchChain* chain) override {
    // An outline comes with a null chain and is skipped, so frames are not counted as chains.
    if (chain) chains.push_back(points);
  }
  void Symbol(polnex::Symbol symbol, ScreenPoint at, double, Ink ink,
              const SketchMark* mark) override {
    symbols.push_back({symbol, at, ink, mark});
  }
  void Text(std::string_view text, ScreenPoint at, TextRole role, TextAnchor, Ink) override {
    // Copies the text, since the view may refer to a string that ends with the call.
    texts.push_back({std::string(text), at, role});
  }

  // The symbols of observed points (no rings).
  std::vector<Drawn> Points() const {
    std::vector<Drawn> points;
    for (const Drawn& drawn : symbols)
      if (drawn.symbol != polnex::Symbol::kRing) points.push_back(drawn);
    return points;
  }
  std::vector<Drawn> Rings(Ink ink) const {
    std::vector<Drawn> rings;
    for (const Drawn& drawn : symbols)
      if (drawn.symbol == polnex::Symbol::kRing && drawn.ink == ink) rings.push_back(drawn);
    return rings;
  }
  // Matches the whole text, not a part of it.
  bool Wrote(const std::string& text) const {
    for (const Written& written : texts)
      if (written.text == text) return true;
    return false;
  }

  std::vector<Ink> lines;
  std::vector<std::vector<ScreenPoint>> chains;
  std::vector<Drawn> symbols;
  std::vector<Written> texts;
};

}  // namespace polnex::testing
