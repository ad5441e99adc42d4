/*
 * Fits, zooms, pans and centres a view of the plane by changing only its scale and centre. Fit and
 * CentreOn take their scale from FittingScale and store it through Set. Set and ZoomAbout both
 * clamp the scale, which keeps it above zero for the divisions in ToPlane and Pan.
 */
#include "sketch/viewport.h"

#include <algorithm>

namespace polnex {

namespace {

double ClampScale(double scale) {
  return std::clamp(scale, Viewport::kMinScale, Viewport::kMaxScale);
}

// The scale at which `bounds` fill the view less its margins; a single point or a
// straight line north-south or east-west fits along its one extent.
double FittingScale(const Bounds& bounds, double width, double height, double margin) {
  // Margins wider than the view would leave zero or negative room, so at least one pixel remains.
  const double room_x = std::max(1.0, width - 2 * margin);
  const double room_y = std::max(1.0, height - 2 * margin);
  const double w = bounds.Width(), h = bounds.Height();
  if (w <= 0 && h <= 0) return 1;
  if (w <= 0) return room_y / h;
  if (h <= 0) return room_x / w;
  return std::min(room_x / w, room_y / h);
}

}  // namespace

Bounds Viewport::Visible() const {
  Bounds visible;
  double x = 0, y = 0;
  ToPlane({0, 0}, x, y);
  visible.Add(x, y);
  ToPlane({width_, height_}, x, y);
  visible.Add(x, y);
  return visible;
}

void Viewport::Resize(double width, double height) {
  width_ = std::max(1.0, width);
  height_ = std::max(1.0, height);
}

void Viewport::Fit(const Bounds& bounds, double margin) {
  if (bounds.empty) {
    Set(1, 0, 0);
    return;
  }
  Set(FittingScale(bounds, width_, height_, margin), (bounds.min_x + bounds.max_x) / 2,
      (bounds.min_y + bounds.max_y) / 2);
}

void Viewport::ZoomAbout(ScreenPoint at, double factor) {
  double x = 0, y = 0;
  // Must be read before the scale changes. With width 800, centre 0 and scale 1, pixel 600 shows x
  // = 200; doubling the scale moves the centre to 200 - 200 / 2 = 100.
  ToPlane(at, x, y);
  scale_ = ClampScale(scale_ * factor);
  // The same plane point under the same pixel again.
  centre_x_ = x - (at.x - width_ / 2) / scale_;
  centre_y_ = y + (at.y - height_ / 2) / scale_;
}

void Viewport::Pan(double dx, double dy) {
  centre_x_ -= dx / scale_;
  // Added, as screen y runs down: dragging 10 pixels down at scale 2 raises the centre's northing
  // by 5.
  centre_y_ += dy / scale_;
}

void Viewport::CentreOn(const Bounds& bounds, double margin) {
  // Empty bounds leave the view as it is, whereas Fit resets it.
  if (bounds.empty) return;
  const double fitting = FittingScale(bounds, width_, height_, margin);
  Set(std::min(scale_, fitting), (bounds.min_x + bounds.max_x) / 2,
      (bounds.min_y + bounds.max_y) / 2);
}

void Viewport::Set(double scale, double centre_x, double centre_y) {
  scale_ = ClampScale(scale);
  centre_x_ = centre_x;
  centre_y_ = centre_y;
}

}  // namespace polnex
