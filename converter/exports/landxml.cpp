/*
 * Writes the reduced survey as a LandXML 1.2 document, line by line through ExportLines. The
 * Document constructor prepares the lookups: points by number, the targets of traverse shots, and
 * the notes sorted by record. Write then puts out units, project, application, points, chains and
 * the survey with its setups and shots. Point references depend on points_, which holds the same
 * points that WritePoints lists. The notes are woven in through next_note_, which moves forward as
 * setups and shots are written, so a note lands in its place only if those come in rising record
 * order.
 */
#include "exports/landxml.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "exports/export_lines.h"
#include "exports/point_text.h"
#include "formats/xml_text.h"
#include "polnex_version.h"

namespace polnex {

namespace {

constexpr int kCoordinateDecimals = 4;
constexpr int kLengthDecimals = 4;  // heights and distances
constexpr int kAngleDecimals = 8;   // 0.00000001 degree is 0.00004 seconds

std::string Coordinate(double value) { return FixedDecimalText(value, kCoordinateDecimals); }
std::string Length(double value) { return DecimalText(value, kLengthDecimals); }
std::string Angle(double value) { return DecimalText(value, kAngleDecimals); }

// Dates and times need the leading zero: month 7 reads "07".
std::string TwoDigits(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", n);
  return text;
}

// An attribute: a blank, the name, and the value between quotes.
std::string Attr(std::string_view name, std::string_view value) {
  // The value goes in as given, so free text has to pass through XmlText first; a raw quote or
  // ampersand would break the document.
  std::string text = " ";
  text.append(name);
  text += "=\"";
  text.append(value);
  text += '"';
  return text;
}

// Holds the lookups and the position in the notes while one document is written. points_ and
// notes_ point into the survey, and the options are a reference, so both must stay alive and
// unchanged until Write returns.
class Document {
 public:
  Document(const JobSurvey& survey, const ExportOptions& options, OutputSink& out)
      : survey_(survey), options_(options), lines_(out) {
    // emplace keeps the first entry when a number occurs twice, so chains take the coordinates of
    // the first point with that number.
    for (const SurveyPoint& point : survey.points) points_.emplace(point.number, &point);
    // Gathered over all setups beforehand, because WritePoints runs before the setups are written
    // and has to know which points a traverse shot reached.
    for (const SurveySetup& setup : survey.setups) {
      for (const SurveyShot& shot : setup.shots) {
        if (shot.purpose == ShotPurpose::kTraverse) traverse_points_.insert(shot.target);
      }
    }
    for (const SurveyNote& note : survey.notes) notes_.push_back(&note);
    // The sort is stable, so notes with the same record keep the order the survey gives them.
    std::stable_sort(notes_.begin(), notes_.end(), [](const SurveyNote* a, const SurveyNote* b) {
      return a->record < b->record;
    });
  }

  void Write() {
    lines_ << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    lines_.End();
    const LocalTime& t = options_.made;
    lines_ << "<LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.2\""
              " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
              " xsi:schemaLocation=\"http://www.landxml.org/schema/LandXML-1.2"
              " http://www.landxml.org/schema/LandXML-1.2/LandXML-1.2.xsd\""
           << Attr("version", "1.2")
           << Attr("date",
                   std::to_string(t.year) + "-" + TwoDigits(t.month) + "-" + TwoDigits(t.day))
           << Attr("time",
                   TwoDigits(t.hour) + ":" + TwoDigits(t.minute) + ":" + TwoDigits(t.second))
           << Attr("language", "English") << ">";
    lines_.End();
    WriteUnits();
    lines_ << "  <Project" << Attr("name", XmlText(options_.job_name)) << "/>";
    lines_.End();
    lines_ << "  <Application" << Attr("name", "POLNEX")
           << Attr("desc", "survey data collector job converter") << Attr("version", kVersion)
           << "/>";
    lines_.End();
    WritePoints();
    WriteChains();
    WriteSurvey();
    lines_ << "</LandXML>";
    lines_.End();
    // Passes on the lines still held back; without it the end of the document would be lost.
    lines_.Finish();
  }

