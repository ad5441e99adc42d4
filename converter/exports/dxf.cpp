/*
 * Builds a release 12 DXF text as pairs of lines, a group code and then its value, which go
 * through Group into ExportLines. Drawing::Write first collects the layer names, then writes the
 * header, the tables and the entities. The layer table and the entities both take their code
 * layers from DxfLayerName, so no entity names an undeclared layer. Chains and stations find their
 * coordinates by point number in points_, and numbers it lacks are left out. Finish has to come
 * last, because ExportLines holds text back until then.
 */
#include "exports/dxf.h"

#include <algorithm>
#include <limits>
#include <set>
#include <unordered_map>
#include <vector>

#include "exports/export_lines.h"
#include "exports/point_text.h"

namespace polnex {

namespace {

constexpr std::size_t kLayerNameLength = 31;
constexpr int kCoordinateDecimals = 4;

std::string Number(double value) { return DecimalText(value, kCoordinateDecimals); }

// A text value of the drawing: one line, so a line break or any other control byte
// (and a byte the code page leaves unassigned) becomes "?".
std::string DxfText(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // The test needs the unsigned value: a signed char would make 0xE9 negative and so below 0x20,
    // and accented letters would turn into "?".
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || byte == 0x81 || byte == 0x8D || byte == 0x8F ||
        byte == 0x90 || byte == 0x9D)
      c = '?';
  }
  return out;
}

// Writes one drawing. It keeps references to the survey and the options, and points_ keeps
// pointers into survey.points, so both must stay alive and unchanged until Write returns.
class Drawing {
 public:
  Drawing(const JobSurvey& survey, const ExportOptions& options, OutputSink& out)
      : survey_(survey), options_(options), lines_(out) {
    for (const SurveyPoint& point : survey.points) points_.emplace(point.number, &point);
    // Labels a little more than a tenth of an inch high at a scale of 1" = 10'.
    text_height_ = options.metric ? 0.3 : 1.0;
  }

  void Write() {
    // Names are kept in order of first appearance and added once: the codes "fence" and "FENCE"
    // give one layer.
    std::vector<std::string> layers;
    const auto add_layer = [&](const std::string& name) {
      if (std::find(layers.begin(), layers.end(), name) == layers.end()) layers.push_back(name);
    };
    // Layer 0 must come first, because WriteTables gives index 0 the colour 7.
    add_layer("0");
    add_layer(std::string(kDxfSetupLayer));
    for (const SurveyPoint& point : survey_.points) add_layer(DxfLayerName(point.code));
    for (const SurveyChain& chain : survey_.chains) add_layer(DxfLayerName(chain.code));

    WriteHeader();
    WriteTables(layers);
    Section("ENTITIES");
    for (const SurveyPoint& point : survey_.points) WritePoint(point);
    for (const SurveyChain& chain : survey_.chains) WriteChain(chain);
    WriteStations();
    Group(0, "ENDSEC");
    Group(0, "EOF");
    lines_.Finish();
  }

 private:
  // A pair takes two lines, and a reader tells codes from values by position alone, so a line
  // break inside a value would shift everything after it.
  void Group(int code, std::string_view value) {
    lines_ << std::to_string(code);
    lines_.End();
    lines_ << value;
    lines_.End();
  }
  void Group(int code, double value) { Group(code, Number(value)); }
  void Group(int code, int value) { Group(code, std::to_string(value)); }

  void Section(std::string_view name) {
    Group(0, "SECTION");
    Group(2, name);
  }

  void At(const Coordinates& at, int first_code = 10) {
    Group(first_code, at.easting);
    Group(first_code + 10, at.northing);
    Group(first_code + 20, at.elevation);
  }

  void WriteHeader() {
    Section("HEADER");
    Group(9, "$ACADVER");
    Group(1, "AC1009");
    Group(9, "$DWGCODEPAGE");
    Group(3, "ANSI_1252");
    Coordinates low{0, 0, 0}, high{0, 0, 0};
    if (!survey_.points.empty()) {
      // Starting from the first point instead of zero keeps the origin out of the extents:
      // northings 5000 and 5200 give 5000 to 5200. Without points both corners stay at 0, 0, 0.
      low = high = survey_.points.front().at;
      for (const SurveyPoint& point : survey_.points) {
        low.northing = std::min(low.northing, point.at.northing);
        low.easting = std::min(low.easting, point.at.easting);
        low.elevation = std::min(low.elevation, point.at.elevation);
        high.northing = std::max(high.northing, point.at.northing);
        high.easting = std::max(high.easting, point.at.easting);
        high.elevation = std::max(high.elevation, point.at.elevation);
      }
    }
    Group(9, "$EXTMIN");
    At(low);
    Group(9, "$EXTMAX");
    At(high);
    Group(0, "ENDSEC");
  }

