/*
 * Turns a sketch into SVG text, one element per output line. The page's shape is worked out from
 * the drawing's bounds, the header, title and white background are written, and PaintSketch then
 * drives a painter whose calls each become one element. The painter holds nothing but the sink, so
 * elements reach the file in drawing order and later ones cover earlier ones. Chain names and
 * texts pass through XmlText before they enter the markup.
 */
#include "sketch/svg_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "sketch/sketch_painter.h"
#include "sketch/viewport.h"

namespace polnex {

namespace {

// Write appends this, so strings handed to it carry no line end of their own.
constexpr std::string_view kLineEnd = "\r\n";
// Used both to size the page and to fit the drawing on it; the two must agree or the drawing no
// longer fills its room.
constexpr double kPageMargin = 60;

// A coordinate in pixels, to the hundredth, the same in every locale.
std::string Number(double value) {
  // Values that would round to zero become plain 0, so -0.003 gives "0.00" and not "-0.00".
  if (std::abs(value) < 0.005) value = 0;
  char buffer[32];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  // to_chars adds no terminating zero, so the text ends at result.ptr.
  return std::string(buffer, result.ptr);
}

// Builds "#rrggbb", the high four bits of each part first: 200 is 12 and 8, written "c8".
std::string Colour(Ink ink) {
  const Rgb rgb = InkColour(ink);
  constexpr char kHex[] = "0123456789abcdef";
  std::string text = "#";
  for (std::uint8_t part : {rgb.red, rgb.green, rgb.blue}) {
    text += kHex[part >> 4];
    text += kHex[part & 15];
  }
  return text;
}

// A sideshot breaks out to the final return, which also keeps the function returning a class for a
// value outside the switch.
std::string_view MarkClass(const SketchMark& mark) {
  switch (mark.kind) {
    case MarkKind::kSetup: return "setup";
    case MarkKind::kSyntheticSetup: return "synthetic-setup";
    case MarkKind::kTapedPoint: return "taped";
    case MarkKind::kSideshot: break;
  }
  return "sideshot";
}

std::string PointList(const std::vector<ScreenPoint>& points) {
  std::string text;
  for (const ScreenPoint& p : points) {
    if (!text.empty()) text += ' ';
    text += Number(p.x) + "," + Number(p.y);
  }
  return text;
}

// Keeps a reference to the sink, which must outlive the painter.
class SvgPainter final : public SketchPainter {
 public:
  explicit SvgPainter(OutputSink& sink) : sink_(sink) {}

  void Line(ScreenPoint from, ScreenPoint to, const Stroke& stroke) override {
    Write("<line class=\"" + std::string(InkName(stroke.ink)) + "\" x1=\"" + Number(from.x) +
          "\" y1=\"" + Number(from.y) + "\" x2=\"" + Number(to.x) + "\" y2=\"" + Number(to.y) +
          "\"" + StrokeAttributes(stroke) + "/>");
  }

  void Polyline(const std::vector<ScreenPoint>& points, bool closed, const Stroke& stroke,
                const SketchChain* chain) override {
    // A polygon joins its last corner to the first by itself; a polyline stays open.
    std::string element = closed ? "<polygon" : "<polyline";
    element += " class=\"" + std::string(InkName(stroke.ink)) + "\"";
    if (chain) element += " data-chain=\"" + XmlText(chain->name) + "\"";
    // Without fill "none", SVG would fill the shape black.
    element += " points=\"" + PointList(points) + "\" fill=\"none\"" + StrokeAttributes(stroke);
    // A chain carries its name as a child title, so it needs a closing tag that matches the
    // opening one.
    if (chain)
      element += "><title>" + XmlText(chain->name) + "</title></" +
                 std::string(closed ? "polygon" : "polyline") + ">";
    else
      element += "/>";
    Write(element);
  }

