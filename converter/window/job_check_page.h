#pragma once
// The "Job Check" page's behaviour, free of any toolkit: the plan sketch of the chosen
// job with its findings beside it. The view draws Sketch() through View() with
// PaintSketch and forwards the drawing area's mouse and keys here; Form1 builds the
// page from a survey of the job and asks the view to show it again.
//
// The sketch is built once per survey (when the page is first shown, after each
// conversion and after the feature editor's Done); zoom, pan and the selections only
// change the view transform and the highlight, so a job of 100,000 points stays quick:
// each picture paints only what the view shows.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sketch/paint_sketch.h"
#include "sketch/sketch.h"
#include "sketch/viewport.h"
#include "survey/job_survey.h"

namespace polnex::shell {

enum class SketchKey { kZoomIn, kZoomOut, kLeft, kRight, kUp, kDown };

class JobCheckPage {
 public:
  static constexpr double kWheelZoom = 1.25;  // one notch of the mouse wheel, or + and -
  static constexpr double kKeyPan = 40;       // pixels an arrow key moves the drawing
  static constexpr double kPickRadius = 8;    // pixels from a point a click still picks it
  static constexpr double kDragSlack = 3;     // a press that moves less is a click

  bool Built() const { return survey_ != nullptr; }
  // A new sketch of the job. The first of a job is fitted to the view; a rebuilt one
  // (after a conversion or an edit) keeps the view where the user left it.
  void Build(std::shared_ptr<const JobSurvey> survey, SketchTitle title, const std::string& job);
  void Clear();
  // The job the page was built for (its file stem).
  const std::string& Job() const { return job_; }

  const Sketch& Model() const { return sketch_; }
  const JobSurvey* Survey() const { return survey_.get(); }
  const Viewport& View() const { return view_; }
  const SketchHighlight& Highlight() const { return highlight_; }
  const PaintOptions& Options() const { return options_; }
  // The view sets the text sizes from its font.
  void SetStyle(const SketchStyle& style) { options_.style = style; }

  // --- the drawing area's events ----------------------------------------------
  void Resize(double width, double height);
  void Fit();
  // Positive notches zoom in, about the pointer.
  void Wheel(ScreenPoint at, double notches);
  void MouseDown(ScreenPoint at);
  // With the button held: the drawing follows the pointer. Returns true when it moved.
  bool MouseMove(ScreenPoint at);
  // The end of a press: one that did not move picks the point under it (or none).
  void MouseUp(ScreenPoint at);
  // +, - and the arrows; returns false for a key the page does not use.
  bool KeyDown(SketchKey key);

  // The point whose symbol is nearest to the pixel, within kPickRadius.
  std::optional<std::size_t> PointAt(ScreenPoint at) const;

  // --- the findings list and the chosen point ---------------------------------
  // One line per finding, in the report's order.
  const std::vector<std::string>& FindingLines() const { return finding_lines_; }
  // A finding chosen in the list (0-based): its points are centred and highlighted.
  void SelectFinding(int index);
  std::optional<int> SelectedFinding() const { return finding_; }
  // The first finding that is a mistake with points in the drawing (the information
  // lines are not), or none.
  std::optional<int> FirstMistake() const;
  // Chooses a point (or none); its number, description, comment and coordinates show.
  void SelectPoint(std::optional<std::size_t> mark);
  // What the page says of the chosen point; a hint while none is chosen.
  std::string PointText() const;

 private:
  std::shared_ptr<const JobSurvey> survey_;
  std::string job_;  // the job the view's place belongs to
  Sketch sketch_;
  Viewport view_;
  PaintOptions options_;
  SketchHighlight highlight_;
  std::vector<std::string> finding_lines_;
  std::optional<int> finding_;
  std::optional<ScreenPoint> press_, last_;
  bool dragged_ = false;
};

}  // namespace polnex::shell
