/*
 * Turns a job's survey into a sketch and findings lines, then lets mouse, keys and list selections
 * change only the viewport and the highlight. Selections are indices into the present sketch's
 * marks and findings, so they lose their meaning when Build replaces it. A press runs through
 * MouseDown, MouseMove and MouseUp, which share the press position to tell a drag from a click.
 */
#include "window/job_check_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "survey/finding_text.h"

namespace polnex::shell {

namespace {

// Three decimals, so 1234.5 gives "1234.500"; a number too long for the buffer is cut off, not
// written past its end.
std::string Fixed3(double value) {
  char text[48];
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

}  // namespace

// The page shares ownership of the survey, so the pointer from Survey() holds until the next Build
// or Clear. A null survey gives an empty sketch and no lines.
void JobCheckPage::Build(std::shared_ptr<const JobSurvey> survey, SketchTitle title,
                         const std::string& job) {
  // These three values must be read before the members below are overwritten. The chosen point is
  // remembered by its number because its index may belong to another mark in the new sketch.
  const bool same_job = Built() && job == job_;
  const bool had_chosen = highlight_.chosen && *highlight_.chosen < sketch_.marks.size();
  const std::int64_t chosen = had_chosen ? sketch_.marks[*highlight_.chosen].number : 0;
  survey_ = std::move(survey);
  job_ = job;
  sketch_ = survey_ ? BuildSketch(*survey_, std::move(title)) : Sketch{};
  finding_lines_ = survey_ ? FindingLinesOf(survey_->findings) : std::vector<std::string>{};
  highlight_ = {};
  finding_.reset();
  press_.reset();
  if (!same_job) {
    Fit();
    return;
  }
  // The same job again: the point the user was looking at stays chosen.
  if (had_chosen) highlight_.chosen = sketch_.MarkOf(chosen);
}

// The viewport is left alone, but Built() is now false, so the next Build fits the view even for
// the same job.
void JobCheckPage::Clear() {
  survey_.reset();
  job_.clear();
  sketch_ = {};
  finding_lines_.clear();
  highlight_ = {};
  finding_.reset();
}

void JobCheckPage::Resize(double width, double height) { view_.Resize(width, height); }

void JobCheckPage::Fit() { view_.Fit(sketch_.bounds, options_.style.margin); }

void JobCheckPage::Wheel(ScreenPoint at, double notches) {
  // Notches are an exponent: 2 zoom by 1.5625, -1 by 0.8, and equal turns in and out cancel.
  view_.ZoomAbout(at, std::pow(kWheelZoom, notches));
}

void JobCheckPage::MouseDown(ScreenPoint at) {
  press_ = at;
  last_ = at;
  dragged_ = false;
}

bool JobCheckPage::MouseMove(ScreenPoint at) {
  if (!press_) return false;
  // A move within the slack leaves last_ at the press, so no distance is lost: pressed at x 100, a
  // move to 102 does nothing and one to 104 pans by the full 4. Once dragging, small moves count
  // too.
  if (!dragged_ && std::hypot(at.x - press_->x, at.y - press_->y) < kDragSlack) return false;
  dragged_ = true;
  view_.Pan(at.x - last_->x, at.y - last_->y);
  last_ = at;
  return true;
}

void JobCheckPage::MouseUp(ScreenPoint at) {
  if (!press_) return;
  // The release position counts as a move first, so a release far from the press is a drag even if
  // no move was reported between.
  MouseMove(at);
  if (!dragged_) SelectPoint(PointAt(at));
  press_.reset();
}

bool JobCheckPage::KeyDown(SketchKey key) {
  const ScreenPoint middle{view_.Width() / 2, view_.Height() / 2};
  switch (key) {
    case SketchKey::kZoomIn: view_.ZoomAbout(middle, kWheelZoom); return true;
    case SketchKey::kZoomOut: view_.ZoomAbout(middle, 1 / kWheelZoom); return true;
    // An arrow looks further that way: the drawing moves the other way.
    case SketchKey::kLeft: view_.Pan(kKeyPan, 0); return true;
    case SketchKey::kRight: view_.Pan(-kKeyPan, 0); return true;
    case SketchKey::kUp: view_.Pan(0, kKeyPan); return true;
    case SketchKey::kDown: view_.Pan(0, -kKeyPan); return true;
  }
  return false;
}

std::optional<std::size_t> JobCheckPage::PointAt(ScreenPoint at) const {
  std::optional<std::size_t> nearest;
  // Squared pixels save a root: an offset of 6 and 5 gives 61, within 64, while 6 and 6 gives 72
  // and misses. On equal distances the later mark wins.
  double best = kPickRadius * kPickRadius;
  for (std::size_t i = 0; i < sketch_.marks.size(); ++i) {
    const ScreenPoint p = view_.ToScreen(sketch_.marks[i].x, sketch_.marks[i].y);
    const double d = (p.x - at.x) * (p.x - at.x) + (p.y - at.y) * (p.y - at.y);
    if (d <= best) {
      best = d;
      nearest = i;
    }
  }
  return nearest;
}

std::optional<int> JobCheckPage::FirstMistake() const {
  for (std::size_t i = 0; i < sketch_.findings.size(); ++i) {
    const SketchFinding& finding = sketch_.findings[i];
    if (!finding.information && !finding.marks.empty()) return static_cast<int>(i);
  }
  return std::nullopt;
}

void JobCheckPage::SelectFinding(int index) {
  // An index outside the list, such as -1, drops the finding and its marks but keeps the chosen
  // point.
  if (index < 0 || static_cast<std::size_t>(index) >= sketch_.findings.size()) {
    finding_.reset();
    highlight_.marks.clear();
    return;
  }
  finding_ = index;
  const SketchFinding& finding = sketch_.findings[static_cast<std::size_t>(index)];
  highlight_.marks = finding.marks;
  Bounds points;
  for (std::size_t mark : finding.marks) points.Add(sketch_.marks[mark].x, sketch_.marks[mark].y);
  view_.CentreOn(points, options_.style.margin);
  highlight_.chosen =
      finding.marks.empty() ? std::nullopt : std::optional<std::size_t>(finding.marks.front());
}

void JobCheckPage::SelectPoint(std::optional<std::size_t> mark) {
  // An index past the marks becomes none, which lets PointText index without a check.
  highlight_.chosen = mark && *mark < sketch_.marks.size() ? mark : std::nullopt;
}

std::string JobCheckPage::PointText() const {
  if (!highlight_.chosen) {
    return sketch_.marks.empty() ? std::string("No observed points.")
                                 : std::string("Click a point to see it; double-click to edit it.");
  }
  const SketchMark& mark = sketch_.marks[*highlight_.chosen];
  std::string text = "Point " + std::to_string(mark.number);
  if (!mark.description.empty()) text += "  " + mark.description;
  if (!mark.comment.empty()) text += "  (" + mark.comment + ")";
  text += "   N " + Fixed3(mark.at.northing) + "  E " + Fixed3(mark.at.easting) + "  Elev " +
          Fixed3(mark.at.elevation);
  // Frames count from 0 inside and from 1 on screen; a single frame is not mentioned.
  if (sketch_.frames.size() > 1) text += "  frame " + std::to_string(mark.frame + 1);
  return text;
}

}  // namespace polnex::shell