  void Symbol(polnex::Symbol symbol, ScreenPoint at, double size, Ink ink,
              const SketchMark* mark) override {
    std::string attributes;
    // A ring takes the class of its ink even when it has a mark, so a search by class does not
    // count a ringed point twice.
    if (symbol == Symbol::kRing) {
      attributes = " class=\"" + std::string(InkName(ink)) + "\"";
    } else if (mark) {
      attributes = " class=\"" + std::string(MarkClass(*mark)) + "\"";
    }
    if (mark) attributes += " data-point=\"" + std::to_string(mark->number) + "\"";
    const std::string colour = Colour(ink);
    switch (symbol) {
      case Symbol::kTriangle:
      case Symbol::kHollowTriangle:
        // The hollow triangle is filled white, not left empty, so lines drawn earlier do not show
        // through it.
        Write("<polygon" + attributes + " points=\"" + PointList(TriangleCorners(at, size)) +
              "\" fill=\"" + (symbol == Symbol::kTriangle ? colour : std::string("white")) +
              "\" stroke=\"" + colour + "\" stroke-width=\"1.2\"/>");
        break;
      case Symbol::kDot:
        Write("<circle" + attributes + " cx=\"" + Number(at.x) + "\" cy=\"" + Number(at.y) +
              "\" r=\"" + Number(size / 2) + "\" fill=\"" + colour + "\"/>");
        break;
      case Symbol::kSquare:
        // A rect is placed by its upper left corner, hence half the size is taken off: centre 100
        // and size 6 start at 97.
        Write("<rect" + attributes + " x=\"" + Number(at.x - size / 2) + "\" y=\"" +
              Number(at.y - size / 2) + "\" width=\"" + Number(size) + "\" height=\"" +
              Number(size) + "\" fill=\"" + colour + "\"/>");
        break;
      case Symbol::kRing:
        Write("<circle" + attributes + " cx=\"" + Number(at.x) + "\" cy=\"" + Number(at.y) +
              "\" r=\"" + Number(size / 2) + "\" fill=\"none\" stroke=\"" + colour +
              "\" stroke-width=\"2\"/>");
        break;
    }
  }

  void Text(std::string_view text, ScreenPoint at, TextRole role, TextAnchor anchor,
            Ink ink) override {
    std::string element = "<text x=\"" + Number(at.x) + "\" y=\"" + Number(at.y) + "\"";
    // A start anchor is SVG's default and gets no attribute.
    if (anchor == TextAnchor::kMiddle) element += " text-anchor=\"middle\"";
    if (anchor == TextAnchor::kEnd) element += " text-anchor=\"end\"";
    element += " fill=\"" + Colour(ink) + "\"";
    switch (role) {
      case TextRole::kTitle:
        element += " class=\"title\" font-size=\"14\" font-weight=\"bold\"";
        break;
      case TextRole::kFindingLabel:
        element += " class=\"finding-number\" font-weight=\"bold\"";
        break;
      case TextRole::kFrameLabel: element += " class=\"frame-label\" font-style=\"italic\""; break;
      case TextRole::kDecoration: element += " class=\"decoration\""; break;
      case TextRole::kLabel: element += " class=\"label\""; break;
    }
    Write(element + ">" + XmlText(text) + "</text>");
  }

  void Write(std::string_view line) {
    sink_.Write(line);
    sink_.Write(kLineEnd);
  }

 private:
  static std::string StrokeAttributes(const Stroke& stroke) {
    std::string text =
        " stroke=\"" + Colour(stroke.ink) + "\" stroke-width=\"" + Number(stroke.width) + "\"";
    if (stroke.dashed) text += " stroke-dasharray=\"6,4\"";
    return text;
  }

  OutputSink& sink_;
};

// The page's size for the drawing's shape, the long side kSvgPageLong.
Viewport PageFor(const Bounds& bounds) {
  // What the margins leave of the long side: 1600 - 120 = 1480 pixels.
  const double room = kSvgPageLong - 2 * kPageMargin;
  // The floor keeps the divisions below away from zero when the drawing has no extent in a
  // direction.
  const double w = std::max(bounds.Width(), 1e-9), h = std::max(bounds.Height(), 1e-9);
  double width = kSvgPageLong, height = kSvgPageLong;
  // Bounds of 1000 by 500 give a height of 1480 * 500 / 1000 + 120 = 860. Bounds of 1000 by 100
  // would give 268 and are raised to 500.
  if (w >= h) {
    height = std::clamp(room * h / w + 2 * kPageMargin, 500.0, kSvgPageLong);
  } else {
    width = std::clamp(room * w / h + 2 * kPageMargin, 700.0, kSvgPageLong);
  }
  Viewport page(std::round(width), std::round(height));
  page.Fit(bounds, kPageMargin);
  return page;
}

}  // namespace

// The background must be written before PaintSketch runs, or it would cover the drawing.
void WriteSketchSvg(const Sketch& sketch, OutputSink& sink) {
  const Viewport page = PageFor(sketch.bounds);
  const std::string width = Number(page.Width()), height = Number(page.Height());
  SvgPainter painter(sink);
  painter.Write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  painter.Write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width + "\" height=\"" +
                height + "\" viewBox=\"0 0 " + width + " " + height +
                "\" font-family=\"DejaVu Sans, Verdana, sans-serif\" font-size=\"11\">");
  painter.Write("<title>" + XmlText(TitleText(sketch.title)) + "</title>");
  painter.Write("<rect class=\"page\" width=\"" + width + "\" height=\"" + height +
                "\" fill=\"white\"/>");
  // The empty highlight means no selected points are passed for the file.
  PaintSketch(sketch, page, {}, {}, painter);
  painter.Write("</svg>");
}

}  // namespace polnex