 private:
  void WriteUnits() {
    lines_ << "  <Units>";
    lines_.End();
    if (options_.metric) {
      lines_ << "    <Metric areaUnit=\"squareMeter\" linearUnit=\"meter\""
                " volumeUnit=\"cubicMeter\" temperatureUnit=\"celsius\""
                " pressureUnit=\"milliBars\" heightUnit=\"meter\" widthUnit=\"meter\""
                " diameterUnit=\"meter\"";
    } else {
      // The foot is named on every length: the international foot is "foot".
      const std::string foot = options_.foot == FootKind::kUsSurvey ? "USSurveyFoot" : "foot";
      // The kind of foot changes the length units only; the area and volume units read the same
      // for both.
      lines_ << "    <Imperial areaUnit=\"squareFoot\"" << Attr("linearUnit", foot)
             << " volumeUnit=\"cubicFeet\" temperatureUnit=\"fahrenheit\""
                " pressureUnit=\"inHG\""
             << Attr("heightUnit", foot) << Attr("widthUnit", foot) << Attr("diameterUnit", foot);
    }
    // Finishes the Metric or Imperial element that either branch left open. The elevation unit has
    // its own word, "feet" and not "foot", whichever foot the job uses.
    lines_ << " angularUnit=\"decimal degrees\" directionUnit=\"decimal degrees\""
           << Attr("elevationUnit", options_.metric ? "meter" : "feet") << "/>";
    lines_.End();
    lines_ << "  </Units>";
    lines_.End();
  }

  // A point's name in the document. Names travel in space-separated lists too (a plan
  // feature's points), so a blank in the point prefix becomes "_".
  std::string Name(std::int64_t number) const {
    // Blanks are replaced before the XML escaping, on the plain name: prefix "A B" and number 1001
    // give "A_B1001". Points and the references to them both get their names here, so they still
    // match.
    std::string name = ExportPointName(number, options_);
    for (char& c : name) {
      if (c == ' ' || c == '\t') c = '_';
    }
    return XmlText(name);
  }

  // A reference to a point: by name when it has coordinates, else its bare name (a
  // backsight to a point no shot reached refers to nothing).
  std::string PointElement(std::string_view element, std::int64_t number) const {
    // points_ holds just the points that WritePoints lists, so a pntRef has a CgPoint to lead to.
    const bool known = points_.count(number) != 0;
    return "<" + std::string(element) + Attr(known ? "pntRef" : "name", Name(number)) + "/>";
  }

  void WritePoints() {
    lines_ << "  <CgPoints" << Attr("name", XmlText(options_.job_name)) << ">";
    lines_.End();
    for (const SurveyPoint& point : survey_.points) {
      lines_ << "    <CgPoint" << Attr("name", Name(point.number));
      if (!point.code.empty()) lines_ << Attr("code", XmlText(point.code));
      const std::string desc = ExportDescription(point);
      if (!desc.empty()) lines_ << Attr("desc", XmlText(desc));
      // A station, or a point a traverse shot reached, is a traverse point.
      const bool traverse = point.station || traverse_points_.count(point.number) != 0;
      // The order is northing, easting, elevation, so Y comes before X. Position uses the same
      // order for the chains.
      lines_ << Attr("pntSurv", traverse ? "traverse" : "sideshot") << ">"
             << Coordinate(point.at.northing) << " " << Coordinate(point.at.easting) << " "
             << Coordinate(point.at.elevation) << "</CgPoint>";
      lines_.End();
    }
    lines_ << "  </CgPoints>";
    lines_.End();
  }

