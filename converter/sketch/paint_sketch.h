#pragma once
// One picture of the sketch through a viewport: what every renderer draws. Only the
// part of the drawing the view shows is handed to the painter; labels are placed
// where they cover neither a point nor another label, the mistakes' numbers first,
// then the setups', then the other points' in the job's order; the rest are left out.
// The title, the north arrow and the scale bar stay where they are on the view.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "sketch/label_space.h"
#include "sketch/sketch.h"
#include "sketch/sketch_painter.h"
#include "sketch/viewport.h"

namespace polnex {

// Sizes in view pixels. A window sets the text sizes from its font.
struct SketchStyle {
  double font_px = 11;      // the height a label takes
  double char_width = 6.5;  // the average width of a label's character
  double setup_size = 11;
  double dot_size = 4;
  double square_size = 5;
  double ring_size = 15;
  double margin = 44;  // Fit leaves this much room around the drawing: the title's line and a
                       // frame's label above it, the scale bar below
};

struct SketchHighlight {
  std::vector<std::size_t> marks;     // ringed: the points of the chosen finding
  std::optional<std::size_t> chosen;  // the point the user picked
};

// With more points in view than this the rays are left out: thousands of them only
// grey the picture over, and they would cost as much to paint as the points.
inline constexpr std::size_t kMostRays = 5000;

struct PaintOptions {
  SketchStyle style;
  bool rays = true;         // the thin lines from a setup to its sideshots
  bool decorations = true;  // title, north arrow, scale bar
};

// What one picture drew: the tests and the benchmark look at it.
struct PaintCount {
  std::size_t marks = 0;
  std::size_t lines = 0;
  std::size_t chains = 0;
  std::size_t labels = 0;          // point labels placed
  std::size_t labels_dropped = 0;  // point labels that found no room
  std::vector<LabelBox> label_boxes;
};

PaintCount PaintSketch(const Sketch& sketch, const Viewport& view, const SketchHighlight& highlight,
                       const PaintOptions& options, SketchPainter& painter);

// The scale bar's length in the job's unit: 1, 2 or 5 times a power of ten, the
// largest such length no longer than `pixels` at `scale` pixels per unit.
double ScaleBarLength(double scale, double pixels);
// "ft" for a job in feet, "m" in metres.
std::string UnitAbbreviation(const std::string& unit);
// The title line: the job's name, its unit and the run's date.
std::string TitleText(const SketchTitle& title);

}  // namespace polnex