  void WriteTables(const std::vector<std::string>& layers) {
    Section("TABLES");
    Group(0, "TABLE");
    Group(2, "LTYPE");
    Group(70, 1);
    Group(0, "LTYPE");
    Group(2, "CONTINUOUS");
    Group(70, 0);
    Group(3, "Solid line");
    Group(72, 65);
    Group(73, 0);
    Group(40, 0.0);
    Group(0, "ENDTAB");

    Group(0, "TABLE");
    Group(2, "LAYER");
    Group(70, static_cast<int>(layers.size()));
    for (std::size_t i = 0; i < layers.size(); ++i) {
      Group(0, "LAYER");
      Group(2, layers[i]);
      Group(70, 0);
      // Colours 1 to 6 in turn (red, yellow, green, cyan, blue, magenta); layer 0 white.
      Group(62, i == 0 ? 7 : static_cast<int>(1 + (i - 1) % 6));
      Group(6, "CONTINUOUS");
    }
    Group(0, "ENDTAB");

    Group(0, "TABLE");
    Group(2, "STYLE");
    Group(70, 1);
    Group(0, "STYLE");
    Group(2, "STANDARD");
    Group(70, 0);
    Group(40, 0.0);
    Group(41, 1.0);
    Group(50, 0.0);
    Group(71, 0);
    Group(42, text_height_);
    Group(3, "txt");
    Group(4, "");
    Group(0, "ENDTAB");
    Group(0, "ENDSEC");
  }

  // A label beside its point: up and to the right of it, or for a station's name below
  // and to the right, clear of the point's own label.
  void Label(const std::string& layer, const Coordinates& at, const std::string& text,
             bool below = false) {
    Group(0, "TEXT");
    Group(8, layer);
    // With a text height of 0.3 a point's label starts 0.15 to the right and 0.15 up. A station's
    // starts 0.45 down, so its text, rising 0.3 from the baseline, ends 0.15 below the point.
    Coordinates place = at;
    place.easting += text_height_ / 2;
    place.northing += below ? -1.5 * text_height_ : text_height_ / 2;
    At(place);
    Group(40, text_height_);
    Group(1, DxfText(text));
    Group(7, "STANDARD");
  }

  void WritePoint(const SurveyPoint& point) {
    const std::string layer = DxfLayerName(point.code);
    Group(0, "POINT");
    Group(8, layer);
    At(point.at);
    std::string label = ExportPointName(point.number, options_);
    const std::string description = ExportDescription(point);
    if (!description.empty()) label += " " + description;
    Label(layer, point.at, label);
  }

  void WriteChain(const SurveyChain& chain) {
    // The chain's points that have coordinates (one that none reached is a finding of
    // the check); a closed chain ends on its first point again, which the polyline's
    // closed flag draws instead.
    std::vector<const SurveyPoint*> line;
    // A number without coordinates is skipped and its neighbours are joined: 1, 2, 3 without 2
    // draws a line from 1 to 3.
    for (const std::int64_t number : chain.points) {
      const auto found = points_.find(number);
      if (found != points_.end()) line.push_back(found->second);
    }
    if (chain.closed && line.size() > 1 && line.front() == line.back()) line.pop_back();
    if (line.size() < 2) return;
    const std::string layer = DxfLayerName(chain.code);
    Group(0, "POLYLINE");
    Group(8, layer);
    // Code 66 announces that VERTEX entities follow, up to the SEQEND. The point after it is a
    // placeholder, since the vertices carry the coordinates.
    Group(66, 1);
    At(Coordinates{0, 0, 0});
    Group(70, 8 | (chain.closed ? 1 : 0));  // a 3D polyline, closed or open
    for (const SurveyPoint* point : line) {
      Group(0, "VERTEX");
      Group(8, layer);
      At(point->at);
      Group(70, 32);  // a vertex of a 3D polyline
    }
    Group(0, "SEQEND");
    Group(8, layer);
  }

  void WriteStations() {
    const std::string layer(kDxfSetupLayer);
    std::set<std::int64_t> drawn;
    for (const SurveySetup& setup : survey_.setups) {
      // Synthetic setups are passed over before the insert, so they do not use up the station: a
      // real setup on the same point is still drawn. A station occupied twice gets one mark.
      if (setup.synthetic || !drawn.insert(setup.station).second) continue;
      const auto found = points_.find(setup.station);
      if (found == points_.end()) continue;
      Group(0, "POINT");
      Group(8, layer);
      At(found->second->at);
      Label(layer, found->second->at, ExportPointName(setup.station, options_), true);
    }
  }

  const JobSurvey& survey_;
  const ExportOptions& options_;
  ExportLines lines_;
  std::unordered_map<std::int64_t, const SurveyPoint*> points_;
  double text_height_ = 1.0;
};

}  // namespace

void WriteDxf(const JobSurvey& survey, const ExportOptions& options, OutputSink& out) {
  Drawing(survey, options, out).Write();
}

std::string DxfLayerName(std::string_view code) {
  if (code.empty()) return std::string(kDxfNoCodeLayer);
  std::string name;
  // The code is cut before it is mapped; each byte gives one byte, so the name stays within 31.
  // Codes that differ only after that share a layer.
  for (const char c : code.substr(0, kLayerNameLength)) {
    if (c >= 'a' && c <= 'z') {
      name += static_cast<char>(c - 'a' + 'A');
    } else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '$' || c == '-' ||
               c == '_') {
      name += c;
    } else {
      name += '_';
    }
  }
  // Compared after the mapping, so "setups" becomes "SETUPS_CODE" and "no code" becomes
  // "NO_CODE_CODE", both still within 31.
  if (name == kDxfSetupLayer || name == kDxfNoCodeLayer) name += "_CODE";
  return name;
}

}  // namespace polnex