  void WriteChains() {
    // The PlanFeatures element is opened by the first chain that has a line to write, so a job
    // without one gets no empty element.
    bool opened = false;
    for (const SurveyChain& chain : survey_.chains) {
      // The chain's points that have coordinates; one that none reached is a finding
      // of the check, and a line needs two points.
      std::vector<const SurveyPoint*> line;
      // A point without coordinates drops out and its neighbours are joined: 1, 2, 3 without 2
      // becomes a line from 1 to 3.
      for (const std::int64_t number : chain.points) {
        const auto found = points_.find(number);
        if (found != points_.end()) line.push_back(found->second);
      }
      if (line.size() < 2) continue;
      if (!opened) {
        lines_ << "  <PlanFeatures" << Attr("name", "chains") << ">";
        lines_.End();
        opened = true;
      }
      lines_ << "    <PlanFeature" << Attr("name", XmlText(chain.name))
             << Attr("desc", XmlText(chain.code)) << ">";
      lines_.End();
      lines_ << "      <CoordGeom>";
      lines_.End();
      lines_ << "        <IrregularLine" << Attr("name", XmlText(chain.name))
             << Attr("desc", XmlText(chain.code)) << ">";
      lines_.End();
      // Start and End repeat the first and last positions of the point list below. A closed chain
      // that names its first point again at the end has the same point in both.
      lines_ << "          <Start" << Attr("pntRef", Name(line.front()->number)) << ">"
             << Position(*line.front()) << "</Start>";
      lines_.End();
      lines_ << "          <End" << Attr("pntRef", Name(line.back()->number)) << ">"
             << Position(*line.back()) << "</End>";
      lines_.End();
      lines_ << "          <PntList3D>";
      // One blank separates the numbers within a position and also the positions, so a reader has
      // to count in threes: two points give six numbers.
      for (std::size_t i = 0; i < line.size(); ++i) lines_ << (i ? " " : "") << Position(*line[i]);
      lines_ << "</PntList3D>";
      lines_.End();
      // The names of the points in the chain's order, for a reader that builds the
      // line from the points themselves.
      lines_ << "          <Feature" << Attr("name", "points") << ">";
      lines_.End();
      std::string names;
      // The list is split at blanks, which works because Name leaves none inside a name.
      for (std::size_t i = 0; i < line.size(); ++i) names += (i ? " " : "") + Name(line[i]->number);
      lines_ << "            <Property" << Attr("label", "pntRefs") << Attr("value", names) << "/>";
      lines_.End();
      // The point list gets no closing segment when a closed chain does not repeat its first
      // point, so this property is what tells a reader to close the line.
      lines_ << "            <Property" << Attr("label", "closed")
             << Attr("value", chain.closed ? "true" : "false") << "/>";
      lines_.End();
      lines_ << "          </Feature>";
      lines_.End();
      lines_ << "        </IrregularLine>";
      lines_.End();
      lines_ << "      </CoordGeom>";
      lines_.End();
      lines_ << "    </PlanFeature>";
      lines_.End();
    }
    if (opened) {
      lines_ << "  </PlanFeatures>";
      lines_.End();
    }
  }

  static std::string Position(const SurveyPoint& point) {
    return Coordinate(point.at.northing) + " " + Coordinate(point.at.easting) + " " +
           Coordinate(point.at.elevation);
  }

  void WriteSurvey() {
    lines_ << "  <Survey>";
    lines_.End();
    lines_ << "    <SurveyHeader" << Attr("name", XmlText(options_.job_name)) << ">";
    lines_.End();
    WriteConventions();
    lines_ << "    </SurveyHeader>";
    lines_.End();

    // The notes in record order, each written before the first setup or shot that
    // comes after its marker.
    next_note_ = 0;
    // Real and taped setups are counted apart, so a taped one does not shift the numbers: real,
    // taped, real gives setup1, tape1, setup2. The shots repeat the id as their setupID.
    int setups = 0, taped = 0;
    for (const SurveySetup& setup : survey_.setups) {
      // A taped setup releases no notes. Those still waiting go before the next real setup or one
      // of its shots, or to the end of the survey.
      if (!setup.synthetic) NotesBefore(setup.record, "    ");
      const std::string id =
          setup.synthetic ? "tape" + std::to_string(++taped) : "setup" + std::to_string(++setups);
      WriteSetup(setup, id);
    }
    // The largest size_t stands above the record numbers, so the notes left after the last shot
    // are all written here.
    NotesBefore(static_cast<std::size_t>(-1), "    ");
    lines_ << "  </Survey>";
    lines_.End();
  }

  void WriteConventions() {
    lines_ << "      <Feature" << Attr("name", "conventions") << ">";
    lines_.End();
    const char* const properties[][2] = {
        {"horizontalAngles", "clockwise circle readings in decimal degrees"},
        {"directions", "azimuths clockwise from north in decimal degrees"},
        {"zenithAngles", "decimal degrees from straight up: 90 is level"},
        {"coordinates", "local: northing easting elevation in the job's unit"},
    };
    for (const auto& property : properties) {
      lines_ << "        <Property" << Attr("label", property[0]) << Attr("value", property[1])
             << "/>";
      lines_.End();
    }
    for (const SurveyFrame& frame : survey_.frames) {
      lines_ << "        <Property" << Attr("label", "frame " + std::to_string(frame.index))
             << Attr("value", "local frame started by the setup on " + Name(frame.first_station))
             << "/>";
      lines_.End();
    }
    lines_ << "      </Feature>";
    lines_.End();
  }

