// The DXF export read back by two outside readers: ezdxf (with its audit) and GDAL's
// ogrinfo; points, labels and polylines must be where the job's coordinates and chains
// put them.

#include "exports/dxf.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "exports/point_text.h"
#include "exports/tests/survey_fixture.h"
#include "testing/export_readers.h"
#include "testing/scratch_dir.h"

namespace polnex {
namespace {

using testing::ExampleOptions;
using testing::ExampleSurvey;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A number as ogrinfo writes it (15 significant digits, no trailing zeros).
std::string Number(double value) {
  std::ostringstream text;
  // The default notation counts precision in significant digits and drops trailing zeros: 5000.0
  // gives 5000, and 99.75 stays 99.75.
  text.precision(15);
  text << value;
  return text.str();
}

// A number as the ezdxf reader prints it.
std::string Fixed(double value) { return FixedDecimalText(value, 4); }

// The chain's vertices as the polyline holds them: its points with coordinates, a
// closed chain's first point not repeated.
std::vector<const SurveyPoint*> Vertices(const JobSurvey& job, const SurveyChain& chain) {
  // The pointers refer into job.points, so they hold only while the job lives and that vector is
  // unchanged. A chain number that no point carries adds nothing.
  std::vector<const SurveyPoint*> vertices;
  for (const std::int64_t number : chain.points) {
    for (const SurveyPoint& point : job.points) {
      if (point.number == number) vertices.push_back(&point);
    }
  }
  // This compares addresses, so a closed chain 1002, 1004, 1002 gives two vertices. The size check
  // keeps a lone point, whose front and back are the same entry.
  if (chain.closed && vertices.size() > 1 && vertices.front() == vertices.back())
    vertices.pop_back();
  return vertices;
}

// Each test writes a job to a scratch file, hands that file to an outside program and compares the
// listing with one worked out from the same survey.
class DxfReadBack : public ::testing::Test {
 protected:
  std::string Write(const JobSurvey& job) {
    StringSink sink;
    WriteDxf(job, ExampleOptions(), sink);
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // reader opens it; binary mode leaves the line ends as written.
    std::ofstream(path_, std::ios::binary) << sink.Text();
    return sink.Text();
  }

