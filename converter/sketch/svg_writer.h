#pragma once
// The sketch as an SVG file, which any browser shows: the whole job on one page, the
// same picture the window's "Job Check" page draws when it fits the job. UTF-8, lines
// ended by CR LF. Every observed point is one element whose class names its kind
// ("setup", "synthetic-setup", "sideshot", "taped") and whose data-point its number;
// every chain one polyline of class "chain".

#include <string>
#include <string_view>

#include "formats/output_sink.h"
#include "formats/xml_text.h"  // XmlText, the texts of the sketch
#include "sketch/paint_sketch.h"
#include "sketch/sketch.h"

namespace polnex {

// The page's longer side in pixels; the shorter follows the job's shape.
inline constexpr double kSvgPageLong = 1600;

void WriteSketchSvg(const Sketch& sketch, OutputSink& sink);

}  // namespace polnex
