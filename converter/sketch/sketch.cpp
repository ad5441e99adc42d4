/*
 * Turns a reduced survey into the flat lists a picture is drawn from. BuildSketch numbers the
 * frames, makes one mark for each survey point, moves the frames apart and builds the number
 * index; only then does it add lines, chains and findings. Those three find their points through
 * MarkOf and keep indices into the marks, so the marks must not be reordered afterwards. Point
 * numbers that have no mark are passed over.
 */
#include "sketch/sketch.h"

#include <algorithm>
#include <map>
#include <set>

#include "survey/finding_text.h"

namespace polnex {

// The first point sets all four sides; otherwise the initial zeros would pull the origin into
// every box.
void Bounds::Add(double x, double y) {
  if (empty) {
    min_x = max_x = x;
    min_y = max_y = y;
    empty = false;
    return;
  }
  min_x = std::min(min_x, x);
  max_x = std::max(max_x, x);
  min_y = std::min(min_y, y);
  max_y = std::max(max_y, y);
}

// Two opposite corners are enough to cover the other box. An empty one is skipped, since its zeros
// are not a real extent.
void Bounds::Add(const Bounds& other) {
  if (other.empty) return;
  Add(other.min_x, other.min_y);
  Add(other.max_x, other.max_y);
}

// A binary search that relies on by_number being sorted with one entry per number. Until
// BuildSketch has filled it, nothing is found.
std::optional<std::size_t> Sketch::MarkOf(std::int64_t number) const {
  const auto at = std::lower_bound(by_number.begin(), by_number.end(), number,
                                   [](const std::pair<std::int64_t, std::size_t>& entry,
                                      std::int64_t n) { return entry.first < n; });
  if (at == by_number.end() || at->first != number) return std::nullopt;
  return at->second;
}

std::string MarkLabel(const SketchMark& mark) {
  std::string label = std::to_string(mark.number);
  // A synthetic setup stands on a sideshot: it carries its description as one does.
  if (mark.kind != MarkKind::kSetup && !mark.description.empty()) {
    label += ' ';
    label += mark.description;
  }
  return label;
}

namespace {

// The order of the tests settles a point with several roles: a real setup's station wins over a
// synthetic one, and that over a taped point.
MarkKind KindOf(const SurveyPoint& point, const std::set<std::int64_t>& stations,
                const std::set<std::int64_t>& synthetic_stations) {
  if (stations.count(point.number)) return MarkKind::kSetup;
  if (synthetic_stations.count(point.number)) return MarkKind::kSyntheticSetup;
  if (point.taped) return MarkKind::kTapedPoint;
  return MarkKind::kSideshot;
}

// Moves every frame after the first to the right of those before it, tops level, so
// that two frames whose local coordinates overlap are never drawn on top of each
// other (their coordinates share no origin: a drawing that mixed them would lie).
void MoveFramesApart(Sketch& sketch) {
  // The bounds of each frame before any move. The frame of a mark must be a valid index into
  // sketch.frames, which BuildSketch ensures.
  std::vector<Bounds> local(sketch.frames.size());
  for (const SketchMark& mark : sketch.marks) local[mark.frame].Add(mark.x, mark.y);
  double extent = 0;
  for (const Bounds& b : local) extent = std::max({extent, b.Width(), b.Height()});
  // An extent of 200 leaves a gap of 30; an extent of 40 would give 6, so the minimum of 10
  // applies.
  const double gap = std::max(kMinFrameGap, extent * kFrameGapShare);

  std::vector<double> shift_x(local.size(), 0), shift_y(local.size(), 0);
  // Stay unset until the first frame with marks, which keeps its place and gives the others their
  // top.
  std::optional<double> right, top;
  for (std::size_t f = 0; f < local.size(); ++f) {
    if (local[f].empty) continue;
    if (right) {
      // If the first frame spans x 0 to 100 with its top at 80 and the gap is 15, a frame with x
      // 20 to 50 and top 30 shifts by 95 and 50: it then spans 115 to 145 with its top at 80.
      shift_x[f] = *right + gap - local[f].min_x;
      shift_y[f] = *top - local[f].max_y;
    } else {
      top = local[f].max_y;
    }
    right = local[f].max_x + shift_x[f];
  }
  // Only the drawing position moves; the mark's local coordinates in at stay as computed. The
  // frame's bounds are gathered from the moved position.
  for (SketchMark& mark : sketch.marks) {
    mark.x += shift_x[mark.frame];
    mark.y += shift_y[mark.frame];
    sketch.frames[mark.frame].bounds.Add(mark.x, mark.y);
  }
}

void AddLines(const JobSurvey& survey, Sketch& sketch) {
  // Legs already drawn, keyed with the smaller mark index first, so 5 to 9 and 9 to 5 are both (5,
  // 9). Rays and tapes are not checked for repeats.
  std::set<std::pair<std::size_t, std::size_t>> legs;
  for (const SurveySetup& setup : survey.setups) {
    const auto from = sketch.MarkOf(setup.station);
    if (!from) continue;
    for (const SurveyShot& shot : setup.shots) {
      const auto to = sketch.MarkOf(shot.target);
      // A shot at a point without a mark, or back at its own station, gives no line.
      if (!to || *to == *from) continue;
      // Tested before the purpose, so a synthetic setup's shots are tapes whatever their purpose
      // says.
      if (setup.synthetic || shot.taped) {
        sketch.lines.push_back({LineKind::kTape, *from, *to});
      } else if (shot.purpose == ShotPurpose::kSideshot) {
        sketch.lines.push_back({LineKind::kRay, *from, *to});
      } else if (legs.insert(std::minmax(*from, *to)).second) {
        // A traverse shot and the next setup's backsight along the same leg: one line.
        sketch.lines.push_back({LineKind::kTraverseLeg, *from, *to});
      }
    }
  }
}

void AddChains(const JobSurvey& survey, Sketch& sketch) {
  for (const SurveyChain& chain : survey.chains) {
    SketchChain drawn;
    drawn.name = chain.name;
    drawn.closed = chain.closed;
    // A closed chain is drawn solid even when no end marker stopped it.
    drawn.dashed = !chain.ended && !chain.closed;
    for (std::int64_t number : chain.points) {
      const auto mark = sketch.MarkOf(number);
      // The neighbours of a skipped point are joined directly. A chain left with fewer than two
      // marks stays in the list, but the painter draws nothing for it.
      if (!mark) continue;
      drawn.marks.push_back(*mark);
      drawn.bounds.Add(sketch.marks[*mark].x, sketch.marks[*mark].y);
    }
    sketch.chains.push_back(std::move(drawn));
  }
}

void AddFindings(const JobSurvey& survey, Sketch& sketch) {
  for (const Finding& finding : survey.findings) {
    SketchFinding drawn{finding.number, finding.information, FindingText(finding), {}};
    for (std::int64_t number : finding.Points()) {
      const auto mark = sketch.MarkOf(number);
      // A finding may name a point twice; listing it once also keeps its number from appearing
      // twice in the point's label.
      if (!mark || std::find(drawn.marks.begin(), drawn.marks.end(), *mark) != drawn.marks.end())
        continue;
      drawn.marks.push_back(*mark);
      // Findings that are mere information leave the mark untouched, and so it gets no ring or
      // number from them.
      if (!finding.information) sketch.marks[*mark].findings.push_back(finding.number);
    }
    sketch.findings.push_back(std::move(drawn));
  }
}

}  // namespace

Sketch BuildSketch(const JobSurvey& survey, SketchTitle title) {
  Sketch sketch;
  sketch.title = std::move(title);

  std::set<std::int64_t> stations, synthetic_stations;
  for (const SurveySetup& setup : survey.setups)
    (setup.synthetic ? synthetic_stations : stations).insert(setup.station);

  // The frames in the order the job started them; a point of a frame the list lacks
  // gets one of its own.
  std::map<int, int> frame_of;
  for (const SurveyFrame& frame : survey.frames) {
    if (frame_of.count(frame.index)) continue;
    // The position in sketch.frames, which may differ from the survey's own index; the label shows
    // it counted from 1. A repeated index keeps its first frame.
    const int drawn = static_cast<int>(sketch.frames.size());
    frame_of[frame.index] = drawn;
    std::string label =
        "Frame " + std::to_string(drawn + 1) + ": setup on " + std::to_string(frame.first_station);
    if (frame.record > 0) label += " (record " + std::to_string(frame.record) + ")";
    sketch.frames.push_back({std::move(label), {}});
  }

  sketch.marks.reserve(survey.points.size());
  for (const SurveyPoint& point : survey.points) {
    // After this step each mark has a frame, added here if the survey's list did not name it.
    auto frame = frame_of.find(point.frame);
    if (frame == frame_of.end()) {
      const int drawn = static_cast<int>(sketch.frames.size());
      frame = frame_of.emplace(point.frame, drawn).first;
      sketch.frames.push_back({"Frame " + std::to_string(drawn + 1), {}});
    }
    SketchMark mark;
    mark.number = point.number;
    mark.kind = KindOf(point, stations, synthetic_stations);
    // Still local coordinates here; MoveFramesApart shifts them.
    mark.x = point.at.easting;
    mark.y = point.at.northing;
    mark.frame = frame->second;
    mark.at = point.at;
    mark.description = point.description;
    mark.comment = point.comment;
    sketch.marks.push_back(std::move(mark));
  }
  MoveFramesApart(sketch);
  // Must follow the move, or the bounds would cover the frames' old places.
  for (const SketchMark& mark : sketch.marks) sketch.bounds.Add(mark.x, mark.y);

  // Number and index pairs: with marks 7, 3, 7 the sorted index is (3, 1), (7, 0), (7, 2), and
  // removing repeats leaves (3, 1), (7, 0).
  sketch.by_number.reserve(sketch.marks.size());
  for (std::size_t i = 0; i < sketch.marks.size(); ++i)
    sketch.by_number.emplace_back(sketch.marks[i].number, i);
  // A point keeps its first observation's place: the first mark of a number wins.
  std::stable_sort(sketch.by_number.begin(), sketch.by_number.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  sketch.by_number.erase(
      std::unique(sketch.by_number.begin(), sketch.by_number.end(),
                  [](const auto& a, const auto& b) { return a.first == b.first; }),
      sketch.by_number.end());

  // These need the finished index, and the chains' bounds also need the moved coordinates.
  AddLines(survey, sketch);
  AddChains(survey, sketch);
  AddFindings(survey, sketch);
  return sketch;
}

}  // namespace polnex