  // Must be declared before path_, whose initializer uses it.
  testing::ScratchDir scratch_{"dxf"};
  std::string path_ = scratch_ / "JOB.dxf";
};

TEST_F(DxfReadBack, EzdxfAuditsItCleanAndFindsEveryPointLabelAndPolyline) {
  if (const auto missing = testing::DxfReaderMissing()) GTEST_SKIP() << *missing;
  JobSurvey job = ExampleSurvey();
  job.points[7].code = "TREE/SHRUB";
  // The explicit length counts seven bytes: three letters, CR, LF, the control byte 01, and E9, an
  // é in Windows-1252.
  job.points[7].comment = std::string("OAK\r\n\x01\xE9", 7);
  Write(job);
  const testing::ReadBack read = testing::ReadDxf(path_);
  ASSERT_TRUE(read.ok) << read.output;

  std::vector<std::string> expected = {"codepage ANSI_1252"};
  // The whole listing is compared in order, so the sequence of these layers matters as much as
  // their names. TREE/SHRUB appears with its slash replaced.
  for (const std::string layer : {"0", "SETUPS", "CP", "EP", "CL", "TREE_SHRUB", "BLDG", "NO_CODE"})
    expected.push_back("layer " + layer);
  expected.push_back("layer Defpoints");  // the layer ezdxf's audit adds to every drawing
  for (const SurveyPoint& point : job.points) {
    const std::string layer = DxfLayerName(point.code);
    expected.push_back("point " + layer + " " + Fixed(point.at.easting) + " " +
                       Fixed(point.at.northing) + " " + Fixed(point.at.elevation));
    // The label is named with default options while Write uses ExampleOptions, so the two must
    // name points alike.
    std::string label = ExportPointName(point.number, ExportOptions());
    if (!ExportDescription(point).empty()) label += " " + ExportDescription(point);
    // Spelled out because the expected bytes differ from the point's own: CR, LF and 01 come back
    // as question marks, and E9 as two bytes. It fits only while points[7] is number 1005.
    if (point.number == 1005) label = "S1005 TREE/SHRUB OAK???\xC3\xA9";  // UTF-8 of the é
    expected.push_back("text " + layer + " " + Fixed(point.at.easting + 0.5) + " " +
                       Fixed(point.at.northing + 0.5) + " " + testing::Hex(label));
  }
  for (const SurveyChain& chain : job.chains) {
    std::string line = "polyline " + DxfLayerName(chain.code) + " " + (chain.closed ? "1" : "0");
    for (const SurveyPoint* point : Vertices(job, chain)) {
      line += " " + Fixed(point->at.easting) + "," + Fixed(point->at.northing) + "," +
              Fixed(point->at.elevation);
    }
    expected.push_back(line);
  }
  // These indexes pick the points the fixture's setups stand on. Each station is expected twice,
  // on its code's layer above and again on SETUPS.
  for (const SurveyPoint* station : {&job.points[0], &job.points[2], &job.points[9]}) {
    expected.push_back("point SETUPS " + Fixed(station->at.easting) + " " +
                       Fixed(station->at.northing) + " " + Fixed(station->at.elevation));
    // A station's label sits 1.5 below its point, two units under the label the point has on its
    // own layer.
    expected.push_back("text SETUPS " + Fixed(station->at.easting + 0.5) + " " +
                       Fixed(station->at.northing - 1.5) + " " +
                       testing::Hex("S" + std::to_string(station->number)));
  }
  EXPECT_EQ(Lines(read.output), expected);
}

TEST_F(DxfReadBack, OgrinfoFindsThePointsLabelsAndChainsAsGeometries) {
  if (!testing::HaveProgram("ogrinfo")) GTEST_SKIP() << "no ogrinfo (Debian gdal-bin)";
  const JobSurvey job = ExampleSurvey();
  Write(job);
  const testing::ProgramRun read = testing::RunProgram("ogrinfo -al -q " + path_);
  ASSERT_EQ(read.status, 0) << read.output;

  // Each feature as "LAYER|TEXT|GEOMETRY".
  std::vector<std::string> features;
  // Attributes come before the geometry in ogrinfo's listing, so these hold the current feature's
  // layer and text when its geometry line arrives. Clearing them per feature keeps a point without
  // text from taking the previous label.
  std::string layer, text;
  for (const std::string& line : Lines(read.output)) {
    if (line.rfind("OGRFeature", 0) == 0) {
      layer.clear();
      text.clear();
    } else if (line.rfind("  Layer (String) = ", 0) == 0) {
      // 19 is the length of the matched prefix, and 18 that of the Text prefix below; prefix and
      // offset must change together.
      layer = line.substr(19);
    } else if (line.rfind("  Text (String) = ", 0) == 0) {
      text = line.substr(18);
    } else if (line.rfind("  POINT Z", 0) == 0 || line.rfind("  LINESTRING Z", 0) == 0) {
      features.push_back(layer + "|" + text + "|" + line.substr(2));
    }
  }
  std::vector<std::string> expected;
  const auto at = [](const SurveyPoint& p) {
    return Number(p.at.easting) + " " + Number(p.at.northing) + " " + Number(p.at.elevation);
  };
  for (const SurveyPoint& point : job.points) {
    const std::string point_layer = DxfLayerName(point.code);
    expected.push_back(point_layer + "||POINT Z (" + at(point) + ")");
    std::string label = ExportPointName(point.number, ExportOptions());
    if (!ExportDescription(point).empty()) label += " " + ExportDescription(point);
    SurveyPoint place = point;
    place.at.easting += 0.5;
    place.at.northing += 0.5;
    expected.push_back(point_layer + "|" + label + "|POINT Z (" + at(place) + ")");
  }
  for (const SurveyChain& chain : job.chains) {
    std::string line = DxfLayerName(chain.code) + "||LINESTRING Z (";
    const std::vector<const SurveyPoint*> vertices = Vertices(job, chain);
    for (std::size_t i = 0; i < vertices.size(); ++i) line += (i ? "," : "") + at(*vertices[i]);
    // GDAL closes a closed polyline's ring with its first point again.
    if (chain.closed) line += "," + at(*vertices.front());
    expected.push_back(line + ")");
  }
  for (const SurveyPoint* station : {&job.points[0], &job.points[2], &job.points[9]}) {
    expected.push_back("SETUPS||POINT Z (" + at(*station) + ")");
    SurveyPoint place = *station;
    place.at.easting += 0.5;
    place.at.northing -= 1.5;
    expected.push_back("SETUPS|S" + std::to_string(station->number) + "|POINT Z (" + at(place) +
                       ")");
  }
  EXPECT_EQ(features, expected) << read.output;
}

// Characters outside letters, digits, $, - and _ become underscores, and the 40-letter code is cut
// to 31. SETUPS and NO_CODE already serve the stations and the points without a code, so a code
// that comes out as either gains _CODE.
TEST(DxfLayerName, ACodeBecomesALayerNameEveryCadProgramTakes) {
  const struct {
    std::string code, layer;
  } cases[] = {
      {"EP", "EP"},
      {"tree", "TREE"},
      {"", "NO_CODE"},
      {"EP/CURB 6\"", "EP_CURB_6_"},
      {"$A-1_b", "$A-1_B"},
      {"CAF\xC9", "CAF_"},
      {std::string(40, 'X'), std::string(31, 'X')},
      {"setups", "SETUPS_CODE"},
      {"NO_CODE", "NO_CODE_CODE"},
  };
  for (const auto& c : cases) EXPECT_EQ(DxfLayerName(c.code), c.layer) << c.code;
}

}  // namespace
}  // namespace polnex
