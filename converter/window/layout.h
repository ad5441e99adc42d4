#pragma once
// The window's layout rules, once for every view. In: the control table's places in
// twips (form1_controls.h) and the pixels each control's texts need, as the view
// measured them with its own fonts. Out: what a twip is worth in pixels, and every
// control's rectangle in its container for the window's present size. The views only
// measure and then put their widgets where the rectangles say.
//
// How a page is described: a page is one frame (kind Frame, container Form1, the
// tab's caption in kTabCaptions, the frame in PageFrame) and the rows of the control
// table that name it as their container, each with
//   place   left, top, width and height in twips inside the frame, at the window's
//           drawn size, which is also the smallest it gets;
//   follow  how its edges move when the user makes the window larger, as fractions
//           of the extra width and height: kGrowBoth for the large area (a drawing, a
//           grid), kFollowRightGrowDown for a list beside it, kGrowWidth for a box
//           that takes the rest of its row, kBelowCentred for the row of buttons
//           under the area, kFollowBottom for labelled boxes under it;
//   across  optionally another control whose left edge and width it takes (a label
//           across a bar).
// A drawing (a kind of control the page adds to ControlKind, with the widget each
// view makes for it) with a list beside it and a row of buttons below, for example:
//   {.id = C::Sketch, .kind = K::Drawing, .container = C::Frame5,
//    .place = {120, 240, 3000, 3000}, .follow = kGrowBoth},
//   {.id = C::Findings, .kind = K::ListBox, .container = C::Frame5,
//    .place = {3240, 240, 1335, 3000}, .follow = kFollowRightGrowDown},
//   {.id = C::Tolerance, .kind = K::TextBox, ..., .follow = kFollowBottom}, with its
//   label at the same top and kFollowBottom, and the buttons with kBelowCentred.
// Each view measures the new controls' texts (TextsToFit) like the others' and
// places every control of the table from WindowLayout::Place; nothing else is needed.
//
// The rules:
//   - Scale: a twip is worth the smallest number of pixels (never below the
//     display's own) at which every measured text fits its control with a pixel to
//     spare; the places stay in proportion, the whole window grows with its texts.
//   - The tab strip's row of tabs fits above the highest page frame.
//   - A control laid `across` another takes its left edge and width (the phase label
//     spans the progress bar, so the longest phase text shows in full).
//   - A label taller than a text box that starts at its top in the same container
//     gets the box's height: its text stands on the box's line.
//   - A window larger than its drawn size gives the extra room by the follows.

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "window/form1_controls.h"

namespace polnex::shell {

struct PixelSize {
  int width = 0, height = 0;
  bool operator==(const PixelSize&) const = default;
};

struct PixelRect {
  int left = 0, top = 0, width = 0, height = 0;
  int Right() const { return left + width; }
  int Bottom() const { return top + height; }
  bool operator==(const PixelRect&) const = default;
};

// The pixels each control's texts need at the view's font, its own frame and
// margins included (a side of 0 needs nothing). For the tab strip: its row of tabs.
using TextNeeds = std::array<PixelSize, kControlCount>;

// Every text a control must show in full, for the view to measure: the phase texts
// of the phase label, the help lines of the help list, otherwise the table's text.
std::vector<std::string_view> TextsToFit(ControlId id);

// The control's place in twips after the rules on `across` and on a box's line.
Twips LaidOutTwips(ControlId id);

// The smallest worth of a twip in pixels, never below `floor`, at which every need
// fits its laid-out place.
double ScaleForTexts(const TextNeeds& needs, double floor);

// `lead` and `path` as one text that fits where `fits` says: when the whole does not,
// characters are taken from the middle of the path and "..." stands for them, so
// the lead, the path's start (its drive, its first folders) and its end (the file
// name) stay readable. A cut never splits a character of a UTF-8 text.
std::string ElidedPath(std::string_view lead, std::string_view path,
                       const std::function<bool(std::string_view)>& fits);

// The widths of a grid's columns: each at least what its heading needs; a grid wider
// than all of them together shares the rest out in proportion to those needs, so the
// columns widen with a larger window and fill the grid.
std::vector<int> ColumnWidths(const std::vector<int>& needed, int available);

// Where a search dialog goes so that it does not cover the row it found: where it is
// when it covers no part of the row, else just below the row, or just above it when
// the screen has no room below. All in screen pixels.
PixelRect ClearOfRow(PixelRect dialog, PixelRect row, PixelRect screen);

class WindowLayout {
 public:
  explicit WindowLayout(double pixels_per_twip) : pixels_per_twip_(pixels_per_twip) {}

  double PixelsPerTwip() const { return pixels_per_twip_; }
  int Pixels(int twips) const;
  // The client area at the drawn size: the window starts so, and never gets smaller.
  PixelSize Drawn() const;
  // The control's rectangle in its container when the client area is `client`.
  PixelRect Place(ControlId id, PixelSize client) const;

 private:
  double pixels_per_twip_;
};

}  // namespace polnex::shell
