#pragma once
// The plan sketch of a job: what a surveyor looks at to see the job before it goes to
// the office. Built once from the reduced job (JobSurvey) as a list of primitives in
// the drawing plane (x east, y north, in the job's unit): the setups, the traverse
// legs between them, the sideshots with their rays, the taped points and their
// synthetic setups, the chains as the OBS file strings them, the marks of the field
// mistakes, and the separate local frames moved apart. The SVG file and both windows
// draw this one model (paint_sketch.h); nothing here knows a toolkit.
//
// Texts (descriptions, comments, chain names) are single-byte Windows-1252, as the
// point-feature file holds them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "survey/job_survey.h"

namespace polnex {

// What the title of the sketch names.
struct SketchTitle {
  std::string job;   // the job's name
  std::string unit;  // "FEET" or "METERS", as the run's option says
  std::string date;  // the day of the run, as the outputs write it
};

struct Bounds {
  double min_x = 0, min_y = 0, max_x = 0, max_y = 0;
  bool empty = true;

  void Add(double x, double y);
  void Add(const Bounds& other);
  double Width() const { return empty ? 0 : max_x - min_x; }
  double Height() const { return empty ? 0 : max_y - min_y; }
  bool Contains(double x, double y) const {
    return !empty && x >= min_x && x <= max_x && y >= min_y && y <= max_y;
  }
  bool Intersects(const Bounds& other) const {
    return !empty && !other.empty && other.min_x <= max_x && other.max_x >= min_x &&
           other.min_y <= max_y && other.max_y >= min_y;
  }
};

enum class MarkKind {
  kSetup,           // a station some setup of the raw file stands on (a triangle)
  kSyntheticSetup,  // the point a taped point's synthetic setup stands on (a hollow triangle)
  kSideshot,        // any other observed point (a dot)
  kTapedPoint,      // a point measured with the tape (a small square)
};

// One observed point as drawn.
struct SketchMark {
  std::int64_t number = 0;
  MarkKind kind = MarkKind::kSideshot;
  double x = 0, y = 0;  // in the drawing plane: its frame moved apart from the others
  int frame = 0;        // index into Sketch::frames
  Coordinates at;       // its local coordinates as the check computed them
  std::string description;
  std::string comment;
  std::vector<int> findings;  // the numbers of the mistakes that name it, in order
};

enum class LineKind {
  kTraverseLeg,  // station to station: a traverse shot or a backsight
  kRay,          // a setup to its sideshot, thin
  kTape,         // a synthetic setup to its taped point
};

struct SketchLine {
  LineKind kind = LineKind::kRay;
  std::size_t from = 0, to = 0;  // indices into Sketch::marks
};

// A chain as the OBS file strings it: its points in the order of its point list. A
// closed chain's list ends with its first point again; a chain that no end marker
// stopped is drawn dashed.
struct SketchChain {
  std::string name;
  std::vector<std::size_t> marks;  // its observed points; one nothing observed is left out
  bool closed = false;
  bool dashed = false;
  Bounds bounds;
};

// A separate local frame: a setup on a point no earlier record reached starts one.
struct SketchFrame {
  std::string label;  // "Frame 2: setup on 33 (record 17)"
  Bounds bounds;      // of its marks, in the drawing plane
};

struct SketchFinding {
  int number = 0;
  bool information = false;  // legal and listed; its points are not marked in red
  std::string text;
  std::vector<std::size_t> marks;  // the drawn points it names
};

struct Sketch {
  SketchTitle title;
  std::vector<SketchMark> marks;  // in the order the points got coordinates
  std::vector<SketchLine> lines;
  std::vector<SketchChain> chains;
  std::vector<SketchFrame> frames;
  std::vector<SketchFinding> findings;  // every finding of the job, in its order
  Bounds bounds;                        // of every mark

  // The mark of a point number, or nothing when the point was not observed.
  std::optional<std::size_t> MarkOf(std::int64_t number) const;

  // Filled by BuildSketch: (number, mark index) sorted by number.
  std::vector<std::pair<std::int64_t, std::size_t>> by_number;
};

// The gap left between two separate frames, as a share of the larger frame's extent
// (and at least kMinFrameGap in the job's unit).
inline constexpr double kFrameGapShare = 0.15;
inline constexpr double kMinFrameGap = 10.0;

Sketch BuildSketch(const JobSurvey& survey, SketchTitle title);

// The label a mark carries: its number, and for any point but a setup's station its
// description.
std::string MarkLabel(const SketchMark& mark);

}  // namespace polnex
