#pragma once
// Where the drawing plane shows on a screen or page: the scale (pixels per unit of the
// job) and the plane's point at the middle of the view. Screen y runs down, the
// plane's northing up. Zoom about a pixel keeps the plane's point under it in place,
// as a map does under the mouse wheel.

#include "sketch/sketch.h"

namespace polnex {

struct ScreenPoint {
  double x = 0, y = 0;
};

class Viewport {
 public:
  // The closest and the farthest a view zooms, in pixels per unit of the job.
  static constexpr double kMinScale = 1e-6;
  static constexpr double kMaxScale = 1e4;

  Viewport() = default;
  Viewport(double width, double height) : width_(width), height_(height) {}

  double Width() const { return width_; }
  double Height() const { return height_; }
  double Scale() const { return scale_; }
  double CentreX() const { return centre_x_; }
  double CentreY() const { return centre_y_; }

  ScreenPoint ToScreen(double x, double y) const {
    return {width_ / 2 + (x - centre_x_) * scale_, height_ / 2 - (y - centre_y_) * scale_};
  }
  // The plane's point under a pixel.
  void ToPlane(ScreenPoint at, double& x, double& y) const {
    x = centre_x_ + (at.x - width_ / 2) / scale_;
    y = centre_y_ - (at.y - height_ / 2) / scale_;
  }
  // The part of the plane the view shows.
  Bounds Visible() const;

  // The view keeps its centre when its size changes.
  void Resize(double width, double height);
  // Shows all of `bounds` as large as it fits with `margin` pixels on each side.
  void Fit(const Bounds& bounds, double margin);
  void ZoomAbout(ScreenPoint at, double factor);
  // Moves the drawing by this many pixels (a drag to the right moves it right).
  void Pan(double dx, double dy);
  // Puts the middle of `bounds` in the middle of the view, zooming out when they do
  // not fit in it with `margin` pixels on each side (never zooming in).
  void CentreOn(const Bounds& bounds, double margin);
  void Set(double scale, double centre_x, double centre_y);

 private:
  double width_ = 800, height_ = 600;
  double scale_ = 1;
  double centre_x_ = 0, centre_y_ = 0;
};

}  // namespace polnex