  // Writes the waiting notes whose marker is below the record. With notes at 3, 7 and 12, record
  // 10 writes 3 and 7 and leaves 12 for later. next_note_ is never moved back here, so a note is
  // not written twice.
  void NotesBefore(std::size_t record, const char* indent) {
    while (next_note_ < notes_.size() && notes_[next_note_]->record < record) {
      lines_ << indent << "<FieldNote>" << XmlText(notes_[next_note_]->text) << "</FieldNote>";
      lines_.End();
      ++next_note_;
    }
  }

  void WriteSetup(const SurveySetup& setup, const std::string& id) {
    lines_ << "    <InstrumentSetup" << Attr("id", id) << Attr("stationName", Name(setup.station))
           << Attr("instrumentHeight", Length(setup.instrument_height)) << ">";
    lines_.End();
    lines_ << "      " << PointElement("InstrumentPoint", setup.station);
    lines_.End();
    // Only the first backsight shot supplies the Backsight element. In a real setup any further
    // ones still appear among the raw observations.
    const SurveyShot* backsight = nullptr;
    for (const SurveyShot& shot : setup.shots) {
      if (shot.purpose == ShotPurpose::kBacksight) {
        backsight = &shot;
        break;
      }
    }
    if (backsight) {
      // The orientation turns a circle reading into an azimuth: 350 and 20.5 add up to 370.5,
      // which gives 10.5. fmod keeps the sign of the sum, so a sum of -20 stays -20 and needs the
      // 360 added below to become 340.
      const double azimuth = std::fmod(setup.orientation + backsight->horizontal_angle, 360.0);
      lines_ << "      <Backsight" << Attr("circle", Angle(backsight->horizontal_angle))
             << Attr("azimuth", Angle(azimuth < 0 ? azimuth + 360 : azimuth))
             << Attr("targetHeight", Length(backsight->target_height)) << ">";
      lines_.End();
      lines_ << "        " << PointElement("BacksightPoint", backsight->target);
      lines_.End();
      lines_ << "      </Backsight>";
      lines_.End();
    }
    if (setup.synthetic) {
      lines_ << "      <FieldNote>taped: no instrument stood here; the tape's angle is read from"
                " the line to the backsight</FieldNote>";
      lines_.End();
    }
    for (const SurveyShot& shot : setup.shots) {
      // A taped setup's backsight is no sighting: only the Backsight above says where
      // its circle's zero points. Its tape is the raw file's record of the taped point.
      if (setup.synthetic && !shot.taped) continue;
      // Notes made between the shots go inside the setup, just before the next shot. A note after
      // the last shot is left for the following real setup or the end.
      if (!setup.synthetic) NotesBefore(shot.record, "      ");
      WriteShot(shot, id);
    }
    lines_ << "    </InstrumentSetup>";
    lines_.End();
  }

  // Writes one sighting, tied to its setup by the id. The zenith angle is left out only when it is
  // zero and there is no distance, so a zero angle measured with a distance still appears.
  void WriteShot(const SurveyShot& shot, const std::string& setup_id) {
    // Any purpose other than backsight and traverse is written as a sideshot.
    const char* purpose = shot.purpose == ShotPurpose::kBacksight  ? "backsight"
                          : shot.purpose == ShotPurpose::kTraverse ? "traverse"
                                                                   : "sideshot";
    lines_ << "      <RawObservation" << Attr("setupID", setup_id) << Attr("purpose", purpose)
           << Attr("targetHeight", Length(shot.target_height))
           << Attr("horizAngle", Angle(shot.horizontal_angle));
    // A direction-only backsight has a circle reading and nothing else.
    if (shot.has_distance || shot.zenith_angle != 0)
      lines_ << Attr("zenithAngle", Angle(shot.zenith_angle));
    if (shot.has_distance) lines_ << Attr("slopeDistance", Length(shot.slope_distance));
    lines_ << ">";
    lines_.End();
    lines_ << "        " << PointElement("TargetPoint", shot.target);
    lines_.End();
    lines_ << "      </RawObservation>";
    lines_.End();
  }

  const JobSurvey& survey_;
  const ExportOptions& options_;
  ExportLines lines_;
  std::unordered_map<std::int64_t, const SurveyPoint*> points_;
  std::set<std::int64_t> traverse_points_;
  std::vector<const SurveyNote*> notes_;  // in record order
  std::size_t next_note_ = 0;
};

}  // namespace

// The Document exists for this one statement, so the pointers and references it holds do not
// outlast the arguments.
void WriteLandXml(const JobSurvey& survey, const ExportOptions& options, OutputSink& out) {
  Document(survey, options, out).Write();
}

}  // namespace polnex
