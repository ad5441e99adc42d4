/*
 * Holds the look that renderers can share: a colour and a name for each ink, and the corners of
 * the setup triangle.
 */
#include "sketch/sketch_painter.h"

namespace polnex {

// Setups share their colour with legs, and taped points with tapes, so a change to one should be
// matched in the other. The return after the switch serves a value outside the enum.
Rgb InkColour(Ink ink) {
  switch (ink) {
    case Ink::kSetup: return {0x1f, 0x3f, 0x9f};
    case Ink::kSideshot: return {0x20, 0x20, 0x20};
    case Ink::kTaped: return {0x00, 0x80, 0x80};
    case Ink::kLeg: return {0x1f, 0x3f, 0x9f};
    case Ink::kRay: return {0xb8, 0xb8, 0xb8};
    case Ink::kTape: return {0x00, 0x80, 0x80};
    case Ink::kChain: return {0x2e, 0x7d, 0x32};
    case Ink::kFinding: return {0xd0, 0x10, 0x10};
    case Ink::kHighlight: return {0xff, 0x8c, 0x00};
    case Ink::kFrame: return {0x70, 0x70, 0x70};
    case Ink::kLabel: return {0x30, 0x30, 0x30};
    case Ink::kDecoration: return {0x00, 0x00, 0x00};
  }
  return {};
}

// An equilateral triangle centred on the point: 0.577 and 0.289 of the side are the distances from
// its centre to a corner and to a side. Size 11 reaches 6.35 up and 3.18 down.
std::vector<ScreenPoint> TriangleCorners(ScreenPoint at, double size) {
  const double half = size / 2;
  return {{at.x, at.y - size * 0.577},
          {at.x + half, at.y + size * 0.289},
          {at.x - half, at.y + size * 0.289}};
}

std::string_view InkName(Ink ink) {
  switch (ink) {
    case Ink::kSetup: return "setup";
    case Ink::kSideshot: return "sideshot";
    case Ink::kTaped: return "taped";
    case Ink::kLeg: return "leg";
    case Ink::kRay: return "ray";
    case Ink::kTape: return "tape";
    case Ink::kChain: return "chain";
    case Ink::kFinding: return "finding";
    case Ink::kHighlight: return "highlight";
    case Ink::kFrame: return "frame";
    case Ink::kLabel: return "label";
    case Ink::kDecoration: return "decoration";
  }
  return "";
}

}  // namespace polnex
